// A key-ceremony step in the real window, once with the window shown and once minimised: the
// application (korvel-app, its embedded front end and native back end) on an Xvfb display of
// its own under openbox, driven through WebKitGTK's WebDriver as the window test drives it,
// against the test orchestrator on loopback. The other trustees are the tests' reference
// trustees. A benchmark: it prints figures and judges nothing.
//
//   node bench/ceremony_window.mjs [--app build/bin/korvel-app] [--curve secp256r1]
//     [--credentials 200] [--threshold 2] [--steps generate,validate]
//     [--modes shown,minimised] [--runs 1] [--out DIR]
//   node bench/ceremony_window.mjs --probe [--yields 200]     (how the page's turns are given)
//   node bench/ceremony_window.mjs --idle 10 --steps none      (the web process waiting, below)
//   node bench/ceremony_window.mjs --cores 2,3 ...             (the application on two cores)
//   node bench/ceremony_window.mjs --mix 100000 --steps none --credentials 3   (a mix, below)
//
// What is timed: from the orchestrator's message written to the socket to the key file holding
// the step's result, read by polling the file every 10 ms: for "generate", the N credentials
// listed (they reach the file when the partial secrets are computed); for "validate", this
// trustee's new share of the election key with the credentials emptied (after the N shares are
// decrypted and checked and the election key is combined). The step's random pause of 1 to 5 s
// before its answer is not in it; the answer's arrival is printed beside it.
//
// "minimised": `xdotool windowminimize`, then WM_STATE must say Iconic and the page must see
// document.visibilityState 'hidden' (both printed) before the message goes out; the window is
// shown again afterwards. While a step computes, the bench asks the page for its visibility
// through WebDriver every 500 ms (an answer waits for the page's next turn, so the longest
// wait tells how long the page was held), and it compares the orchestrator's log before and
// after: the cable connections made and the channels subscribed (a dropped channel reconnects
// and subscribes again).
//
// --probe times, in the page itself, `--yields` turns given by setTimeout(0), by a message
// round trip through a MessageChannel of the page's own, and by a round trip to a Worker,
// each shown and minimised, and the same for 50 slices of 30 ms of work each followed by a turn.
//
// --idle SECONDS: before the steps, the compute-keys view waits with its three cards spinning and
// nothing computing; the CPU time (utime + stime of /proc/PID/stat) that the application's web
// process (and the application itself) spend over SECONDS, shown, minimised, and shown with every
// animation and transition switched off by a style sheet put into the page (what the waiting
// view costs besides its animations).
//
// --try CSS (repeatable, with --idle): the shown compute-keys view measured again with each style
// sheet put into the page in turn (to find what a rule costs);
// --env NAME=VALUE (repeatable): set in the application's environment (WebKit's debug switches).
//
// --cores LIST: the application, its web and network processes and all their threads are bound
// to those cores (taskset) once the window is up; the bench, the driver, the display and the
// orchestrator are not.
//
// --mix ROWS: after the steps (the key ceremony is finished with N credentials if the steps
// did not finish it), the orchestrator's state turns to the result ceremony, with one contest's
// card not yet finished, and for each run and mode the orchestrator asks for a mix of a board of
// ROWS rows of width 1 (random cryptograms on the curve, made by korvel-bench, served on
// loopback beside the orchestrator). Timed from the request written to the socket to the mixed
// board and its proof received whole; beside it the CPU that the web process and the
// application used meanwhile. With --idle, the result ceremony's view is measured waiting (in
// place of the compute-keys view) as the compute-keys view is, with a task's toast up and its
// board held back. The key ceremony the mix needs is quick with --credentials 3.
//
// Every "median" is the median of the runs: for an even number of runs, the mean of the two in
// the middle.
import { execFile, spawn } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs, promisify } from 'node:util';

import { applicationEnvironment } from '../tests/e2e/app_environment.js';
import { startTestOrchestrator } from '../tests/test_orchestrator/server.js';
import { FrontDoor } from '../tests/e2e/front_door.js';
import { CURVES, ReferenceTrustee } from '../tests/e2e/trustees.js';
import { Driver, sleep, until } from '../tests/e2e/webdriver.js';
import { answerFileDialog, screenshot, waitForWindow } from '../tests/e2e/x_display.js';

