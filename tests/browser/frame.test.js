// The application frame in the built front end: the start view's menu, the layout with its
// sidebar, the alerts, and a language switch, without console errors or policy violations.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, openApp, screenshot, serveFrontend, visibleCatalogueKeys, waitForStill } from './harness.js';

describe('the application frame', () => {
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

  it('opens the menu on the start view and switches the language', async () => {
    const app = await openApp(browser, server.url);
    try {
      const { page } = app;
      await page.waitForSelector('.ViewRoot');
      await page.click('.AppMenu button');
      await page.waitForSelector('#locale-switcher');
      await screenshot(page, 'start-menu-en');
      await page.selectOption('#locale-switcher', 'ar');
      await page.waitForSelector('.AppMenu--list', { state: 'detached' });
      assert.notEqual((await page.textContent('.btn-light')).trim(), 'Register as trustee');
      await screenshot(page, 'start-ar');
      assert.deepEqual(await visibleCatalogueKeys(page), []);
      assert.deepEqual(app.problems(), []);
    } finally {
      await app.close();
    }
  });

  it('shows the layout with its sidebar, expanded and collapsed', async () => {
    const app = await openApp(browser, server.url, { 'plugin:os|locale': () => 'cy-GB' });
    try {
      const { page } = app;
      await page.waitForSelector('.ViewRoot');
      await page.click('.btn-outline-light');
      await page.waitForSelector('.ComponentLayout--container .AppSidebar--container.opened');
      await page.waitForFunction(() => document.querySelector('.AppSidebar--container small')?.textContent.trim() === 'v4.0.0');
      await screenshot(page, 'layout-reconnect-cy');
      assert.deepEqual(await visibleCatalogueKeys(page), []);
      // A window too short for the step list: the list fades at its foot while more lies below.
      const fades = () => page.$eval('.SidebarStepper', (list) => list.classList.contains('AppSidebar--more-below'));
      assert.equal(await fades(), false);
      await page.setViewportSize({ width: 800, height: 420 });
      await page.waitForFunction(() => document.querySelector('.SidebarStepper.AppSidebar--more-below'));
      await screenshot(page, 'layout-reconnect-short-cy');
      await page.$eval('.SidebarStepper', (list) => list.scrollTo(0, list.scrollHeight));
      await page.waitForFunction(() => !document.querySelector('.SidebarStepper.AppSidebar--more-below'));
      await page.setViewportSize({ width: 1280, height: 800 });
      assert.equal(await fades(), false);
      await page.click('.AppSidebar--collapse-button');
      await page.waitForSelector('#sidebarLogo img');
      // The sidebar narrows to 5rem after its texts fade; shot once it stands still.
      await page.waitForFunction(() => document.querySelector('.AppSidebar--container').getBoundingClientRect().width === 80);
      await screenshot(page, 'layout-reconnect-collapsed-cy');
      assert.deepEqual(app.problems(), []);
    } finally {
      await app.close();
    }
  });

  // The alert of a failed log export (a double-click on the version), in each language in the
  // smallest window: whole inside the window, its texts unclipped; the start view still fills
  // the window once the version has been reached.
  for (const locale of ['ar', 'ca', 'cy', 'da', 'de', 'en', 'es', 'fi', 'fr', 'is', 'it', 'nl', 'pl', 'pt', 'ro', 'ru', 'sv']) {
    it(`shows an alert in ${locale} in the smallest window`, async () => {
      const app = await openApp(browser, server.url, {
        'plugin:os|locale': () => locale,
        'plugin:path|resolve_directory': () => '/home/trustee/logs',
        dump_state: () => Promise.reject({ code: 'general_error', details: 'disk full' }),
        zip_logs: () => '/home/trustee/logs/logs.zip',
        'plugin:dialog|save': () => null,
      }, { viewport: { width: 800, height: 600 } });
      try {
        const { page } = app;
        await page.waitForFunction(() => document.querySelector('.AppFooter small')?.textContent === 'v4.0.0');
        await page.dblclick('.AppFooter small');
        const alert = page.locator('#fullscreenToast [role="alert"]');
        await alert.waitFor();
        // Measured where it comes to rest: while it slides in it stands 2rem past the edge.
        await waitForStill(page);
        const layout = await alert.evaluate((element) => {
          const box = element.getBoundingClientRect();
          const { opacity, transform } = getComputedStyle(element);
          const clipped = [...element.querySelectorAll('*')].filter((child) => child.scrollWidth > child.clientWidth + 1);
          return {
            atRest: opacity === '1' && transform === 'none',
            inside: box.left >= 0 && box.right <= innerWidth && box.bottom <= innerHeight,
            clipped: clipped.map((child) => child.className),
          };
        });
        assert.deepEqual(layout, { atRest: true, inside: true, clipped: [] });
        const view = await page.$eval('.ViewRoot', (root) => {
          const box = root.getBoundingClientRect();
          return [box.top, box.bottom - innerHeight, document.scrollingElement.scrollTop];
        });
        assert.deepEqual(view, [0, 0, 0], 'the start view moved in the window');
        assert.deepEqual(await visibleCatalogueKeys(page), []);
        await screenshot(page, `start-alert-smallest-${locale}`);
      } finally {
        await app.close();
      }
    });
  }

  it('shows an alert for an error that no caller caught, and dismisses it', async () => {
    const app = await openApp(browser, server.url, { 'plugin:os|locale': () => Promise.reject('refused') });
    try {
      const { page } = app;
      const alert = page.locator('#fullscreenToast [role="alert"]');
      await alert.waitFor();
      assert.match(await alert.textContent(), /An unexpected error occurred/);
      // Shot once it has slid in: halfway it is still see-through.
      await waitForStill(page);
      assert.equal(await alert.evaluate((element) => getComputedStyle(element).opacity), '1');
      await screenshot(page, 'start-alert-en');
      await alert.locator('.btn-close').click();
      await alert.waitFor({ state: 'detached' });
      // The report itself writes the error to the console, and the browser counts it uncaught.
      assert.ok(app.problems().length > 0);
      assert.deepEqual(app.problems().filter((problem) => !problem.includes('refused')), []);
    } finally {
      await app.close();
    }
  });
});
