// The turns that the key ceremony's computations give the page, in a browser's page: a page
// has no setImmediate, so they are messages it posts to itself. Under Node a port takes every
// message posted while it delivers in one go, so only a browser shows what a turn lets in.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { launchBrowser } from './harness.js';

const pageTurns = readFileSync(
  path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../frontend/kx_crypto/page_turns.js'),
  'utf8',
);

describe('the page\'s turns during a long computation', () => {
  let browser;
  let context;
  let page;
  before(async () => {
    browser = await launchBrowser();
    context = await browser.newContext();
    page = await context.newPage();
    await page.addScriptTag({ type: 'module', content: `${pageTurns}\nwindow.pageTurns = { givePageItsTurn, SLICE_MS };` });
    await page.waitForFunction(() => window.pageTurns !== undefined);
  });
  after(async () => {
    await context?.close();
    await browser?.close();
  });

  it('lets timers and other channels\' messages in between its slices, and runs to its end', async () => {
    const { total, steps, timer, message } = await page.evaluate(async () => {
      const { givePageItsTurn, SLICE_MS } = window.pageTurns;
      // Steps of a millisecond each: some twenty slices.
      const count = 20 * SLICE_MS;
      let step = 0;
      let running = true;
      // The steps at which a timer and a message of another channel ran, each asking again at
      // once, as a channel's socket and its timers do.
      const seen = { timer: [], message: [] };
      const arm = () => setTimeout(() => {
        seen.timer.push(step);
        if (running) arm();
      }, 0);
      const other = new MessageChannel();
      other.port1.onmessage = () => {
        seen.message.push(step);
        if (running) other.port2.postMessage(null);
      };
      arm();
      other.port2.postMessage(null);
      for (; step < count; step += 1) {
        const until = performance.now() + 1;
        while (performance.now() < until);
        await givePageItsTurn();
      }
      running = false;
      other.port1.close();
      return { total: count, steps: step, ...seen };
    });

    assert.equal(steps, total);
    // Let in at several of the slices' ends, not only once the computation was over.
    const during = (list) => new Set(list.filter((step) => step < total)).size;
    assert.ok(during(timer) >= 3, `the timer ran at steps ${timer.join(', ')}`);
    assert.ok(during(message) >= 3, `the other channel's message came at steps ${message.join(', ')}`);
  });
});