const run = promisify(execFile);
const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const CONTEXT = JSON.parse(readFileSync(join(ROOT, 'config/app_context.json'), 'utf8'));
const WINDOW_TITLE = CONTEXT.app.windows[0].title;

const { values: options } = parseArgs({
  options: {
    app: { type: 'string', default: process.env.KORVEL_APP ?? join(ROOT, 'build/bin/korvel-app') },
    curve: { type: 'string', default: 'secp256r1' },
    credentials: { type: 'string', default: '200' },
    threshold: { type: 'string', default: '2' },
    steps: { type: 'string', default: 'generate,validate' },
    modes: { type: 'string', default: 'shown,minimised' },
    runs: { type: 'string', default: '1' },
    out: { type: 'string', default: join(tmpdir(), 'korvel-ceremony-window') },
    probe: { type: 'boolean', default: false },
    yields: { type: 'string', default: '200' },
    idle: { type: 'string', default: '0' },
    cores: { type: 'string' },
    try: { type: 'string', multiple: true, default: [] },
    env: { type: 'string', multiple: true, default: [] },
    mix: { type: 'string', default: '0' },
  },
});
const curve = CURVES[options.curve];
if (!curve) throw new Error(`--curve: one of ${Object.keys(CURVES).join(', ')}`);
const count = Number(options.credentials);
const threshold = Number(options.threshold);
const steps = options.steps === 'none' ? [] : options.steps.split(',');
const modes = options.modes.split(',');
const mixRows = Number(options.mix);
if (!(count >= 1 && threshold >= 1 && threshold <= count)) throw new Error('need 1 <= --threshold <= --credentials');
if (!(Number.isSafeInteger(mixRows) && mixRows >= 0)) throw new Error('--mix: a number of rows');
if (!existsSync(options.app)) throw new Error(`no application at ${options.app} (--app)`);
mkdirSync(options.out, { recursive: true });

const OWN = { uuid: randomUUID(), orchestratorId: 41, cableToken: 'cable-token-of-the-bench' };
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;

// ---- the display: Xvfb of its own, and openbox to minimise windows

const started = [];

function startProcess(command, args, spawnOptions) {
  const child = spawn(command, args, spawnOptions);
  started.push(child);
  return child;
}

async function startDisplay(home) {
  const xvfb = startProcess('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  const number = await new Promise((resolveNumber, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolveNumber(text.trim());
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
  });
  process.env.DISPLAY = `:${number}`;
  startProcess('openbox', ['--sm-disable'], {
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, 'config') }, stdio: 'ignore',
  });
  await until('openbox to manage the display', async () => {
    const { stdout } = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']);
    return /window id # 0x/.test(stdout);
  });
}

async function stopStarted() {
  for (const child of started.reverse()) {
    if (child.exitCode !== null || child.signalCode !== null) continue;
    const ended = new Promise((resolveEnd) => child.once('exit', resolveEnd));
    child.kill('SIGTERM');
    await Promise.race([ended, sleep(3000)]);
  }
}

async function wmState(id) {
  const { stdout } = await run('xprop', ['-id', id, 'WM_STATE']);
  return stdout.match(/window state: (\w+)/)?.[1] ?? stdout.trim();
}

// ---- the application's processes: found below the bench, bound to cores, their CPU time read

// Every process below `root` by its short name (/proc/PID/comm, cut at 15 characters), each
// with its CPU time so far in clock ticks.
function processesBelow(root) {
  const byParent = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue; // ended meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    const found = { pid: Number(entry), parent, name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')), ticks: Number(fields[11]) + Number(fields[12]) };
    byParent.set(parent, [...(byParent.get(parent) ?? []), found]);
  }
  const below = [];
  const visit = (pid) => {
    for (const child of byParent.get(pid) ?? []) {
      below.push(child);
      visit(child.pid);
    }
  };
  visit(root);
  return below;
}

// The application and what it started (its web and network processes). The application runs
// itself again at start with its heap settings, so it goes by the name "exe": it is found as
// the web process's parent.
function applicationProcesses() {
  const below = processesBelow(process.pid);
  const web = below.find((entry) => entry.name === 'WebKitWebProces');
  const app = below.find((entry) => entry.pid === web?.parent);
  if (!app) throw new Error(`the application is not running (below the bench: ${below.map((entry) => entry.name).join(', ')})`);
  return [{ ...app, name: 'application' }, ...processesBelow(app.pid)];
}

