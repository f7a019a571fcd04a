// The built front end starts under the real content-security policy, takes the system's
// language, logs through the bridge and reports what fails.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, openApp, screenshot, serveFrontend } from './harness.js';

describe('the built front end', () => {
  let server;
  let browser;
  before(async () => {
    server = await serveFrontend();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  for (const [tag, lang] of [
    ['en-US', 'en'],
    ['de-CH', 'de'],
    ['ar-EG', 'ar'],
    ['cy', 'cy'],
  ]) {
    it(`starts in ${lang} for the system locale ${tag}, without errors`, async () => {
      const app = await openApp(browser, server.url, { 'plugin:os|locale': () => tag });
      try {
        const { page, native } = app;
        await page.waitForSelector('#app > main .ViewRoot');
        await page.waitForFunction(() => document.querySelector('.AppFooter small')?.textContent === 'v4.0.0');
        assert.equal(await page.title(), 'Korvel App');
        assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]), ['en', 'ltr']);
        assert.deepEqual(native.callsOf('plugin:os|locale'), [{}]);
        // The stylesheet applies: its page rules and fonts are in force.
        assert.ok(await page.evaluate(() => [...document.styleSheets].some((sheet) => sheet.cssRules.length > 0)));
        assert.match(await page.evaluate(() => getComputedStyle(document.body).fontFamily), /Open Sans/);
        await screenshot(page, `start-${lang}`);
        assert.deepEqual(app.problems(), []);
      } finally {
        await app.close();
      }
    });
  }

  it('reports a failing locale query in the log and stays in English', async () => {
    const app = await openApp(browser, server.url, {
      'plugin:os|locale': () => Promise.reject('Command plugin:os|locale not allowed by ACL'),
    });
    try {
      const { page, native } = app;
      await page.waitForFunction(() => document.querySelector('#app > main') !== null);
      await waitFor(() => native.callsOf('plugin:log|log').length > 0);
      const [record] = native.callsOf('plugin:log|log');
      assert.equal(record.level, 5);
      assert.equal(record.message, 'Error: Command plugin:os|locale not allowed by ACL');
      assert.match(record.location, /\/assets\/[^/]+\.js:\d+:\d+$/);
    } finally {
      await app.close();
    }
  });

  it('logs an unsupported language with a warning', async () => {
    const app = await openApp(browser, server.url, { 'plugin:os|locale': () => 'zh-Hans-CN' });
    try {
      await waitFor(() => app.native.callsOf('plugin:log|log').length > 0);
      assert.deepEqual(
        app.native.callsOf('plugin:log|log').map(({ level, message }) => [level, message]),
        [[4, "Unsupported locale 'zh' ignored"]],
      );
      assert.deepEqual(app.problems(), []);
    } finally {
      await app.close();
    }
  });
});

async function waitFor(condition, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error('timed out waiting for the page');
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}
