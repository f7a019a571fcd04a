// A walk through every view state of the built front end, as a trustee meets them: the native
// side stubbed at the bridge, the channels against the test orchestrator. At each state: no
// console error, no policy violation, no visible text that looks like a catalogue key, and a
// screenshot for review (English everywhere, Arabic, German and Welsh for some states, every
// language at the smallest window).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openApp, screenshot, serveWithOrchestrator, visibleCatalogueKeys, waitForStill } from './harness.js';
import { invitationCode, keyCeremonyState, keyFileRecord, resultCeremonyState, TRUSTEES } from './states.js';

const KEY_FILE = '/home/trustee/Desktop/city-council.trustee-key';
// The window's size when it opens, and the smallest it can be made.
const WINDOW = { viewport: { width: 1024, height: 768 } };
const SMALLEST_WINDOW = { width: 800, height: 600 };
// The languages of the switcher besides English.
const OTHER_LOCALES = ['ar', 'ca', 'cy', 'da', 'de', 'es', 'fi', 'fr', 'is', 'it', 'nl', 'pl', 'pt', 'ro', 'ru', 'sv'];
const fileHandlers = {
  'plugin:path|resolve_directory': () => '/home/trustee/Desktop',
  'plugin:fs|write_text_file': () => null,
};

// Checks the page as it stands and saves it as walk-NAME-LOCALE. `app.expected`: the problems
// that the state itself causes; `app.checked`: the number of problems already looked at.
async function shoot(app, name, locale = 'en') {
  await waitForStill(app.page);
  assert.deepEqual(await visibleCatalogueKeys(app.page), [], `catalogue keys on ${name} (${locale})`);
  const unexpected = app.problems()
    .slice(app.checked ?? 0)
    .filter((problem) => !app.expected?.some((pattern) => pattern.test(problem)));
  assert.deepEqual(unexpected, [], `problems on ${name} (${locale})`);
  await screenshot(app.page, `walk-${name}-${locale}`);
}

async function switchLocale(page, code) {
  await page.click('.AppMenu button');
  await page.selectOption('#locale-switcher', code);
  await page.waitForSelector('.AppMenu--list', { state: 'detached' });
}

// The state in English, then in each of `locales`, and back to English. `check(locale)` runs
// in each language before the shot.
async function shootInLocales(app, name, locales = [], check = async () => {}) {
  await check('en');
  await shoot(app, name);
  for (const locale of locales) {
    await switchLocale(app.page, locale);
    assert.deepEqual(await app.page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]), ['en', 'ltr']);
    await check(locale);
    await shoot(app, name, locale);
  }
  if (locales.length > 0) await switchLocale(app.page, 'en');
}

// Scrolls the layout's content so that the collapsible item titled `title` is at the top.
async function scrollToItem(page, title) {
  await page.locator('.collapsible-item', { hasText: title }).first().evaluate((item) => item.scrollIntoView({ block: 'start' }));
}

// Whether the first letter of the element's text stands right of its last one on the screen.
function readsRightToLeft(page, selector) {
  return page.$eval(selector, (element) => {
    const text = element.firstChild;
    const letter = (offset) => {
      const range = document.createRange();
      range.setStart(text, offset);
      range.setEnd(text, offset + 1);
      return range.getBoundingClientRect();
    };
    const content = text.textContent.trimEnd();
    return letter(content.search(/\S/)).left > letter(content.length - 1).left;
  });
}

// Whether the element's emphasised label stands right of the text after it on the screen.
function labelStandsRight(page, selector) {
  return page.$eval(selector, (element) => {
    const range = document.createRange();
    range.selectNodeContents(element.lastChild);
    return element.querySelector('strong').getBoundingClientRect().left > range.getBoundingClientRect().left;
  });
}