async function bindToCores(cores) {
  const bound = applicationProcesses();
  for (const { pid } of bound) await run('taskset', ['--all-tasks', '--cpu-list', '--pid', cores, String(pid)]);
  console.log(`  bound to cores ${cores}: ${bound.map(({ name, pid }) => `${name} ${pid}`).join(', ')}`);
}

// /proc counts CPU time in USER_HZ, which Linux fixes at 100 a second.
const TICKS_PER_SECOND = 100;
const idleMs = Number(options.idle) * 1000;

// The median of the runs' figures: for an even number of them, the mean of the two in the middle.
function median(list) {
  const sorted = [...list].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
const STILL_STYLE = '*, *::before, *::after { animation: none !important; transition: none !important; }';

// The CPU time so far of the web process and of the application itself, with the moment it was
// read; `coresSince(mark)`: the cores' worth of CPU that each has used since that mark.
function cpuMark() {
  const all = applicationProcesses();
  const of = (name) => all.filter((entry) => entry.name.startsWith(name)).reduce((sum, entry) => sum + entry.ticks, 0);
  return { at: performance.now(), web: of('WebKitWebProces'), app: of('application') };
}

function coresSince(mark) {
  const now = cpuMark();
  const elapsed = (now.at - mark.at) / 1000;
  const cores = (name) => (now[name] - mark[name]) / TICKS_PER_SECOND / elapsed;
  return { web: cores('web'), app: cores('app') };
}

// The cores' worth of CPU that the web process and the application itself use over `ms`, the page
// left alone meanwhile.
async function cpuOver(ms) {
  const mark = cpuMark();
  await sleep(ms);
  return coresSince(mark);
}

// The page waiting as it is in `mode`: "shown", "minimised", or "still" (shown, with every
// animation and transition off); with `css`, shown with that style sheet.
async function idleCpu(mode, ms, shot, css = mode === 'still' ? STILL_STYLE : null) {
  await setMode(mode === 'minimised' ? mode : 'shown');
  if (css) await addStyle('bench-style', css);
  await sleep(2000);
  if (mode !== 'minimised') await screenshot(shot);
  await sleep(1000);
  const used = await cpuOver(ms);
  if (css) await session.execute("document.getElementById('bench-style').remove();");
  console.log(`  waiting ${mode}: web process ${used.web.toFixed(3)} core, application ${used.app.toFixed(3)} core over ${seconds(ms)}`);
  return used;
}

// ---- the run

let orchestrator;
// The orchestrator's address as the application knows it: it serves the boards and takes the
// results, and passes the rest to the test orchestrator.
let frontDoor;
let driver;
let session;
let home;
let keyFile;
let windowId;

const visibility = () => session.execute('return document.visibilityState;');

// Minimised or shown as asked, and seen so by the window manager and by the page.
async function setMode(mode) {
  if (mode === 'minimised') {
    await run('xdotool', ['windowminimize', '--sync', windowId]);
  } else {
    await run('xdotool', ['windowactivate', '--sync', windowId]);
  }
  const want = mode === 'minimised' ? { wm: 'Iconic', page: 'hidden' } : { wm: 'Normal', page: 'visible' };
  const seen = await until(`the window ${mode}`, async () => {
    const state = { wm: await wmState(windowId), page: await visibility() };
    return state.wm === want.wm && state.page === want.page ? state : null;
  }, { limitMs: 20000, intervalMs: 200 });
  console.log(`  window ${mode}: WM_STATE ${seen.wm}, document.visibilityState '${seen.page}'`);
}

async function startApplication() {
  home = mkdtempSync(join(tmpdir(), 'korvel-bench-home-'));
  // The key-file dialog opens on the desktop, as a trustee's does; without one it opens on the
  // home, and the typed path, which runs through the home, leaves its completion list open.
  for (const folder of ['Desktop', 'keys', 'config', 'data', 'cache']) mkdirSync(join(home, folder));
  mkdirSync(join(home, 'runtime'), { mode: 0o700 });
  keyFile = join(home, 'keys', 'bench.trustee-key');
  await startDisplay(home);
  const env = { ...applicationEnvironment(home), ...Object.fromEntries(options.env.map((entry) => entry.split(/=(.*)/s, 2))) };
  orchestrator = await startTestOrchestrator();
  frontDoor = new FrontDoor(orchestrator.port);
  await frontDoor.start();
  await orchestrator.addTrustee(OWN);
  await orchestrator.setFullState(OWN.cableToken, {
    orchestrator: { id: OWN.orchestratorId, workflowState: 'sign_up' },
    trustees: [{ uuid: OWN.uuid, name: 'Trustee 1', connected: true }],
    election: { id: 7, title: { en: 'Bench election' } },
    votingRounds: [],
    votingRoundReports: [],
    contests: [],
  });
  driver = await Driver.start({ executable: process.env.KORVEL_WEBKIT_WEBDRIVER ?? 'WebKitWebDriver', env });
  session = await driver.newSession(options.app);
  await session.command('POST', '/timeouts', { script: 55000 });
  await session.waitFor('#app .ViewRoot', { limitMs: 30000 });
  windowId = await waitForWindow(WINDOW_TITLE);
}

const addStyle = (id, css) => session.execute(`const style = document.createElement('style'); style.id = ${JSON.stringify(id)};
  style.textContent = ${JSON.stringify(css)}; document.head.append(style);`);

const readKeyFile = () => {
  try {
    return JSON.parse(readFileSync(keyFile, 'utf8'));
  } catch {
    return null;
  }
};

async function actionsNamed(name) {
  return (await orchestrator.actions()).map((entry) => entry.data).filter((data) => data.action === name);
}

// The next action `name` after the `seen` ones already there.
const nextAction = (name, seen, limitMs = 120000) => until(`the action ${name}`,
  async () => (await actionsNamed(name))[seen], { limitMs, intervalMs: 50 });

const trusteeChannel = (message) => orchestrator.transmit('TrusteeChannel', OWN.cableToken, message);
const setWorkflowState = (workflowState) => orchestrator.transmit('CeremonyChannel', OWN.cableToken, {
  type: 'update_item', path: { type: 'orchestrator', id: OWN.orchestratorId }, changes: { workflowState },
});

async function register() {
  await session.click('.ViewRoot a.btn-light');
  const invitation = Buffer.from(JSON.stringify({
    token: 'registration-token-of-the-bench', orchestratorAuthority: frontDoor.url, curveName: options.curve,
  })).toString('base64');
  await session.type('#election_lump', invitation);
  await orchestrator.queueRegistrationAnswer({
    status: 201,
    json: { e2e_orchestrator_id: OWN.orchestratorId, uuid: OWN.uuid, name: 'Trustee 1', email: 't1@example.org', cableToken: OWN.cableToken },
  });
  for (let attempt = 1; ; attempt++) {
    await session.click('#actions_bar .KXAsyncButton');
    try {
      await waitForWindow('Save trustee-key file', { limitMs: 8000 });
      break;
    } catch (error) {
      if (attempt === 4) throw error;
    }
  }
  await answerFileDialog('Save trustee-key file', keyFile, { saving: true });
  await until('the key file', () => readKeyFile()?.orchestratorId === OWN.orchestratorId);
  await until('both channels subscribed', async () => {
    const channels = await subscribedChannels();
    return channels.includes('TrusteeChannel') && channels.includes('CeremonyChannel');
  });
  await session.waitFor('.StatusCard');
}

async function subscribedChannels() {
  const { frames } = await orchestrator.log();
  return frames.map((frame) => JSON.parse(frame.data)).filter((frame) => frame.command === 'subscribe')
    .map((frame) => JSON.parse(frame.identifier).channel);
}

// How the channel fared: connections made and subscriptions sent so far.
async function channelCounts() {
  const { connections } = await orchestrator.log();
  return { connections: connections.length, subscriptions: (await subscribedChannels()).length };
}

// Asks the page every 500 ms until stopped; the longest wait for its answer, and what it saw.
function pageWatch() {
  let stopped = false;
  let longest = 0;
  let asked = 0;
  const states = new Set();
  const loop = (async () => {
    while (!stopped) {
      const sent = performance.now();
      states.add(await visibility());
      longest = Math.max(longest, performance.now() - sent);
      asked += 1;
      await sleep(500);
    }
  })();
  return async () => {
    stopped = true;
    await loop;
    return { longest, asked, states: [...states].join('/') };
  };
}

// Sends `message` and resolves with the milliseconds until `done(keyFile)` holds.
async function timeStep(message, done, shot) {
  const before = await channelCounts();
  const stopWatch = pageWatch();
  const sent = performance.now();
  await trusteeChannel(message);
  // The screen while the step computes (once its first second is over), to see what was measured.
  const shown = sleep(1000).then(() => screenshot(shot)).catch(() => {});
  for (;;) {
    const file = readKeyFile();
    if (file && done(file)) break;
    if (performance.now() - sent > 1800000) throw new Error('the step took more than 30 minutes');
    await sleep(10);
  }
  const ms = performance.now() - sent;
  await shown;
  const watched = await stopWatch();
  const after = await channelCounts();
  return { ms, sent, watched, channel: { connections: after.connections - before.connections, subscriptions: after.subscriptions - before.subscriptions } };
}

function describeLiveness({ watched, channel }) {
  return `page answered WebDriver ${watched.asked} times, longest wait ${watched.longest.toFixed(0)} ms (saw ${watched.states}); `
    + `${channel.connections} new cable connections, ${channel.subscriptions} new subscriptions`;
}

let ownCredential;

async function ceremonyStart() {
  await setWorkflowState('public_coefficients');
  const seen = (await actionsNamed('submit_coefficients')).length;
  await trusteeChannel({ type: 'generate_polynomial', threshold });
  const { publicCoefficients } = await nextAction('submit_coefficients', seen);
  ownCredential = { uuid: OWN.uuid, publicKey: readKeyFile().publicKey, coefficients: publicCoefficients };
}

// One run of the steps in one mode (the generation always, since the validation needs it, and
// printed only when wanted); fresh other trustees each time, so that every run changes the key
// file.
async function runMode(mode, wanted = steps) {
  const others = Array.from({ length: count - 1 }, () => new ReferenceTrustee(randomUUID(), threshold, curve));
  const credentials = [ownCredential, ...others.map((other) => other.credential)];
  const sharesForOwn = others.map((other) => other.partialSecretsFor([ownCredential])[0]);
  const figures = {};
  await setMode(mode);

  await setWorkflowState('partial_secrets');
  let seen = (await actionsNamed('submit_partial_secrets')).length;
  const generated = await timeStep({
    type: 'generate_partial_secrets',
    trusteeCredentials: credentials.map(({ uuid, publicKey, coefficients }) => ({ id: uuid, publicKey, coefficients })),
  }, (file) => file.trusteeCredentials?.length === count && file.trusteeCredentials.at(-1).uuid === credentials.at(-1).uuid,
  join(options.out, `generate-${mode}.png`));
  const { partialSecrets } = await nextAction('submit_partial_secrets', seen);
  const answeredAfter = performance.now() - generated.sent;
  if (wanted.includes('generate')) {
    figures.generate = generated.ms;
    console.log(`  generate_partial_secrets, ${count} credentials: ${seconds(generated.ms)} `
      + `(answer ${partialSecrets.length} partial secrets after ${seconds(answeredAfter)}); ${describeLiveness(generated)}`);
  }

  if (wanted.includes('validate')) {
    await setWorkflowState('validations');
    const shareBefore = readKeyFile().secretShare;
    const ownShares = [
      partialSecrets.find((entry) => entry.toTrusteeId === OWN.uuid),
      ...sharesForOwn.map(({ fromTrusteeUUID, toTrusteeUUID, cryptogram }) => ({ fromTrusteeId: fromTrusteeUUID, toTrusteeId: toTrusteeUUID, cryptogram })),
    ];
    seen = (await actionsNamed('submit_validation_result')).length;
    const validated = await timeStep({ type: 'validate_partial_secrets', partialSecrets: ownShares },
      (file) => file.trusteeCredentials?.length === 0 && file.secretShare && file.secretShare !== shareBefore,
      join(options.out, `validate-${mode}.png`));
    const { validationResult } = await nextAction('submit_validation_result', seen);
    figures.validate = validated.ms;
    console.log(`  validate_partial_secrets, ${count} shares: ${seconds(validated.ms)} `
      + `(answer ${validationResult} after ${seconds(performance.now() - validated.sent)}); ${describeLiveness(validated)}`);
  }
  return figures;
}

// ---- a mix in the result ceremony's view

// The election after its key ceremony, with a board: one closed round whose one contest's
// result is being computed (its card not yet finished, this trustee among its mixers).
function resultCeremonyState() {
  const createdAt = new Date(Date.now() - 5 * 60000).toISOString();
  return {
    orchestrator: { id: OWN.orchestratorId, workflowState: 'ceremony_finished' },
    trustees: [{ uuid: OWN.uuid, name: 'Trustee 1', connected: true }],
    election: { id: 7, title: { en: 'Bench election' }, boardSlug: 'bench-election' },
    contests: [{ id: 1, reference: 'mayor', title: { en: 'Mayor' }, resultMethod: 'majority', seats: 1 }],
    votingRounds: [{ id: 1, reference: 'bench', title: { en: 'Bench round' }, status: 'closed', contestReferences: ['mayor'], createdAt }],
    votingRoundReports: [{ id: 1, votingRoundReference: 'bench', status: 'mixing' }],
    resultOrchestrators: [{ id: 1, contestReference: 'mayor', votingRoundReportId: 1, status: 'mixing', overallProgress: 0.2, createdAt }],
    mixingPackages: [{ id: 11, resultOrchestratorId: 1, trusteeUUID: OWN.uuid, status: 'pending' }],
    decryptionPackages: [],
  };
}

async function toResultCeremony() {
  if (!readKeyFile()?.electionPublicKey) {
    console.log('the key ceremony, finished for the mix:');
    await runMode('shown', ['validate']);
  }
  const state = resultCeremonyState();
  await orchestrator.setFullState(OWN.cableToken, state);
  await orchestrator.transmit('CeremonyChannel', OWN.cableToken, { type: 'full_update', state });
  await session.waitFor('.ViewVotingRounds .KXCalculateResultContent', { limitMs: 60000 });
}

// A board of `rows` random cryptograms on the curve, as korvel-bench writes it.
async function makeBoard(rows) {
  const dir = mkdtempSync(join(tmpdir(), 'korvel-bench-board-'));
  try {
    await run(join(dirname(options.app), 'korvel-bench'),
      ['reencrypt', '--curve', options.curve, '--rows', String(rows), '--width', '1', '--out', dir]);
    return JSON.parse(readFileSync(join(dir, 'board.json'), 'utf8'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

let mixId = 500;

// Asks for a mix of `board`; `finished()` resolves with the milliseconds from the request to the
// mixed board received whole (a failure reported on the channel ends it too).
async function requestMix(board, { held = false } = {}) {
  const id = ++mixId;
  const served = frontDoor.serveBoard(`/boards/mix-${id}`, board, { held });
  const failures = (await actionsNamed('submit_mixing_failed')).length;
  const sent = performance.now();
  await trusteeChannel({ type: 'mix', package: { id, token: `mix-token-${id}`, cryptogramsUrl: served.url } });
  const finished = async () => {
    const submitted = () => frontDoor.submissions.find((entry) => entry.path === '/e2e/submit_mixing' && entry.body.package?.id === id);
    await until(`the mixed board of ${id}`, async () => {
      if (submitted()) return true;
      const failed = (await actionsNamed('submit_mixing_failed'))[failures];
      if (failed) throw new Error(`the mix failed: ${JSON.stringify(failed)}`);
      return false;
    }, { limitMs: 1800000, intervalMs: 20 });
    const ms = performance.now() - sent;
    frontDoor.submissions.length = 0;
    return ms;
  };
  return { id, release: served.release, finished };
}

// The result ceremony's view waiting on a task whose board is held back: its toast and the
// contest's card, nothing computing.
async function idleOnMix(board) {
  const held = await requestMix(board, { held: true });
  await session.waitFor('.ToastMaster .toast');
  const idle = { shown: [], minimised: [], still: [] };
  for (let round = 0; round < Number(options.runs); round++) {
    console.log(`the result ceremony's view, a task waiting on its board, run ${round + 1}:`);
    for (const mode of Object.keys(idle)) idle[mode].push(await idleCpu(mode, idleMs, join(options.out, `idle-mix-${mode}.png`)));
  }
  held.release();
  await held.finished();
  await until('the toast to go', async () => !(await session.find('.ToastMaster .toast')));
  return idle;
}

// One mix in `mode`: its time, and the CPU of the web process and the application meanwhile.
async function timeMix(mode, board) {
  await setMode(mode);
  const before = await channelCounts();
  const stopWatch = pageWatch();
  const mark = cpuMark();
  const mix = await requestMix(board);
  // The screen once the toast's bar shows how far the mix is, to see what was measured.
  let done = false;
  const shot = mode === 'minimised' ? null : until('the bar of a running mix', async () => done
    || (await session.find('.ToastMaster .progress-bar-striped') && (await screenshot(join(options.out, `mix-${mode}.png`)), true)),
  { limitMs: 1800000, intervalMs: 500 }).catch(() => {});
  const ms = await mix.finished().finally(() => { done = true; });
  const used = coresSince(mark);
  await shot;
  const watched = await stopWatch();
  const after = await channelCounts();
  const figures = { ms, ...used };
  console.log(`  mix of ${mixRows} rows: ${seconds(ms)}; web process ${used.web.toFixed(3)} core, application ${used.app.toFixed(3)} core; `
    + describeLiveness({ watched, channel: { connections: after.connections - before.connections, subscriptions: after.subscriptions - before.subscriptions } }));
  return figures;
}

// ---- the probe of the page's turns

const PROBE = `
  const [method, yields, sliceMs, slices, limitMs] = arguments;
  const done = arguments[arguments.length - 1];
  const channel = new MessageChannel();
  let worker = null;
  const turn = {
    timeout: () => new Promise((resolve) => setTimeout(resolve, 0)),
    messageChannel: () => new Promise((resolve) => {
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(0);
    }),
    worker: () => new Promise((resolve) => {
      worker.onmessage = () => resolve();
      worker.postMessage(0);
    }),
  }[method];
  (async () => {
    if (method === 'worker') {
      worker = new Worker(URL.createObjectURL(new Blob(['onmessage = (event) => postMessage(event.data);'], { type: 'text/javascript' })));
      await turn();
    }
    const visibility = document.visibilityState;
    let start = performance.now();
    let given = 0;
    while (given < yields && performance.now() - start < limitMs) {
      await turn();
      given += 1;
    }
    const yieldMs = performance.now() - start;
    start = performance.now();
    let worked = 0;
    while (worked < slices && performance.now() - start < limitMs) {
      const sliceEnd = performance.now() + sliceMs;
      while (performance.now() < sliceEnd) { /* the computation's slice */ }
      await turn();
      worked += 1;
    }
    const sliceTotalMs = performance.now() - start;
    worker?.terminate();
    return { visibility, given, yieldMs, worked, sliceTotalMs };
  })().then(done, (error) => done({ error: String(error) }));
`;

async function probe() {
  const yields = Number(options.yields);
  const rows = [];
  for (const mode of modes) {
    await setMode(mode);
    for (const method of ['timeout', 'messageChannel', 'worker']) {
      const result = await session.command('POST', '/execute/async', { script: PROBE, args: [method, yields, 30, 50, 20000] });
      if (result.error) {
        console.log(`  ${mode} ${method}: ${result.error}`);
        continue;
      }
      const perYield = result.yieldMs / result.given;
      const sliceOverhead = result.sliceTotalMs / result.worked - 30;
      rows.push(`| ${mode} (${result.visibility}) | ${method} | ${result.given} in ${result.yieldMs.toFixed(0)} ms: ${perYield.toFixed(3)} ms each `
        + `| ${result.worked} x 30 ms in ${result.sliceTotalMs.toFixed(0)} ms: ${sliceOverhead.toFixed(1)} ms per turn |`);
      console.log(`  ${rows.at(-1)}`);
    }
  }
  console.log('\n| window (page) | turn by | turns alone | 30 ms slices, each followed by a turn |\n|---|---|---|---|');
  for (const row of rows) console.log(row);
}

// The mixes, each mode in turn per run, and their medians side by side.
async function mixes() {
  console.log(`\na board of ${mixRows} rows (korvel-bench):`);
  const board = await makeBoard(mixRows);
  await toResultCeremony();
  const idle = idleMs > 0 ? await idleOnMix(board.slice(0, 10)) : null;
  const results = Object.fromEntries(modes.map((mode) => [mode, []]));
  for (let round = 0; round < Number(options.runs); round++) {
    for (const mode of modes) {
      console.log(`mix ${mode}, run ${round + 1}:`);
      results[mode].push(await timeMix(mode, board));
    }
  }
  if (idle) {
    console.log(`\nwaiting on the result ceremony's view, a task's board held back (median of ${options.runs}, cores of CPU):`);
    for (const [mode, list] of Object.entries(idle)) {
      console.log(`  ${mode}: web process ${median(list.map((used) => used.web)).toFixed(3)}, application ${median(list.map((used) => used.app)).toFixed(3)}`);
    }
  }
  const of = (mode, name) => median(results[mode].map((figures) => figures[name]));
  console.log(`\n${options.curve}, a mix of ${mixRows} rows in the result ceremony's view (median of ${options.runs}):`);
  console.log(`  | | ${modes.join(' | ')} |${modes.length === 2 ? ` ${modes[0]} / ${modes[1]} |` : ''}`);
  for (const [label, name, show] of [['mix', 'ms', seconds], ['web process (cores)', 'web', (v) => v.toFixed(3)], ['application (cores)', 'app', (v) => v.toFixed(2)]]) {
    const ratio = modes.length === 2 ? ` ${(of(modes[0], name) / of(modes[1], name)).toFixed(2)} |` : '';
    console.log(`  | ${label} | ${modes.map((mode) => show(of(mode, name))).join(' | ')} |${ratio}`);
  }
}

try {
  console.log(`${options.app}; ${options.curve}, ${count} credentials, threshold ${threshold}${mixRows > 0 ? `, a mix of ${mixRows} rows` : ''}`);
  await startApplication();
  if (options.cores) await bindToCores(options.cores);
  if (options.probe) {
    await probe();
  } else {
    if (idleMs > 0) {
      console.log('the start view:');
      await idleCpu('shown', idleMs, join(options.out, 'idle-start.png'));
    }
    await register();
    await ceremonyStart();
    if (idleMs > 0 && mixRows === 0) {
      const cards = await session.findAll('.StatusCard [role="status"]');
      const idle = { shown: [], minimised: [], still: [] };
      for (let round = 0; round < Number(options.runs); round++) {
        console.log(`the compute-keys view, ${cards.length} cards waiting, run ${round + 1}:`);
        for (const mode of Object.keys(idle)) idle[mode].push(await idleCpu(mode, idleMs, join(options.out, `idle-${mode}.png`)));
        for (const [index, css] of options.try.entries()) {
          idle[css] ??= [];
          idle[css].push(await idleCpu(`shown with ${css}`, idleMs, join(options.out, `idle-try-${index + 1}.png`), css));
        }
      }
      console.log(`\nwaiting on the compute-keys view (median of ${options.runs}, cores of CPU):`);
      for (const [mode, list] of Object.entries(idle)) {
        console.log(`  ${mode}: web process ${median(list.map((used) => used.web)).toFixed(3)}, application ${median(list.map((used) => used.app)).toFixed(3)}`);
      }
    }
    const results = Object.fromEntries(modes.map((mode) => [mode, []]));
    for (let round = 0; round < (steps.length > 0 ? Number(options.runs) : 0); round++) {
      for (const mode of modes) {
        console.log(`${mode}, run ${round + 1}:`);
        results[mode].push(await runMode(mode));
      }
    }
    if (steps.length > 0) console.log(`\n${options.curve}, ${count} credentials, threshold ${threshold} (median of ${options.runs}):`);
    for (const step of steps) {
      const byMode = Object.fromEntries(modes.map((mode) => [mode, median(results[mode].map((figures) => figures[step]))]));
      const ratio = byMode.minimised && byMode.shown
        ? ` ratio minimised/shown ${(byMode.minimised / byMode.shown).toFixed(2)}, shown/minimised ${(byMode.shown / byMode.minimised).toFixed(2)}` : '';
      console.log(`  ${step}: ${modes.map((mode) => `${mode} ${seconds(byMode[mode])}`).join(', ')}${ratio}`);
    }
    if (mixRows > 0) await mixes();
  }
} finally {
  await session?.end().catch(() => {});
  await driver?.stop();
  await frontDoor?.stop();
  await orchestrator?.close();
  await stopStarted();
  if (home) rmSync(home, { recursive: true, force: true, maxRetries: 5 });
}
