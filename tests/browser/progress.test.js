// The bar of a ceremony step's own computation against its value while the value moves as a
// step reports it (an entry about every 30 ms): at every frame the bar's drawn width, measured
// against its track, must be the share that its value and text say, and full once they say the
// end, before the bar goes.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openApp, screenshot, serveWithOrchestrator } from './harness.js';
import { invitationCode, keyCeremonyState, TRUSTEES } from './states.js';

// How far the drawn width may stand from the value, in points of the track.
const TOLERANCE = 2;

// Moves the user store's step progress from 0 to `total` in `updates` even steps, `intervalMs`
// apart, holds the end for `holdMs`, then clears it; meanwhile reads the bar at every frame.
function moveProgress(page, { total, updates, intervalMs, holdMs }) {
  return page.evaluate(async (run) => {
    const store = document.querySelector('#app').__vue_app__.config.globalProperties.$pinia._s.get('user');
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const samples = [];
    let reading = true;
    const read = () => {
      const bar = document.querySelector('.StepProgress [role="progressbar"]');
      if (bar) {
        const track = bar.getBoundingClientRect();
        const fill = bar.querySelector('.progress-bar').getBoundingClientRect();
        samples.push({
          value: (Number(bar.getAttribute('aria-valuenow')) * 100) / Number(bar.getAttribute('aria-valuemax')),
          drawn: ((fill.right - track.left) * 100) / track.width,
          text: bar.parentElement.querySelector('.StepProgress--text').textContent.trim(),
          valueText: bar.getAttribute('aria-valuetext'),
        });
      }
      if (reading) requestAnimationFrame(read);
    };
    requestAnimationFrame(read);
    for (let update = 0; update <= run.updates; update++) {
      store.stepProgress = { step: 'partialSecrets', done: Math.round((update * run.total) / run.updates), total: run.total };
      await pause(run.intervalMs);
    }
    await pause(run.holdMs);
    store.stepProgress = null;
    await pause(50);
    reading = false;
    return samples;
  }, { total, updates, intervalMs, holdMs });
}

describe('the progress of a ceremony step', () => {
  const served = serveWithOrchestrator();

  it('draws the bar as far as its value says while it moves, and full at the end', async () => {
    const { server, browser, orchestrator } = served;
    const trustee = await orchestrator.addTrustee({ orchestratorId: 19, ...TRUSTEES[0] });
    await orchestrator.setFullState(trustee.cableToken, keyCeremonyState(19, { workflowState: 'partial_secrets' }));
    const app = await openApp(browser, server.url, {
      'plugin:path|resolve_directory': () => '/home/trustee/Desktop',
      'plugin:dialog|save': () => '/home/trustee/Desktop/progress.trustee-key',
      'plugin:fs|write_text_file': () => null,
    });
    const { page } = app;
    try {
      await page.click('.ViewRoot .btn-light');
      await orchestrator.queueRegistrationAnswer({
        status: 201,
        json: { e2e_orchestrator_id: 19, uuid: trustee.uuid, name: trustee.name, email: trustee.email, cableToken: trustee.cableToken },
      });
      await page.fill('#election_lump', invitationCode(orchestrator.url));
      await page.click('#actions_bar .KXAsyncButton:not([disabled])');
      await page.waitForSelector('.CeremonyStep hr');

      // 1,000 entries: slow and fast steps, each reported about every 30 ms.
      for (const run of [
        { total: 1000, updates: 100, intervalMs: 30, holdMs: 120 },
        { total: 1000, updates: 25, intervalMs: 30, holdMs: 120 },
      ]) {
        const samples = await moveProgress(page, run);
        const where = `${run.updates} updates`;
        assert.ok(samples.length >= run.updates / 2, `${samples.length} frames read (${where})`);
        for (const sample of samples) assert.equal(sample.valueText, sample.text, where);
        const worst = samples.reduce((most, sample) => (Math.abs(sample.drawn - sample.value) > Math.abs(most.drawn - most.value) ? sample : most));
        assert.ok(Math.abs(worst.drawn - worst.value) <= TOLERANCE, `drawn ${worst.drawn.toFixed(1)} % at "${worst.text}" (${where})`);
        const atEnd = samples.filter((sample) => sample.value === 100);
        assert.ok(atEnd.length > 0 && atEnd[0].text.startsWith('1,000 of 1,000'), `the end was never drawn (${where})`);
        assert.ok(atEnd.every((sample) => sample.drawn >= 100 - TOLERANCE), `drawn ${atEnd.map((sample) => sample.drawn.toFixed(1))} % at the end (${where})`);
      }
      await page.waitForSelector('.StepProgress', { state: 'detached' });
      await page.evaluate(() => {
        document.querySelector('#app').__vue_app__.config.globalProperties.$pinia._s.get('user').stepProgress = { step: 'partialSecrets', done: 1000, total: 1000 };
      });
      await screenshot(page, 'progress-full');
      assert.deepEqual(app.problems(), []);
    } finally {
      await app.close();
    }
  });
});