// The distinct tops and starts of the lines of the element's text.
function textLines(page, selector) {
  return page.$eval(selector, (element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    const rects = [...range.getClientRects()].filter((rect) => rect.width > 0);
    const distinct = (values) => [...new Set(values.map(Math.round))];
    return { tops: distinct(rects.map((rect) => rect.top)), starts: distinct(rects.map((rect) => rect.left)) };
  });
}

// Asserts that the sidebar's title and lists end above its picture, that its lists hold what
// does not fit, that every entry's title and subtitle lie whole inside the visible box of their
// list, and that an in-progress dot sits on the upper half of its entry's circle, in the page as
// it stands.
async function assertSidebarFits(page, locale) {
  const layout = await page.evaluate(() => {
    const box = (css) => document.querySelector(css).getBoundingClientRect();
    const lists = document.querySelector('.AppSidebar--lists');
    const scrolling = [...lists.children].filter((list) => list.scrollHeight > list.clientHeight + 1);
    const cutTexts = [...lists.children].flatMap((list) => {
      const top = list.getBoundingClientRect().top + list.clientTop;
      const bottom = top + list.clientHeight;
      return [...list.querySelectorAll('.KXVerticalStep--title, .KXVerticalStep--subtitle')]
        .filter((text) => {
          const { top: textTop, bottom: textBottom } = text.getBoundingClientRect();
          return textTop < top - 0.5 || textBottom > bottom + 0.5;
        })
        .map((text) => text.textContent.trim());
    });
    const loneDots = [...lists.querySelectorAll('.KXVerticalStep--in-progress')].filter((dot) => {
      const { top, bottom } = dot.getBoundingClientRect();
      const circle = dot.parentElement.querySelector('.KXVerticalStep--step').getBoundingClientRect();
      return top < circle.top - 0.5 || bottom > circle.top + circle.height / 2;
    }).map((dot) => dot.parentElement.textContent.trim());
    return {
      listsBottom: box('.AppSidebar--lists').bottom,
      footTop: box('.AppSidebar--foot').top,
      sidebarBottom: box('.AppSidebar--container').bottom,
      overflowing: scrolling.filter((list) => getComputedStyle(list).overflowY !== 'auto').map((list) => list.className),
      cutTexts,
      loneDots,
    };
  });
  assert.ok(layout.listsBottom <= layout.footTop, `sidebar lists over the picture (${locale}): ${JSON.stringify(layout)}`);
  assert.ok(layout.footTop < layout.sidebarBottom, `no picture (${locale})`);
  assert.deepEqual(layout.overflowing, [], locale);
  assert.deepEqual(layout.cutTexts, [], `sidebar entries cut off (${locale})`);
  assert.deepEqual(layout.loneDots, [], `in-progress dots off their circle (${locale})`);
}

// Sets the user store's report of the trustee's own step computation in the page. A real
// step's count moves on while the page is shot, and ends when it will; this holds it still.
function setStepProgress(page, progress) {
  return page.evaluate((value) => {
    document.querySelector('#app').__vue_app__.config.globalProperties.$pinia._s.get('user').stepProgress = value;
  }, progress);
}

