// One trustee's whole road through the real application: korvel-app (its window, embedded
// front end and native back end) under Xvfb, driven through WebKitGTK's WebDriver, its file
// dialogs answered on the X display, against the test orchestrator on loopback. The two other
// trustees of the key ceremony and every check of what the application produced are
// independent code.
//
//   KORVEL_APP      the application to start
//   KORVEL_E2E_OUT  where the screenshots go (each step in English and in Arabic), and beside
//                   them the application's log and standard error and the test orchestrator's log
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import {
  copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';

import { MixVerifier } from '../conformance/mixing_verifier.js';
import { CURVES as VERIFIER_CURVES, Verifier } from '../conformance/verifier.js';
import { startTestOrchestrator } from '../test_orchestrator/server.js';
import { applicationEnvironment } from './app_environment.js';
import { FrontDoor } from './front_door.js';
import {
  CURVES, ReferenceTrustee, lagrangeAtZero, multiply, parsePoint, pointText, publicShareOf, trusteeIdOf,
} from './trustees.js';
import { Driver, ELEMENT, HANG_LIMIT_MS, until } from './webdriver.js';
import { answerFileDialog, pixelsOf, screenshot, waitForNoWindow, waitForWindow, windowOrigin } from './x_display.js';

const runTool = promisify(execFile);
const APP = process.env.KORVEL_APP;
const OUT = process.env.KORVEL_E2E_OUT ?? join(tmpdir(), 'korvel-e2e');
const WINDOW_TITLE = JSON.parse(readFileSync(new URL('../../config/app_context.json', import.meta.url)))
  .app.windows[0].title;
const IDENTIFIER = JSON.parse(readFileSync(new URL('../../config/app_context.json', import.meta.url))).identifier;

const curve = CURVES.secp256k1;
const v = new Verifier(VERIFIER_CURVES.find((c) => c.name === 'secp256k1'));
const mv = new MixVerifier(v);

const OWN = { uuid: '3f2b8c1e-7d4a-4e9b-a1c6-5b8d2e7f9a10', orchestratorId: 41, cableToken: 'cable-token-of-trustee-41' };
const OTHER_UUIDS = ['6fa459ea-ee8a-4ca4-894e-db77e160355e', '9c858901-8a57-4791-81fe-4c455b099bc9'];
const THRESHOLD = 2;
// Longer than the channel client's stale threshold (6 s) and the longest interval of its checks
// (12 s), so that a check is due while the window is held.
const PAGE_HOLD_MS = 15000;
const DIALOG_CLICK_AGAIN_MS = 8000;
const ELECTION = { id: 7, title: { en: 'Municipal council election', ar: 'انتخابات المجلس البلدي' } };

const toWire = ({ fromTrusteeUUID, toTrusteeUUID, cryptogram }) => ({ fromTrusteeId: fromTrusteeUUID, toTrusteeId: toTrusteeUUID, cryptogram });
const fromWire = ({ fromTrusteeId, toTrusteeId, cryptogram }) => ({ fromTrusteeUUID: fromTrusteeId, toTrusteeUUID: toTrusteeId, cryptogram });

// Against a hang only: the road takes two minutes alone, and twenty-one beside another road, a
// build and eight times as many busy processes as the machine has processors.
describe('a trustee through the real window', { timeout: 3000000 }, () => {
  let home;
  let keyFile;
  let env;
  let orchestrator;
  let frontDoor;
  let driver;
  let session;
  const others = OTHER_UUIDS.map((uuid) => new ReferenceTrustee(uuid, THRESHOLD, curve));
  const ceremony = {};

  // ---- the orchestrator's side

  const trusteeChannel = (message) => orchestrator.transmit('TrusteeChannel', OWN.cableToken, message);
  const ceremonyChannel = (message) => orchestrator.transmit('CeremonyChannel', OWN.cableToken, message);
  // The state a subscription gets is the one the orchestrator is in: a window that subscribes
  // again (its connection taken for stale on a busy machine, say) must not be sent back.
  const setWorkflowState = async (workflowState) => {
    await orchestrator.setFullState(OWN.cableToken, fullState(workflowState));
    await ceremonyChannel({
      type: 'update_item', path: { type: 'orchestrator', id: OWN.orchestratorId }, changes: { workflowState },
    });
  };
  const fullState = (workflowState) => ({
    orchestrator: { id: OWN.orchestratorId, workflowState },
    trustees: [OWN.uuid, ...OTHER_UUIDS].map((uuid, i) => ({ uuid, name: `Trustee ${i + 1}`, connected: true })),
    election: ELECTION,
    votingRounds: [],
    votingRoundReports: [],
    contests: [],
  });

  async function action(name, matches = () => true, { limitMs = HANG_LIMIT_MS } = {}) {
    return until(`the action ${name}`, async () => (await orchestrator.actions())
      .map((entry) => entry.data).find((data) => data.action === name && matches(data)), { limitMs });
  }

  async function subscriptions() {
    const { frames } = await orchestrator.log();
    return frames.map((frame) => JSON.parse(frame.data)).filter((frame) => frame.command === 'subscribe')
      .map((frame) => JSON.parse(frame.identifier).channel);
  }

  const bothChannelsSubscribed = () => until('both channel subscriptions', async () => {
    const channels = await subscriptions();
    return channels.includes('TrusteeChannel') && channels.includes('CeremonyChannel');
  });

  // ---- the window

  async function startApplication() {
    session = await driver.newSession(APP);
    await session.waitFor('#app .ViewRoot');
  }

  async function chooseLanguage(code) {
    await session.click('.KXAnimatedMenuButton');
    await session.click(`#locale-switcher option[value="${code}"]`);
    // The menu closes itself on a new language, in the same update that renders it.
    await until(`the menu to close on ${code}`, async () => !(await session.find('.AppMenu--list')));
  }

  // A screenshot of the step in English, then in Arabic; the window is left in English.
  // `shows(file)`, when given, tells whether the shot holds what the step must show.
  async function capture(name, { arabic = true, shows } = {}) {
    await shoot(join(OUT, `${name}-en.png`), shows);
    if (!arabic) return;
    await chooseLanguage('ar');
    await shoot(join(OUT, `${name}-ar.png`), shows);
    await chooseLanguage('en');
  }

  // A shot waits for the page to stand still (its fonts loaded, no entrance or exit running);
  // and as the screen can lag behind the page on a busy machine (an empty window, a toast not
  // there yet), it is taken again until the screen shows what the page has drawn. Its limit is
  // against a hang only: beside other CI runs the screen has been seen to catch up after 40 s,
  // and each comparison (two screenshots, two conversions) then takes some ten seconds itself.
  async function shoot(file, shows = async () => true) {
    await until('the page to stand still', () => session.execute(`return document.fonts.status === 'loaded'
      && document.getAnimations().every((animation) => animation.effect.getTiming().iterations === Infinity);`));
    await until(`the screen to show what ${file} must`, async () => {
      await screenshot(file);
      return (await screenShowsPage(file)) && shows(file);
    }, { intervalMs: 250 });
  }

  // Whether the window's part of the screenshot is WebKit's own picture of the page, and that
  // picture is not yet an empty page of one colour (the first paint comes a moment after the
  // view is in the page): both are shrunk to a grid of 16-pixel cells, so that anti-aliasing
  // and the small running animations (spinners, waiting dots, progress bars) don't count, and
  // at most one cell in a hundred may differ.
  async function screenShowsPage(file) {
    const picture = join(home, 'page.png');
    writeFileSync(picture, Buffer.from(await session.command('GET', '/screenshot'), 'base64'));
    const [width, height] = await session.execute('return [innerWidth, innerHeight];');
    const origin = await windowOrigin(WINDOW_TITLE);
    const grid = { width: Math.round(width / 16), height: Math.round(height / 16) };
    const [onScreen, drawn] = await Promise.all([
      pixelsOf(file, { x: origin.x, y: origin.y, width, height }, { grid }),
      pixelsOf(picture, { x: 0, y: 0, width, height }, { grid }),
    ]);
    const differing = onScreen.filter((pixel, i) => pixel.some((value, c) => Math.abs(value - drawn[i][c]) > 24));
    const painted = new Set(drawn.map(String)).size > 1;
    return painted && onScreen.length === drawn.length && differing.length <= onScreen.length / 100;
  }

  // A click that should open a file dialog; clicked again while none shows (a click that lands
  // during a view's entrance transition can miss; the buttons ignore a click while they wait),
  // for as long as anything that must come.
  async function openDialog(title, press) {
    const deadline = Date.now() + HANG_LIMIT_MS;
    for (;;) {
      await press();
      try {
        return await waitForWindow(title, { limitMs: DIALOG_CLICK_AGAIN_MS });
      } catch (error) {
        if (Date.now() > deadline) throw error;
      }
    }
  }

  async function doubleClick(selector) {
    const element = await until(`a shown ${selector}`, async () => {
      for (const candidate of await session.findAll(selector)) {
        if (await session.command('GET', `/element/${candidate}/displayed`)) return candidate;
      }
      return null;
    });
    await session.execute('arguments[0].scrollIntoView({ block: "center" });', [{ [ELEMENT]: element }]);
    await session.command('POST', '/actions', { actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', origin: { [ELEMENT]: element }, x: 0, y: 0 },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 },
      ],
    }] });
  }

  const readKeyFile = () => JSON.parse(readFileSync(keyFile, 'utf8'));
  const logDir = () => join(home, 'data', IDENTIFIER, 'logs');

  // ---- what the programs said

  const ORCHESTRATOR_LOG = join(OUT, 'test-orchestrator.log');
  const APPLICATION_STDERR = join(OUT, 'application-stderr.log');
  const KEPT_LOG_PREFIX = 'application-';

  // The application's log files and its standard error, copied beside the screenshots (the
  // test orchestrator writes its log there itself). Returns the files.
  function keepLogs() {
    const kept = [ORCHESTRATOR_LOG];
    if (driver) {
      writeFileSync(APPLICATION_STDERR, driver.stderr);
      kept.push(APPLICATION_STDERR);
    }
    if (home && existsSync(logDir())) {
      for (const file of readdirSync(logDir()).filter((name) => name.endsWith('.log'))) {
        const copy = join(OUT, `${KEPT_LOG_PREFIX}${file}`);
        copyFileSync(join(logDir(), file), copy);
        kept.push(copy);
      }
    }
    return kept.filter((file) => existsSync(file));
  }

  const tail = (file, lines = 40) => readFileSync(file, 'utf8').trimEnd().split('\n').slice(-lines).join('\n');

  // A step of the road that, when it fails, shows the end of every log and where they are.
  const step = (name, body) => test(name, async () => {
    try {
      await body();
    } catch (error) {
      const kept = keepLogs();
      console.error(`"${name}" failed (load ${loadavg().map((l) => l.toFixed(1)).join(', ')}); the logs:`);
      for (const file of kept) console.error(`---- ${file}, its end:\n${tail(file)}`);
      throw error;
    }
  });

  // ---- boards

  function encryptBoard(rows, width) {
    const electionKey = v.pointFromText(ceremony.electionPublicKey);
    const plain = [];
    const board = [];
    for (let i = 0; i < rows; i++) {
      const row = [];
      const plainRow = [];
      for (let j = 0; j < width; j++) {
        const message = v.base(v.randomScalar());
        const k = v.randomScalar();
        plainRow.push(v.pointText(message));
        row.push(mv.cryptogramText({ r: v.base(k), c: message.add(v.mul(electionKey, k)) }));
      }
      board.push(row);
      plain.push(plainRow);
    }
    return { board, plain };
  }

  // The election secret from the two independent trustees' shares alone.
  function electionSecret() {
    const [a, b] = others;
    const [ia, ib] = [trusteeIdOf(a.uuid), trusteeIdOf(b.uuid)];
    return (a.secretShare * lagrangeAtZero(ia, [ib], curve) + b.secretShare * lagrangeAtZero(ib, [ia], curve)) % curve.n;
  }

  const sortedRows = (rows) => rows.map((row) => row.join('|')).sort();
  const decryptRow = (row, secret) => row.map((text) => {
    const g = mv.cryptogramFromText(text);
    return v.pointText(g.c.subtract(v.mul(g.r, secret)));
  });

  async function submission(path, id) {
    return until(`the submission to ${path} of ${id}`, () => frontDoor.submissions
      .find((s) => s.path === path && s.body.package.id === id));
  }

  async function serveMix(id, { held = false } = {}) {
    const { board, plain } = encryptBoard(4, 2);
    const served = frontDoor.serveBoard(`/boards/mix-${id}`, board, { held });
    const token = `mix-token-${id}`;
    await trusteeChannel({ type: 'mix', package: { id, token, cryptogramsUrl: served.url } });
    await action('confirm_start_mixing', (data) => data.id === id);
    return { board, plain, token, served };
  }

  async function checkMix(id, { board, plain, token }) {
    const { body, headers } = await submission('/e2e/submit_mixing', id);
    assert.equal(headers.authorization, token);
    const { mixed_cryptograms: mixedText, mixing_proof: proof, signature } = body.package;
    const mixed = JSON.parse(mixedText);
    const electionKey = v.pointFromText(ceremony.electionPublicKey);
    assert.equal(mv.check(electionKey, board, mixed, proof), null, 'the shuffle proof verifies');
    assert.ok(v.verifySignature(v.pointFromText(ceremony.publicKey), proof, signature), 'signed by the trustee');
    assert.deepEqual(sortedRows(mixed.map((row) => decryptRow(row, electionSecret()))), sortedRows(plain),
      'the mixed board holds the same votes');
    const progress = await action('report_mixing_progress', (data) => data.id === id && data.progress === 1);
    assert.equal(progress.progress, 1);
  }

  async function serveDecrypt(id) {
    const { board, plain } = encryptBoard(3, 2);
    const served = frontDoor.serveBoard(`/boards/decrypt-${id}`, board);
    await trusteeChannel({ type: 'decrypt', package: { id, token: `decrypt-token-${id}`, cryptogramsUrl: served.url } });
    await action('confirm_start_decrypting', (data) => data.id === id);
    return { board, plain };
  }

  // The trustee's partial decryptions with the batched proof, checked against its public share;
  // with the first independent trustee's they give the votes.
  async function checkDecrypt(id, { board, plain }) {
    const { body } = await submission('/e2e/submit_decryption', id);
    const rows = JSON.parse(body.package.decryptions);
    const ciphertexts = board.flat().map((text) => mv.cryptogramFromText(text));
    const points = rows.flat().map((text) => v.pointFromText(text));
    const publicShare = v.pointFromText(pointText(publicShareOf(OWN.uuid, ceremony.credentials, curve)));
    assert.ok(v.verifyDleq(publicShare, points, ciphertexts.map((g) => g.r), body.package.proof), 'the proof verifies');
    const [ownId, firstId] = [trusteeIdOf(OWN.uuid), trusteeIdOf(others[0].uuid)];
    const lambdaOwn = lagrangeAtZero(ownId, [firstId], curve);
    const firstPart = others[0].secretShare * lagrangeAtZero(firstId, [ownId], curve) % curve.n;
    const votes = ciphertexts.map((g, i) => v.pointText(g.c.subtract(v.mul(points[i], lambdaOwn)).subtract(v.mul(g.r, firstPart))));
    assert.deepEqual(votes, plain.flat(), 'the partial decryptions combine into the votes');
    await action('report_decrypting_progress', (data) => data.id === id && data.progress === 1);
  }

  // An element on the screen, its entrance transition over.
  async function settled(selector) {
    const element = await session.find(selector);
    if (!element || !(await session.command('GET', `/element/${element}/displayed`))) return false;
    const classes = await session.command('GET', `/element/${element}/attribute/class`);
    return !/-enter-(from|active|to)\b/.test(classes);
  }

  const toastShown = async () => (await session.findAll('.ToastMaster .toast')).length > 0;

  // The first toast as the page lays it out: whole inside the window, opaque up to the page's
  // root, untransformed and on top at its centre; with the box of its header's top padding (no
  // text there) and that header's colour.
  const toastLayout = () => session.execute(`
    const toast = document.querySelector('.ToastMaster .toast');
    if (!toast) return null;
    const box = toast.getBoundingClientRect();
    const header = toast.querySelector('.toast-header');
    const headerBox = header.getBoundingClientRect();
    let opaque = true;
    for (let element = toast; element; element = element.parentElement) {
      const style = getComputedStyle(element);
      opaque &&= style.opacity === '1' && style.visibility === 'visible';
    }
    const inset = parseFloat(getComputedStyle(toast).borderRadius) + 2;
    return {
      inside: box.width > 0 && box.height > 0 && box.left >= 0 && box.top >= 0
        && box.right <= innerWidth && box.bottom <= innerHeight,
      opaque,
      untransformed: getComputedStyle(toast).transform === 'none',
      onTop: toast.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2)),
      strip: {
        x: Math.ceil(headerBox.left + inset), y: Math.ceil(headerBox.top + 2),
        width: Math.floor(headerBox.width - 2 * inset), height: Math.max(1, Math.floor(parseFloat(getComputedStyle(header).paddingTop) - 4)),
      },
      colour: getComputedStyle(header).backgroundColor.match(/\\d+/g).slice(0, 3).map(Number),
    };
  `);

  // Whether the screenshot shows the toast as a trustee would see it: laid out to be seen, and
  // its header's colour on the screen where its header is.
  async function toastOnScreen(file) {
    const layout = await toastLayout();
    if (!layout) return false;
    const { inside, opaque, untransformed, onTop, strip, colour } = layout;
    assert.ok(inside && opaque && untransformed && onTop, `the toast laid out to be seen: ${JSON.stringify(layout)}`);
    const origin = await windowOrigin(WINDOW_TITLE);
    const pixels = await pixelsOf(file, { ...strip, x: origin.x + strip.x, y: origin.y + strip.y });
    return pixels.length > 0 && pixels.every((pixel) => pixel.every((value, i) => Math.abs(value - colour[i]) <= 2));
  }

  before(async () => {
    assert.ok(APP, 'KORVEL_APP names the application');
    mkdirSync(OUT, { recursive: true });
    for (const file of readdirSync(OUT)) if (/\.(png|log)$/.test(file)) rmSync(join(OUT, file));
    home = mkdtempSync(join(tmpdir(), 'korvel-e2e-home-'));
    for (const folder of ['Desktop', 'keys', 'exports']) mkdirSync(join(home, folder));
    keyFile = join(home, 'keys', 'trustee-41.trustee-key');
    env = applicationEnvironment(home);
    mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
    orchestrator = await startTestOrchestrator({ logFile: ORCHESTRATOR_LOG });
    frontDoor = new FrontDoor(orchestrator.port);
    await frontDoor.start();
    await orchestrator.addTrustee(OWN);
    await orchestrator.setFullState(OWN.cableToken, fullState('sign_up'));
    driver = await Driver.start({ executable: process.env.KORVEL_WEBKIT_WEBDRIVER, env });
    await startApplication();
  });

  after(async () => {
    keepLogs();
    console.log(`The application started in ${driver?.startTimes.map((ms) => `${(ms / 1000).toFixed(1)} s`).join(' and ')}; `
      + `load at the end ${loadavg().map((l) => l.toFixed(1)).join(', ')}; the logs are in ${OUT}`);
    await session?.end().catch(() => {});
    await driver?.stop();
    await frontDoor?.stop();
    await orchestrator?.close();
    if (home) rmSync(home, { recursive: true, force: true, maxRetries: 5 });
  });

  step('registers with an invitation code and computes the election key with two independent trustees', async () => {
    await capture('1-start');
    await session.click('.ViewRoot a.btn-light');
    const invitation = Buffer.from(JSON.stringify({
      token: 'registration-token-41', orchestratorAuthority: frontDoor.url, curveName: 'secp256k1',
    })).toString('base64');
    await session.type('#election_lump', invitation);
    await capture('1-invitation');
    await orchestrator.queueRegistrationAnswer({
      status: 201,
      json: { e2e_orchestrator_id: OWN.orchestratorId, uuid: OWN.uuid, name: 'Trustee 1', email: 't1@example.org', cableToken: OWN.cableToken },
    });
    await openDialog('Save trustee-key file', () => session.click('#actions_bar .KXAsyncButton'));
    await answerFileDialog('Save trustee-key file', keyFile, { saving: true, before: () => screenshot(join(OUT, '1-save-dialog-en.png')) });

    await until('the key file', () => existsSync(keyFile) && readKeyFile().orchestratorId === OWN.orchestratorId);
    assert.equal(statSync(keyFile).mode & 0o777, 0o600, 'the key file is for its owner only');
    const { requests } = await orchestrator.log();
    assert.equal(requests.length, 1);
    assert.equal(requests[0].headers.origin, 'korvel://localhost');
    const registered = JSON.parse(requests[0].body).trustee;
    assert.equal(registered.token, 'registration-token-41');
    assert.equal(registered.publicKey, readKeyFile().publicKey);
    ceremony.publicKey = registered.publicKey;
    await bothChannelsSubscribed();
    await session.waitFor('.StatusCard');
    await capture('1-trustees');

    await setWorkflowState('public_coefficients');
    await trusteeChannel({ type: 'generate_polynomial', threshold: THRESHOLD });
    const { publicCoefficients } = await action('submit_coefficients');
    assert.equal(publicCoefficients.length, THRESHOLD - 1);
    await capture('1-compute-keys');

    const credentials = [
      { uuid: OWN.uuid, publicKey: ceremony.publicKey, coefficients: publicCoefficients },
      ...others.map((other) => other.credential),
    ];
    ceremony.credentials = credentials;
    await setWorkflowState('partial_secrets');
    await trusteeChannel({
      type: 'generate_partial_secrets',
      trusteeCredentials: credentials.map(({ uuid, publicKey, coefficients }) => ({ id: uuid, publicKey, coefficients })),
    });
    const { partialSecrets } = await action('submit_partial_secrets');
    // Each independent trustee checks the share the application made for it, and they share
    // with each other and themselves.
    for (const other of others) {
      other.receive(fromWire(partialSecrets.find((entry) => entry.toTrusteeId === other.uuid)), credentials[0]);
      for (const sender of others) other.receive(sender.partialSecretsFor([other.credential])[0], sender.credential);
    }

    await setWorkflowState('validations');
    const ownShares = [
      partialSecrets.find((entry) => entry.toTrusteeId === OWN.uuid),
      ...others.map((other) => toWire(other.partialSecretsFor([credentials[0]])[0])),
    ];
    // Sent while the window is held as a busy machine holds it, for longer than the channel client
    // waits for a sign of life: the window answers once it gets its turns again.
    await session.holdPage(PAGE_HOLD_MS, () => trusteeChannel({ type: 'validate_partial_secrets', partialSecrets: ownShares }));
    const { validationResult } = await action('submit_validation_result');
    assert.equal(validationResult, true);

    // The election key: the sum of the public keys, the application's, and the one the
    // independent trustees' shares open.
    const summed = pointText(credentials.reduce((sum, c) => sum.add(parsePoint(c.publicKey, curve)), curve.ZERO));
    await until('the election key in the key file', () => readKeyFile().electionPublicKey);
    ceremony.electionPublicKey = readKeyFile().electionPublicKey;
    assert.equal(ceremony.electionPublicKey, summed);
    assert.equal(pointText(multiply(curve.G, electionSecret(), curve)), summed);

    await setWorkflowState('ceremony_finished');
    await session.waitFor('.ViewStep4TakeBackup');
    await capture('1-ceremony-finished');
  });

  step('mixes a board on request, with progress, a proof and a signature that verify, and a task toast', async () => {
    const mix = await serveMix(21, { held: true });
    await until('the board request', () => frontDoor.boardRequests.some((r) => r.path === '/boards/mix-21'));
    await until('the task toast', toastShown);
    await until('the toast, shown', () => settled('.ToastMaster .toast'));
    await until('the toast to name the task', async () => /\S/.test(await session.text('.ToastMaster .toast')));
    await capture('2-mix-toast', { shows: toastOnScreen });
    mix.served.release();
    await checkMix(21, mix);
    await until('the toast to go', async () => !(await toastShown()));
    await capture('2-mix-done');
  });

  step('decrypts a board on request, with a batched proof that verifies', async () => {
    await checkDecrypt(22, await serveDecrypt(22));
    await capture('3-decrypt-done');
  });

  step('closes, reconnects with the key file as the same trustee, and serves the next request', async () => {
    await orchestrator.setFullState(OWN.cableToken, fullState('ceremony_finished'));
    await session.click('#actions_bar .btn-brand-dark');
    await waitForNoWindow(WINDOW_TITLE);
    await session.end().catch(() => {});
    await orchestrator.clearLog();

    await startApplication();
    await session.click('.ViewRoot a.btn-outline-light');
    await openDialog('Select trustee-key file', () => session.click('.CeremonyStep .KXAsyncButton'));
    await answerFileDialog('Select trustee-key file', keyFile, { saving: false, before: () => screenshot(join(OUT, '4-open-dialog-en.png')) });
    await until('the chosen file', async () => (await session.text('.CeremonyStep code')) === keyFile);
    await capture('4-reconnect');
    await session.click('#actions_bar .KXAsyncButton');
    await bothChannelsSubscribed();
    const { requests, connections } = await orchestrator.log();
    assert.equal(requests.length, 0, 'no second registration');
    assert.ok(connections.every((c) => c.token === OWN.cableToken && c.accepted), 'the same channel token');
    assert.equal(readKeyFile().publicKey, ceremony.publicKey);

    const mix = await serveMix(23);
    await checkMix(23, mix);
    await capture('4-reconnected');
  });

  step('exports the logs with the state dump, and no secret of the key file in either', async () => {
    const archive = join(home, 'exports', 'support-logs.zip');
    // The version label answers a double-click with the export.
    await openDialog('Save File', () => doubleClick('small.user-select-none'));
    await answerFileDialog('Save File', archive, { saving: true, before: () => screenshot(join(OUT, '5-export-dialog-en.png')) });
    await until('the archive', () => existsSync(archive) && statSync(archive).size > 0);
    await capture('5-exported');

    const { stdout } = await runTool('python3', ['-c', [
      'import json, sys, zipfile',
      'z = zipfile.ZipFile(sys.argv[1])',
      'print(json.dumps({n: z.read(n).decode("utf-8", "replace") for n in z.namelist()}))',
    ].join('\n'), archive]);
    const entries = JSON.parse(stdout);
    const names = Object.keys(entries);
    assert.ok(names.some((n) => n.endsWith('KorvelApp.log')), `the log in ${names}`);
    assert.ok(names.some((n) => n.endsWith('store-state.log')), `the dump in ${names}`);
    const dump = entries[names.find((n) => n.endsWith('store-state.log'))];
    assert.ok(dump.includes(ceremony.publicKey), 'the dump shows the trustee');

    const key = readKeyFile();
    const secrets = [key.privateKey, key.secretShare, ...(key.coefficients ?? []).map((pair) => pair.secret)]
      .filter((secret) => typeof secret === 'string' && secret.length > 0);
    assert.ok(secrets.length >= 2, 'the key file holds its secrets');
    const texts = { ...entries };
    for (const file of readdirSync(logDir())) {
      if (file.endsWith('.log')) texts[`logs/${file}`] = readFileSync(join(logDir(), file), 'utf8');
    }
    for (const [name, text] of Object.entries(texts)) {
      for (const secret of secrets) assert.ok(!text.includes(secret), `no secret in ${name}`);
    }
  });

  step("rides out the orchestrator's restart between requests and serves the next request", async () => {
    // The connection alert covers the language menu, so each language gets its own outage.
    for (const language of ['ar', 'en']) {
      await chooseLanguage(language);
      await orchestrator.stop();
      await until('the connection alert, shown', () => settled('.AppAlert.alert-warning'));
      await shoot(join(OUT, `6-connection-lost-${language}.png`));
      await orchestrator.start();
      await until('the connection alert to go', async () => !(await session.find('.AppAlert.alert-warning')));
      await bothChannelsSubscribed();
    }
    await capture('6-reconnected');
    await checkDecrypt(24, await serveDecrypt(24));
  });

  step('shows a refused subscription and logs it as one line, in the place that reported it', async () => {
    // Known now under another orchestrator's id, the trustee is refused the ceremony channel
    // when the window subscribes again after the restart.
    await orchestrator.addTrustee({ ...OWN, orchestratorId: OWN.orchestratorId + 1 });
    await orchestrator.restart();
    await session.waitFor('.text-primary-30');
    await capture('7-connection-rejected');

    const lines = readFileSync(join(logDir(), 'KorvelApp.log'), 'utf8').split('\n');
    const at = lines.findIndex((line) => line.endsWith('][ERROR] Error: Connection rejected by server'));
    assert.ok(at >= 0, `the refusal in the log:\n${lines.join('\n')}`);
    assert.match(lines[at], /^\[[\d-]+\]\[[\d:]+\]\[webview:reportError@korvel:\/\/localhost\/assets\/index-[\w-]+\.js:\d+:\d+\]\[ERROR\] /);
    assert.match(lines[at + 1], /^(\[\d{4}-\d\d-\d\d\]\[|$)/, 'a new record or the end after it, no field lines');
  });
});
