// Drives the bridge from a page of the application's own origin, through the front end's
// bridge module, then opens the application's front end.
import { invoke, listen } from './bridge.js';

const settle = (promise) => promise.then((value) => ({ ok: true, value }), (value) => ({ ok: false, value }));

async function probe() {
  const report = { stage: 'bridge', origin: location.origin };

  // The order in which the native side's messages reach the page, and every reply.
  const arrivals = [];
  const replies = [];
  const receive = window.__korvelBridge.receive;
  window.__korvelBridge = {
    receive(messages) {
      for (const m of messages) arrivals.push(m.kind === 'reply' ? `reply:${m.id}` : `event:${m.event}`);
      for (const m of messages) if (m.kind === 'reply') replies.push(m);
      receive(messages);
    },
  };

  report.version = await settle(invoke('plugin:app|version'));
  let events = 0;
  const stop = await listen('window_probe_event', () => {
    events += 1;
  });
  arrivals.length = 0;
  report.emit = await settle(invoke('window_probe_emit_after_answer'));
  await new Promise((resolve) => setTimeout(resolve, 500));
  report.arrivals = [...arrivals];
  report.events = events;
  await stop();

  report.refused = await settle(invoke('plugin:fs|remove', { path: '/tmp/x' }));
  report.unknown = await settle(invoke('no_such_command'));
  report.badArguments = await settle(invoke('dump_state', {}));
  report.logged = await settle(invoke('plugin:log|log', { level: 3, message: 'window probe page loaded' }));
  await invoke('plugin:log|log', { level: 2, message: 'a debug line that the log drops' });
  // The refused message is logged: this comes after the line the log file must start with.
  report.callBeforeNul = await probeRefusedMessage(arrivals, 4000000001, '\u0000{}');
  report.callBeforeLoneSurrogate = await probeRefusedMessage(arrivals, 4000000003, '\ud800');
  report.callWithRawLoneSurrogate = await probeRefusedMessage(arrivals, 4000000005, '', ',"args":{"a":"\ud800"}');
  report.loneSurrogates = await probeLoneSurrogates(replies);

  // The policy lets the page reach an orchestrator at any address, over HTTP and WebSocket
  // (a closed loopback port: only the policy's verdict matters here).
  const socket = new WebSocket('ws://127.0.0.1:9/cable');
  socket.onerror = () => {};
  await fetch('http://127.0.0.1:9/e2e/register', { method: 'POST' }).catch(() => {});
  await new Promise((resolve) => setTimeout(resolve, 300));

  report.violationsBeforeEval = [...window.__probeViolations];
  try {
    // eslint-disable-next-line no-eval
    eval('1');
    report.evalBlocked = false;
  } catch {
    report.evalBlocked = true;
  }
  await invoke('window_probe_report', { report: JSON.stringify(report) });
  document.getElementById('state').textContent = 'bridge probed';
  await probeSaveDialog();
  location.href = '/index.html';
}

// A message is read whole or not at all: a call that a NUL byte and more text follow, or one
// with a lone surrogate that is not written as an escape, before or after its end (where the
// string's conversion to UTF-8 stops), is refused, not run. The messages are handled and
// answered in order, so once the next call's answer (id + 1) is in, any answer to the first
// would be in too.
async function probeRefusedMessage(arrivals, id, after, inside = '') {
  const post = (text) => window.webkit.messageHandlers.korvel.postMessage(text);
  post(`{"id":${id},"cmd":"plugin:app|version"${inside}}${after}`);
  post(`{"id":${id + 1},"cmd":"plugin:app|version"}`);
  for (let wait = 0; wait < 50 && !arrivals.includes(`reply:${id + 1}`); wait += 1) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return { answered: arrivals.includes(`reply:${id}`), next: arrivals.includes(`reply:${id + 1}`) };
}

// The page's bridge writes a lone surrogate as its escape (JSON.stringify), as a page that
// forwards an orchestrator's text may send one: each such call is answered once, its texts read
// with U+FFFD for each lone surrogate, and the plain call after them is answered too. A call
// through the bridge's own invoke settles.
async function probeLoneSurrogates(replies) {
  const calls = {
    loneHigh: { id: 4000000011, cmd: 'window_probe_echo', args: { text: '\ud800' } },
    loneLowInText: { id: 4000000012, cmd: 'plugin:log|log', args: { level: 3, message: 'window probe kept a\udc00b' } },
    reversedPair: { id: 4000000013, cmd: 'window_probe_echo', args: { text: 'x\udc00\ud800y' } },
    pair: { id: 4000000014, cmd: 'window_probe_echo', args: { text: '\ud83d\ude00' } },
    plain: { id: 4000000015, cmd: 'plugin:app|version' },
  };
  for (const call of Object.values(calls)) window.webkit.messageHandlers.korvel.postMessage(JSON.stringify(call));
  const answered = () => replies.some((reply) => reply.id === calls.plain.id);
  for (let wait = 0; wait < 50 && !answered(); wait += 1) await new Promise((resolve) => setTimeout(resolve, 100));
  // A second answer to any of them would come after the plain call's.
  await new Promise((resolve) => setTimeout(resolve, 300));
  const report = { escaped: JSON.stringify({ t: '\ud800' }) === '{"t":"\\ud800"}' };
  for (const [name, call] of Object.entries(calls)) {
    report[name] = replies.filter((reply) => reply.id === call.id).map(({ ok, value }) => ({ ok, value }));
  }
  const unsettled = new Promise((resolve) => setTimeout(() => resolve('unsettled'), 5000));
  report.invoked = await Promise.race([settle(invoke('window_probe_echo', { text: 'b\udbff' })), unsettled]);
  return report;
}

// The save dialog as the key-file flow opens it; the test driver answers the dialogs.
async function probeSaveDialog() {
  const desktop = await invoke('plugin:path|resolve_directory', { directory: 18 });
  const options = (name) => ({
    options: {
      title: 'Save trustee-key file',
      defaultPath: `${desktop}/${name}`,
      filters: [{ name: 'Extensions', extensions: ['trustee-key'] }],
    },
  });
  const report = { stage: 'dialog', desktop };
  report.newName = await settle(invoke('plugin:dialog|save', options('new')));
  report.declinedReplace = await settle(invoke('plugin:dialog|save', options('existing')));
  report.acceptedReplace = await settle(invoke('plugin:dialog|save', options('existing')));
  await invoke('window_probe_report', { report: JSON.stringify(report) });
}

probe().catch((error) => invoke('window_probe_report', { report: JSON.stringify({ stage: 'bridge', failure: String(error) }) }));