// Asserts that the one step progress shown reads "412 of 1,000" in the language's words and
// numbers, lies whole inside its card and the window, its text unclipped beside a bar of some
// width, apart from the card's spinner, in the page as it stands.
async function assertStepProgressFits(page, locale) {
  await page.locator('.StepProgress').evaluate((progress) => progress.scrollIntoView({ block: 'center' }));
  const layout = await page.evaluate((code) => {
    const box = (element) => element.getBoundingClientRect();
    const progresses = [...document.querySelectorAll('.StepProgress')];
    const progress = progresses[0];
    const card = progress.closest('.StatusCard');
    const text = progress.querySelector('.StepProgress--text');
    const bar = progress.querySelector('[role="progressbar"]');
    const spinner = card.querySelector('[role="status"]');
    const content = document.querySelector('.ComponentLayout--content');
    const within = (inner, outer) => inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5
      && inner.top >= outer.top - 0.5 && inner.bottom <= outer.bottom + 0.5;
    const format = (value) => new Intl.NumberFormat(code).format(value);
    const range = document.createRange();
    range.selectNodeContents(text);
    const lineTops = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
    return {
      count: progresses.length,
      cardIndex: [...document.querySelectorAll('.StatusCard')].indexOf(card),
      text: text.textContent.trim(),
      valueText: bar.getAttribute('aria-valuetext'),
      numbers: [format(412), format(1000)],
      insideCard: within(box(progress), box(card)),
      insideContent: within(box(card), box(content)) && within(box(content), { left: 0, top: 0, right: innerWidth, bottom: innerHeight }),
      textClipped: text.scrollWidth > text.clientWidth + 0.5,
      textLines: lineTops.size,
      barWidth: box(bar).width,
      apart: box(bar).right <= box(text).left && box(progress).right <= box(spinner).left,
    };
  }, locale);
  const where = `${locale}: ${JSON.stringify(layout)}`;
  assert.equal(layout.count, 1, where);
  assert.equal(layout.cardIndex, 1, where);
  assert.equal(layout.valueText, layout.text, where);
  for (const number of layout.numbers) assert.ok(layout.text.includes(number), where);
  assert.ok(layout.insideCard && layout.insideContent, `step progress outside its card or the window (${where})`);
  assert.ok(!layout.textClipped && layout.textLines === 1, `step progress text cut or broken (${where})`);
  assert.ok(layout.barWidth >= 64 && layout.apart, `step progress bar too narrow or overlapping (${where})`);
  // "412 of 1,000" in the language's reading order: its first number at its start.
  assert.equal(await readsRightToLeft(page, '.StepProgress--text'), locale === 'ar', where);
}

// Where WebKit composites in software, every change of any animation redraws the whole window
// (tens of milliseconds of processor time at the window's first size). The moments within the
// next few seconds at which the endless animations of the page as it stands change what they
// draw: each stepped segment between two keyframes may change at the ends of its steps, in
// either direction of an alternating animation; one that eases smoothly changes at every frame
// (Infinity). Animations that step at the same moments cost one redraw.
async function endlessAnimationChanges(page, seconds) {
  return page.evaluate((span) => {
    const now = document.timeline.currentTime;
    const end = now + span * 1000;
    const moments = new Set();
    const names = new Set();
    const timings = new Set();
    for (const animation of document.getAnimations()) {
      const timing = animation.effect.getComputedTiming();
      if (timing.iterations !== Infinity) continue;
      const name = animation.animationName ?? animation.id;
      names.add(name);
      const { target, pseudoElement } = animation.effect;
      timings.add(`${name} of .${target?.classList[0]}${pseudoElement ?? ''}: from ${Math.round(animation.startTime)} ms, delay ${timing.delay} ms, ${timing.duration} ms a turn`);
      const frames = animation.effect.getKeyframes();
      const offsets = new Set();
      for (let i = 0; i + 1 < frames.length; i++) {
        const { computedOffset: from, easing } = frames[i];
        const to = frames[i + 1].computedOffset;
        const steps = easing.startsWith('step-') ? 1 : Number(/^steps\((\d+)/.exec(easing)?.[1]);
        if (!(steps > 0) || timing.easing !== 'linear') return { perSecond: Infinity, name, easing, timing: timing.easing };
        for (let step = 0; step <= steps; step++) offsets.add(from + ((to - from) * step) / steps);
      }
      const within = timing.direction === 'normal' ? [...offsets] : [...offsets, ...[...offsets].map((offset) => 1 - offset)];
      const start = (animation.startTime ?? now) + timing.delay;
      for (let iteration = Math.max(0, Math.floor((now - start) / timing.duration)); start + iteration * timing.duration < end; iteration++) {
        for (const offset of within) {
          const at = start + (iteration + offset) * timing.duration;
          if (at >= now && at < end) moments.add(Math.round(at));
        }
      }
    }
    return { perSecond: moments.size / span, animations: [...names], timings: [...timings] };
  }, seconds);
}

// A trustee may wait on these views for hours: their endless animations redraw the window twice
// a second at most. `expected`: the animations that must be among them.
// Stops the page's clock a moment ahead of its time. The time read can be overtaken before the
// pause reaches the page (a loaded machine), so a pause into the past is tried again further ahead.
async function pauseClockSoon(page) {
  for (let ahead = 50; ; ahead *= 2) {
    const now = await page.evaluate(() => Date.now());
    try {
      await page.clock.pauseAt(now + ahead);
      return;
    } catch (error) {
      if (!/fast-forward to the past/.test(error.message) || ahead > 60000) throw error;
    }
  }
}

async function assertRedrawsRarely(page, view, expected) {
  const changes = await endlessAnimationChanges(page, 6);
  assert.ok(changes.perSecond <= 2, `${view} redraws ${JSON.stringify(changes)} times a second`);
  for (const name of expected) assert.ok(changes.animations?.includes(name), `${view} animates ${JSON.stringify(changes)}`);
}

const texts = (page, selector) => page.$$eval(selector, (nodes) => nodes.map((node) => node.textContent.trim()));

async function waitForTexts(page, selector, expected) {
  await page.waitForFunction(
    ([css, wanted]) => JSON.stringify([...document.querySelectorAll(css)].map((node) => node.textContent.trim())) === JSON.stringify(wanted),
    [selector, expected],
    { timeout: 10000 },
  ).catch(async (error) => {
    throw new Error(`${selector} shows ${JSON.stringify(await texts(page, selector))}, not ${JSON.stringify(expected)}`, { cause: error });
  });
}

describe('a walk through the views', () => {
  const served = serveWithOrchestrator();

  it('a new trustee: start, registration, trustees, key computation, ceremony successful', async () => {
    const { server, browser, orchestrator } = served;
    const trustee = await orchestrator.addTrustee({ orchestratorId: 17, ...TRUSTEES[0] });
    await orchestrator.setFullState(trustee.cableToken, keyCeremonyState(17));
    const app = await openApp(browser, server.url, { ...fileHandlers, 'plugin:dialog|save': () => KEY_FILE }, WINDOW);
    const { page } = app;
    const ceremony = (message) => orchestrator.transmit('CeremonyChannel', trustee.cableToken, message);
    try {
      await page.clock.install();
      await page.waitForSelector('.ViewRoot');
      await shootInLocales(app, 'start');

      await page.click('.ViewRoot .btn-light');
      await page.waitForSelector('#election_lump');
      await shootInLocales(app, 'registration', ['ar', 'de', 'cy']);
      await switchLocale(page, 'ar');
      await page.click('.AppMenu button');
      await shoot(app, 'registration-menu', 'ar');
      await page.selectOption('#locale-switcher', 'en');
      await page.waitForSelector('.AppMenu--list', { state: 'detached' });

      await page.fill('#election_lump', 'this is no invitation');
      await page.waitForSelector('#election_lump + .alert.bg-danger');
      assert.ok(await page.isDisabled('#actions_bar .KXAsyncButton'));
      await shoot(app, 'registration-error');

      // The orchestrator refuses the invitation first: the browser and the connection store
      // report the refusal in the console.
      await orchestrator.queueRegistrationAnswer({ status: 422, json: { error: 'unknown registration token' } });
      app.expected = [/status of 422/, /^console: (JSHandle@object|Response)/];
      await page.fill('#election_lump', invitationCode(orchestrator.url));
      await page.click('#actions_bar .KXAsyncButton:not([disabled])');
      await waitForTexts(page, '#election_lump + .alert', ['The server has refused the connection.']);
      await shootInLocales(app, 'registration-refused', ['cy']);
      await page.setViewportSize(SMALLEST_WINDOW);
      await shootInLocales(app, 'registration-refused-smallest', OTHER_LOCALES);
      await page.setViewportSize(WINDOW.viewport);
      assert.equal(app.problems().length, 2);
      app.expected = [];
      app.checked = 2;

      // A changed code clears the errors; the second answer is the trustee.
      await orchestrator.queueRegistrationAnswer({
        status: 201,
        json: { e2e_orchestrator_id: 17, uuid: trustee.uuid, name: trustee.name, email: trustee.email, cableToken: trustee.cableToken },
      });
      await page.fill('#election_lump', '');
      await page.fill('#election_lump', invitationCode(orchestrator.url));
      await page.click('#actions_bar .KXAsyncButton:not([disabled])');
      await waitForTexts(page, '.StatusCard--text', TRUSTEES.map((entry) => entry.name));
      assert.equal(await page.locator('.StatusCard .StatusCard--success').count(), 1);
      const registrations = (await orchestrator.log()).requests.filter((request) => request.method === 'POST');
      assert.deepEqual(registrations.map((request) => JSON.parse(request.body).trustee.token), ['invitation-7c41', 'invitation-7c41']);
      await shootInLocales(app, 'trustees', ['de']);
      await page.setViewportSize(SMALLEST_WINDOW);
      await shootInLocales(app, 'trustees-smallest', OTHER_LOCALES);
      await page.setViewportSize(WINDOW.viewport);

      await ceremony({ type: 'update_item', path: { type: 'trustee', id: TRUSTEES[1].uuid }, changes: { connected: true } });
      await page.waitForFunction(() => document.querySelectorAll('.StatusCard .StatusCard--success').length === 2);

      await ceremony({ type: 'update_item', path: { type: 'orchestrator' }, changes: { workflowState: 'partial_secrets' } });
      await page.waitForSelector('.CeremonyStep hr');
      assert.equal(await page.locator('.StatusCard .StatusCard--success').count(), 1);
      assert.equal(await page.locator('.StatusCard [role="status"]').count(), 2);
      await shootInLocales(app, 'compute-keys', ['ar']);
      await assertRedrawsRarely(page, 'the compute-keys view', ['spinner-border']);
      await page.setViewportSize(SMALLEST_WINDOW);
      await shootInLocales(app, 'compute-keys-smallest', OTHER_LOCALES, (locale) => assertSidebarFits(page, locale));
      await page.setViewportSize(WINDOW.viewport);

      // The trustee's own computation of the partial secrets, shown in that step's card.
      await setStepProgress(page, { step: 'partialSecrets', done: 412, total: 1000 });
      await page.waitForSelector('.StepProgress');
      await shootInLocales(app, 'compute-keys-progress', ['ar', 'de', 'fi'], (locale) => assertStepProgressFits(page, locale));
      await page.setViewportSize(SMALLEST_WINDOW);
      await shootInLocales(app, 'compute-keys-progress-smallest', OTHER_LOCALES, (locale) => assertStepProgressFits(page, locale));
      await page.setViewportSize(WINDOW.viewport);
      await setStepProgress(page, null);
      await page.waitForSelector('.StepProgress', { state: 'detached' });

      // The success layer stays for a second: the page's clock stands still while it is shot.
      await pauseClockSoon(page);
      await ceremony({ type: 'update_item', path: { type: 'orchestrator' }, changes: { workflowState: 'ceremony_finished' } });
      await page.waitForSelector('.CeremonySuccessfulToast--background');
      await page.clock.runFor(300);
      await page.waitForFunction(() => getComputedStyle(document.querySelector('.CeremonySuccessfulToast--background')).opacity === '1');
      await shoot(app, 'ceremony-successful-layer');
      await page.click('.CeremonySuccessfulToast--background');
      await page.clock.runFor(300);
      await page.waitForSelector('.CeremonySuccessfulToast--background', { state: 'detached' });
      await page.clock.resume();

      assert.equal((await page.textContent('.ViewStep4TakeBackup code')).trim(), KEY_FILE);
      // A sentence that holds a Latin word and ends with a full stop.
      const backupAdvice = '.ViewStep4TakeBackup .jumbo-card p.fs-6';
      await shootInLocales(app, 'ceremony-successful', ['ar', 'de', 'cy'], async (locale) => {
        assert.equal(await readsRightToLeft(page, backupAdvice), locale === 'ar', locale);
      });
      // The key file's place: its label on one line, the path in lines that all start alike.
      await page.setViewportSize(SMALLEST_WINDOW);
      await shootInLocales(app, 'ceremony-successful-smallest', OTHER_LOCALES, async (locale) => {
        const label = await textLines(page, '.ViewStep4TakeBackup .jumbo-card .hstack > span');
        assert.equal(label.tops.length, 1, `location label on ${label.tops.length} lines (${locale})`);
        const path = await textLines(page, '.ViewStep4TakeBackup .jumbo-card code');
        assert.equal(path.starts.length, 1, `path lines start at ${path.starts} (${locale})`);
      });
      await page.setViewportSize(WINDOW.viewport);
      assert.ok(app.native.callsOf('plugin:fs|write_text_file').every((call) => call.path === KEY_FILE));
    } finally {
      await app.close();
    }
  });

  it('a returning trustee: reconnect, voting rounds with running and finished tasks, a round with results', async () => {
    const { server, browser, orchestrator } = served;
    const trustee = await orchestrator.addTrustee({ orchestratorId: 18, ...TRUSTEES[0] });
    const now = new Date();
    await orchestrator.setFullState(trustee.cableToken, resultCeremonyState(18, now));
    const running = new Map();
    const task = (args) => new Promise((resolve) => running.set(args.id, resolve));
    const app = await openApp(browser, server.url, {
      ...fileHandlers,
      'plugin:dialog|open': () => KEY_FILE,
      read_local_file_content: () => keyFileRecord(trustee, orchestrator.url),
      mix: task,
      decrypt: task,
    }, WINDOW);
    const { page, native } = app;
    const trusteeChannel = (message) => orchestrator.transmit('TrusteeChannel', trustee.cableToken, message);
    const progress = (id, taskType, values) => native.emit('progress_update', { id, taskType, ...values });
    try {
      await page.waitForSelector('.ViewRoot');
      await page.click('.ViewRoot .btn-outline-light');
      await page.waitForSelector('.CeremonyStep .KXAsyncButton');
      await shootInLocales(app, 'reconnect', ['cy']);

      await page.click('.CeremonyStep .KXAsyncButton');
      await page.waitForSelector('.CeremonyStep code');
      assert.deepEqual(native.callsOf('read_local_file_content'), [{ filePath: KEY_FILE }]);
      await shoot(app, 'reconnect-file-chosen');
      await page.setViewportSize(SMALLEST_WINDOW);
      await shootInLocales(app, 'reconnect-file-chosen-smallest', OTHER_LOCALES);
      await page.setViewportSize(WINDOW.viewport);

      await page.click('#actions_bar .KXAsyncButton:not([disabled])');
      await page.waitForSelector('.ViewVotingRounds');
      await waitForTexts(page, '.ViewVotingRounds .KXVintraContestCard--contest-title', ['Voting is not in progress', 'Mayor', 'City council', 'Mayor', 'City council']);
      const roundTitles = await texts(page, '.SidebarNavigation .KXVerticalStep--title');
      assert.deepEqual(roundTitles.slice(1), ['Winter by-election', 'Autumn round', 'Spring round']);
      await shootInLocales(app, 'voting-rounds', ['ar', 'de', 'cy']);
      await scrollToItem(page, 'Autumn round');
      // The badges count up to their value.
      await waitForTexts(page, '.KXProgressBar--badge', ['70%', '25%']);
      assert.deepEqual(await texts(page, '.KXCalculateResultContent--mixes .KXCalculateResultContent--value'), ['2/2', '1/2']);
      assert.deepEqual(await texts(page, '.KXCalculateResultContent--decryptions .KXCalculateResultContent--value'), ['1/2', '0/3']);
      await shootInLocales(app, 'voting-rounds-computing', ['ar']);
      await assertRedrawsRarely(page, 'the cards of results being computed', ['KXWaitingDots--blink']);
      await page.setViewportSize(SMALLEST_WINDOW);
      await shootInLocales(app, 'voting-rounds-computing-smallest', OTHER_LOCALES, (locale) => assertSidebarFits(page, locale));
      await page.setViewportSize(WINDOW.viewport);
      await scrollToItem(page, 'Autumn round');

      const board = (id) => ({ id, token: `board-token-${id}`, cryptogramsUrl: `${orchestrator.url}/boards/${id}` });
      await trusteeChannel({ type: 'mix', package: board(501) });
      await trusteeChannel({ type: 'decrypt', package: board(502) });
      await trusteeChannel({ type: 'mix', package: board(503) });
      await waitUntil(() => running.size === 3 && native.listeners.some((entry) => entry.event === 'progress_update'));
      await progress(501, 'mixing', { length: 1200, position: 480, eta: 125, message: 'mix/mixing' });
      await progress(502, 'decrypting', { length: 1200, position: 0, eta: 0, message: 'partially_decrypt/decrypting' });
      await waitForTexts(page, '.ToastMaster .ToastMaster--progress-text', ['02:05', 'Waiting']);
      assert.equal(await page.locator('.ToastMaster .toast').count(), 3);
      await shootInLocales(app, 'voting-rounds-tasks', ['de']);
      await assertRedrawsRarely(page, 'the running tasks', ['KXWaitingDots--blink', 'progress-bar-stripes', 'progress-bar-loading']);
      await page.setViewportSize(SMALLEST_WINDOW);
      await shootInLocales(app, 'voting-rounds-tasks-smallest', OTHER_LOCALES);
      await page.setViewportSize(WINDOW.viewport);
      // The decryption, the newer task, reports a position of its own: its toast goes first, and
      // the toasts trade places in the page, which starts their animations anew.
      await progress(502, 'decrypting', { length: 1200, position: 300, eta: 30, message: 'partially_decrypt/decrypting' });
      await waitForTexts(page, '.ToastMaster .ToastMaster--title', ['Decrypting', 'Mixing']);
      await shoot(app, 'voting-rounds-tasks-reordered');
      await assertRedrawsRarely(page, 'the running tasks, reordered', ['KXWaitingDots--blink', 'progress-bar-stripes']);

      // One task ends, and a result orchestrator finishes.
      await progress(501, 'mixing', { length: 1200, position: 1200, eta: 0, message: 'task_complete' });
      running.get(501)(null);
      await orchestrator.transmit('CeremonyChannel', trustee.cableToken, {
        type: 'update_item',
        path: { type: 'resultOrchestrator', id: 32 },
        changes: { status: 'finished', overallProgress: 1 },
      });
      await page.waitForFunction(() => document.querySelectorAll('.ToastMaster .toast').length === 2);
      await page.waitForSelector('.KXCalculateResultContent--status .text-success');
      await waitForTexts(page, '.KXProgressBar--badge', ['70%', '100%']);
      await shootInLocales(app, 'voting-rounds-finished-task');
      // The last toasts fade where they stood: a fifth into their exit, no header has dropped
      // down the window.
      const headerTops = (css) => page.$$eval(css, (toasts) => toasts.map((toast) => [
        toast.querySelector('.ToastMaster--title').textContent.trim(),
        Math.round(toast.querySelector('.toast-header').getBoundingClientRect().top),
      ]));
      const shownTops = Object.fromEntries(await headerTops('.ToastMaster .toast:has(.toast-header)'));
      running.get(502)(null);
      running.get(503)(null);
      const leaving = '.ToastMaster .ToastMaster--toast-leave-to:has(.toast-header)';
      await page.waitForSelector(leaving, { state: 'attached' });
      await page.$$eval(leaving, (toasts) => {
        for (const animation of toasts.flatMap((toast) => toast.getAnimations())) {
          animation.pause();
          animation.currentTime = 100;
        }
      });
      const leavingTops = await headerTops(leaving);
      await page.$$eval(leaving, (toasts) => toasts.flatMap((toast) => toast.getAnimations()).forEach((animation) => animation.play()));
      assert.ok(leavingTops.length > 0);
      for (const [title, top] of leavingTops) {
        assert.ok(Math.abs(top - shownTops[title]) < 16, `the leaving ${title} toast's header moved from ${shownTops[title]} to ${top}`);
      }
      await page.waitForSelector('.ToastMaster .toast', { state: 'detached' });

      await page.click('.SidebarNavigation .step-button >> text=Spring round');
      await page.waitForSelector('.KXNormalSummary');
      await page.waitForSelector('.KXRankedSummary');
      // The overview was scrolled down; the round is read from its top.
      assert.equal(await page.$eval('.ComponentLayout--content', (content) => content.scrollTop), 0);
      // A "label: value" line reads in the label's direction.
      await shootInLocales(app, 'voting-round-results', ['ar', 'de', 'cy'], async (locale) => {
        assert.equal(await labelStandsRight(page, '.KXNormalSummary .KXResultSummaryItem'), locale === 'ar', locale);
      });
      await page.locator('.KXRankedSummary').evaluate((summary) => summary.scrollIntoView({ block: 'end' }));
      await shootInLocales(app, 'voting-round-results-ranked', ['ar']);
      await page.setViewportSize(SMALLEST_WINDOW);
      await page.locator('.KXRankedSummary').evaluate((summary) => summary.scrollIntoView({ block: 'end' }));
      await shootInLocales(app, 'voting-round-results-ranked-smallest', OTHER_LOCALES);
      await page.setViewportSize(WINDOW.viewport);

      await page.click('.AppSidebar--collapse-button');
      await page.waitForSelector('#sidebarLogo img');
      // The sidebar narrows to 5rem while its texts fade.
      await page.waitForFunction(() => document.querySelector('.AppSidebar--container').getBoundingClientRect().width === 80);
      await shoot(app, 'voting-round-results-collapsed');
    } finally {
      await app.close();
    }
  });

  it('a rejected connection', async () => {
    const { server, browser, orchestrator } = served;
    const stranger = { orchestratorId: 19, uuid: TRUSTEES[2].uuid, name: TRUSTEES[2].name, email: '', cableToken: 'revoked-token' };
    const app = await openApp(browser, server.url, {
      ...fileHandlers,
      'plugin:dialog|open': () => KEY_FILE,
      read_local_file_content: () => keyFileRecord(stranger, orchestrator.url),
    }, WINDOW);
    const { page } = app;
    // The error store writes every error it reports to the console, the refusal of each channel too.
    app.expected = [/^console: Error: Connection rejected by server\n/];
    try {
      await page.waitForSelector('.ViewRoot');
      await page.click('.ViewRoot .btn-outline-light');
      await page.click('.CeremonyStep .KXAsyncButton');
      await page.waitForSelector('.CeremonyStep code');
      await page.click('#actions_bar .KXAsyncButton:not([disabled])');
      await page.waitForSelector('.text-primary-30');
      await shootInLocales(app, 'connection-rejected', ['ar', 'de', 'cy']);
      await page.setViewportSize(SMALLEST_WINDOW);
      await shootInLocales(app, 'connection-rejected-smallest', OTHER_LOCALES);
      await page.setViewportSize(WINDOW.viewport);

      await page.click('#actions_bar .btn-brand-dark');
      await page.waitForSelector('.CeremonyStep .KXAsyncButton');
      assert.equal(app.problems().length, 2);
      await shoot(app, 'connection-retried');
    } finally {
      await app.close();
    }
  });
});

async function waitUntil(condition, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error('timed out waiting for the native side');
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}
