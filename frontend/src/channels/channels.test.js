// @vitest-environment jsdom
import { execFileSync } from 'node:child_process';
import { stat } from 'node:fs';
import { connect, createServer } from 'node:net';
import { createPinia, setActivePinia } from 'pinia';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { useErrorStore } from '../stores/error.js';
import { CeremonyChannel } from './ceremony_channel.js';
import { disconnectConsumer, getConsumerFor } from './consumers.js';
import { cableUrl, registrationUrl } from './orchestrator_address.js';
import { startCableTestOrchestrator } from './testing/node_cable.js';
import { TrusteeChannel } from './trustee_channel.js';

const until = (check) => vi.waitFor(check, { timeout: 15000, interval: 20 });
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const connectionAlerts = () => useErrorStore().errors.filter((alert) => alert.type === 'connection');

function recordingHandlers() {
  const seen = { received: [], connected: 0, disconnected: 0, rejected: 0 };
  return {
    seen,
    handlers: {
      received: (message) => seen.received.push(message),
      connected: () => { seen.connected += 1; },
      disconnected: () => { seen.disconnected += 1; },
      rejected: () => { seen.rejected += 1; },
    },
  };
}

// The client sends a subscription again when its confirmation is slow to come; the server
// ignores the repetition, and so do these tests.
const distinct = (frames) => [...new Set(frames.map((frame) => frame.data))];

// A way to the test orchestrator through a port of the test's own, which the test can cut: while
// cut, every connection through it ends at once, as with a stopped server. Stopping the server
// instead would let its port go, and another process could take it before the server is back.
// It can also silence the connections it carries: they stay open, and nothing the server sends
// on them arrives (a connection lost on the way without a close).
async function cuttableWayTo(orchestrator) {
  const sockets = new Set();
  const silenced = new Set();
  let isCut = false;
  const server = createServer((client) => {
    if (isCut) {
      client.destroy();
      return;
    }
    const upstream = connect(orchestrator.port, '127.0.0.1');
    for (const [from, to] of [[client, upstream], [upstream, client]]) {
      sockets.add(from);
      from.on('data', (chunk) => {
        if (!silenced.has(from)) to.write(chunk);
      });
      from.on('error', () => to.destroy());
      from.on('close', () => {
        sockets.delete(from);
        silenced.delete(from);
        to.destroy();
      });
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    cut() {
      isCut = true;
      for (const socket of sockets) socket.destroy();
    },
    restore() {
      isCut = false;
    },
    // What the server sends on the connections open now no longer arrives; later ones carry on.
    silence() {
      for (const socket of sockets) if (socket.remotePort === orchestrator.port) silenced.add(socket);
    },
    close() {
      this.cut();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

// Holds the page for `ms` (a busy machine: its process gets no turns), while `meanwhile()` runs in
// another process, and then lets `next()` run at the page's next turn. The hold ends in a turn
// that handles input, as one in a browser does, so the page's overdue timers come before the
// frames that came meanwhile.
function holdThePage(ms, meanwhile, next) {
  return new Promise((resolve, reject) => {
    stat('.', () => {
      const end = Date.now() + ms;
      try {
        meanwhile();
      } catch (error) {
        reject(error);
        return;
      }
      const hold = new Int32Array(new SharedArrayBuffer(4));
      while (Date.now() < end) Atomics.wait(hold, 0, 0, end - Date.now());
      setTimeout(() => resolve(next()), 0);
    });
  });
}

// What the test orchestrator's `transmit` does, from a process of its own: this one may be held.
function transmitFromAnotherProcess(orchestrator, channel, cableToken, message) {
  const script = `fetch(process.argv[1], { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: process.argv[2] })
    .then((response) => process.exit(response.ok ? 0 : 1), () => process.exit(2));`;
  execFileSync(process.execPath, ['-e', script, `${orchestrator.url}/_control/transmit`, JSON.stringify({ channel, cableToken, message })]);
}

const subscribeFrame = (identifier) => JSON.stringify({ command: 'subscribe', identifier: JSON.stringify(identifier) });

describe('orchestrator URLs', () => {
  it.each([
    ['http://127.0.0.1:3000', 'T', 'http://127.0.0.1:3000/cable?token=T'],
    ['https://orchestrator.example/e2e/register', 'T', 'https://orchestrator.example/cable?token=T'],
    ['https://o.example/a/b?x=1&token=old#frag', 'a b&c', 'https://o.example/cable?x=1&token=a+b%26c'],
    ['http://localhost:8080/path', 'T', 'http://localhost:8080/cable?token=T'],
    ['http://[::1]:9/', 'T', 'http://[::1]:9/cable?token=T'],
  ])('cable URL of %s', (authority, token, expected) => {
    expect(cableUrl(authority, token)).toBe(expected);
  });

  it.each([
    ['https://o.example:8443/some/path?q=1#f', 'https://o.example:8443/e2e/register'],
    ['http://127.0.0.1:4000', 'http://127.0.0.1:4000/e2e/register'],
  ])('registration URL of %s', (address, expected) => {
    expect(registrationUrl(address)).toBe(expected);
  });

  it.each([
    [undefined, /Invalid URL/],
    ['', /Invalid URL/],
    ['orchestrator.example/e2e', /Invalid URL/],
    ['http://orchestrator.example', /must be an https URL/],
    ['ftp://o.example', /must be an https URL/],
    ['https://user:secret@o.example', /user name or password/],
    ['https://user@o.example', /user name or password/],
  ])('refuses the address %s', (address, message) => {
    let thrown;
    try {
      registrationUrl(address);
    } catch (error) {
      thrown = error;
    }
    expect(thrown?.message).toMatch(message);
    expect(thrown.message).not.toContain('secret');
    expect(() => cableUrl(address, 'T')).toThrow(message);
  });

  it('a consumer opens ws for http', () => {
    const consumer = getConsumerFor('http://127.0.0.1:1/e2e/register', 'url-check');
    expect(consumer.url).toBe('ws://127.0.0.1:1/cable?token=url-check');
    disconnectConsumer('http://127.0.0.1:1/e2e/register', 'url-check');
  });
});

describe('channels against the test orchestrator', { timeout: 30000 }, () => {
  let orchestrator;
  let native;
  const opened = [];

  beforeAll(async () => {
    orchestrator = await startCableTestOrchestrator();
  });

  afterAll(async () => {
    await orchestrator?.close();
  });

  beforeEach(async () => {
    setActivePinia(createPinia());
    native = installNativeStub();
    await orchestrator.clearLog();
  });

  const ways = [];

  afterEach(async () => {
    for (const [authority, token] of opened.splice(0)) disconnectConsumer(authority, token);
    await Promise.all(ways.splice(0).map((way) => way.close()));
    native.uninstall();
  });

  async function cuttableWay() {
    const way = await cuttableWayTo(orchestrator);
    ways.push(way);
    return way;
  }

  async function trusteeWithChannels({ orchestratorId = 17, authorityPath = '/e2e/register', base = orchestrator.url } = {}) {
    const trustee = await orchestrator.addTrustee({ orchestratorId });
    const authority = `${base}${authorityPath}`;
    opened.push([authority, trustee.cableToken]);
    return { trustee, authority };
  }

  it('subscribes both channels over one WebSocket with the exact identifiers', async () => {
    const { trustee, authority } = await trusteeWithChannels();
    const trusteeSide = recordingHandlers();
    const ceremonySide = recordingHandlers();
    const fullState = { orchestrator: { id: 17, workflowState: 'sign_up' }, trustees: [], election: {}, votingRounds: [], votingRoundReports: [], contests: [] };
    await orchestrator.setFullState(trustee.cableToken, fullState);

    new TrusteeChannel(authority, trustee.cableToken, trusteeSide.handlers);
    new CeremonyChannel(authority, trustee.cableToken, 17, ceremonySide.handlers);
    await until(() => expect([trusteeSide.seen.connected, ceremonySide.seen.connected]).toEqual([1, 1]));
    await until(() => expect(ceremonySide.seen.received).toEqual([{ type: 'full_update', state: fullState }]));

    const log = await orchestrator.log();
    expect(log.connections).toEqual([{
      token: trustee.cableToken,
      accepted: true,
      path: '/cable',
      query: `token=${trustee.cableToken}`,
      origin: 'korvel://localhost',
      protocol: 'actioncable-v1-json',
    }]);
    expect(distinct(log.frames)).toEqual([
      subscribeFrame({ channel: 'TrusteeChannel' }),
      subscribeFrame({ channel: 'CeremonyChannel', orchestrator_id: 17 }),
    ]);
    expect(connectionAlerts()).toEqual([]);
  });

  it('gives two channel tokens of one address two consumers and two WebSockets', async () => {
    const first = await trusteeWithChannels({ orchestratorId: 1 });
    const second = await trusteeWithChannels({ orchestratorId: 2 });
    expect(getConsumerFor(first.authority, first.trustee.cableToken))
      .not.toBe(getConsumerFor(second.authority, second.trustee.cableToken));
    const sides = [recordingHandlers(), recordingHandlers()];
    new TrusteeChannel(first.authority, first.trustee.cableToken, sides[0].handlers);
    new TrusteeChannel(second.authority, second.trustee.cableToken, sides[1].handlers);
    await until(() => expect(sides.map((side) => side.seen.connected)).toEqual([1, 1]));
    const { connections } = await orchestrator.log();
    expect(connections.map((connection) => connection.token).sort())
      .toEqual([first.trustee.cableToken, second.trustee.cableToken].sort());
  });

  it('refuses the ceremony channel of another orchestrator id without a connection alert', async () => {
    const { trustee, authority } = await trusteeWithChannels({ orchestratorId: 17 });
    const trusteeSide = recordingHandlers();
    const ceremonySide = recordingHandlers();
    new TrusteeChannel(authority, trustee.cableToken, trusteeSide.handlers);
    new CeremonyChannel(authority, trustee.cableToken, 18, ceremonySide.handlers);
    await until(() => expect(ceremonySide.seen.rejected).toBe(1));
    await until(() => expect(trusteeSide.seen.connected).toBe(1));
    expect(ceremonySide.seen.connected).toBe(0);
    expect(connectionAlerts()).toEqual([]);
  });

  it('writes the identifier without an orchestrator id as the channel alone', async () => {
    const { trustee, authority } = await trusteeWithChannels();
    const ceremonySide = recordingHandlers();
    new CeremonyChannel(authority, trustee.cableToken, undefined, ceremonySide.handlers);
    await until(() => expect(ceremonySide.seen.rejected).toBe(1));
    const { frames } = await orchestrator.log();
    expect(distinct(frames)).toEqual([subscribeFrame({ channel: 'CeremonyChannel' })]);
  });

  it('sends every action with its exact payload', async () => {
    const { trustee, authority } = await trusteeWithChannels();
    const trusteeSide = recordingHandlers();
    const ceremonySide = recordingHandlers();
    const channel = new TrusteeChannel(authority, trustee.cableToken, trusteeSide.handlers);
    const ceremony = new CeremonyChannel(authority, trustee.cableToken, 17, ceremonySide.handlers);
    await until(() => expect([trusteeSide.seen.connected, ceremonySide.seen.connected]).toEqual([1, 1]));
    vi.spyOn(console, 'debug').mockImplementation(() => {});
    vi.spyOn(console, 'table').mockImplementation(() => {});

    const coefficients = [{ degree: 1, coefficient: '02ab' }, { degree: 2, coefficient: '03cd' }];
    channel.submitCoefficients(coefficients);
    channel.submitPartialSecrets([{ fromTrusteeUUID: 'a-1', toTrusteeUUID: 'b-2', cryptogram: '{"iv":"x"}' }]);
    channel.submitValidationResult(false);
    channel.confirmStartMixing(7);
    channel.reportMixingProgress(7, 0.25);
    channel.submitMixingFailed(7, 'fetch_board.bad_status: 404');
    channel.confirmStartDecrypting(8);
    channel.reportDecryptingProgress(8, 1);
    channel.submitDecryptionFailed(8, 'Decryption failed in an unexpected way');
    channel.submitMixing(7, '[[]]', 'proof', 'r,s');
    channel.submitDecryption(8, '[[]]', 'proof', 'r,s');
    ceremony.fetchStatus();

    const trusteeId = JSON.stringify({ channel: 'TrusteeChannel' });
    const expected = [
      '{"publicCoefficients":[{"degree":1,"coefficient":"02ab"},{"degree":2,"coefficient":"03cd"}],"action":"submit_coefficients"}',
      '{"partialSecrets":[{"fromTrusteeId":"a-1","toTrusteeId":"b-2","cryptogram":"{\\"iv\\":\\"x\\"}"}],"action":"submit_partial_secrets"}',
      '{"validationResult":false,"action":"submit_validation_result"}',
      '{"id":7,"action":"confirm_start_mixing"}',
      '{"id":7,"progress":0.25,"action":"report_mixing_progress"}',
      '{"id":7,"error":"fetch_board.bad_status: 404","action":"submit_mixing_failed"}',
      '{"id":8,"action":"confirm_start_decrypting"}',
      '{"id":8,"progress":1,"action":"report_decrypting_progress"}',
      '{"id":8,"error":"Decryption failed in an unexpected way","action":"submit_decryption_failed"}',
      '{"id":7,"mixedBoard":"[[]]","proof":"proof","signature":"r,s","action":"submit_mixing"}',
      '{"id":8,"decryptions":"[[]]","proof":"proof","signature":"r,s","action":"submit_decryption"}',
    ].map((data) => JSON.stringify({ command: 'message', identifier: trusteeId, data }));
    expected.push(JSON.stringify({
      command: 'message',
      identifier: JSON.stringify({ channel: 'CeremonyChannel', orchestrator_id: 17 }),
      data: '{"action":"status"}',
    }));

    const isAction = (frame) => JSON.parse(frame.data).command === 'message';
    const log = await orchestrator.waitFor(({ frames }) => frames.filter(isAction).length >= expected.length);
    expect(log.frames.filter(isAction).map((frame) => frame.data)).toEqual(expected);
  });

  it('hands every received message of either channel to its handler', async () => {
    const { trustee, authority } = await trusteeWithChannels();
    const trusteeSide = recordingHandlers();
    const ceremonySide = recordingHandlers();
    new TrusteeChannel(authority, trustee.cableToken, trusteeSide.handlers);
    new CeremonyChannel(authority, trustee.cableToken, 17, ceremonySide.handlers);
    await until(() => expect([trusteeSide.seen.connected, ceremonySide.seen.connected]).toEqual([1, 1]));
    await until(() => expect(ceremonySide.seen.received).toHaveLength(1));

    const trusteeMessages = [
      { type: 'mix', package: { id: 3, token: 't', cryptogramsUrl: 'https://b.example/board' } },
      { type: 'decrypt', package: { id: 4, token: 't', cryptogramsUrl: 'https://b.example/board' } },
      { type: 'generate_polynomial', threshold: 2 },
      { type: 'generate_partial_secrets', trusteeCredentials: [{ id: 'u', publicKey: '02aa', coefficients: [{ degree: 1, coefficient: '02bb' }] }] },
      { type: 'validate_partial_secrets', partialSecrets: [{ fromTrusteeId: 'u', toTrusteeId: 'v', cryptogram: '{}' }] },
      { type: 'something_new' },
    ];
    const ceremonyMessages = [
      { type: 'create_item', path: { type: 'trustee', id: 'u' }, item: { uuid: 'u' } },
      { type: 'update_item', path: { type: 'orchestrator', id: 17 }, changes: { workflowState: 'sign_up' } },
      { type: 'delete_item', path: { type: 'contest', id: 2 } },
    ];
    for (const message of trusteeMessages) await orchestrator.transmit('TrusteeChannel', trustee.cableToken, message);
    for (const message of ceremonyMessages) await orchestrator.transmit('CeremonyChannel', trustee.cableToken, message);

    await until(() => expect(trusteeSide.seen.received).toEqual(trusteeMessages));
    await until(() => expect(ceremonySide.seen.received.slice(1)).toEqual(ceremonyMessages));
  });

  it('drops frames that are no Action Cable message and goes on with the next ones', async () => {
    const { trustee, authority } = await trusteeWithChannels();
    const ceremonySide = recordingHandlers();
    new CeremonyChannel(authority, trustee.cableToken, 17, ceremonySide.handlers);
    await until(() => expect(ceremonySide.seen.received).toHaveLength(1));
    const thrown = [];
    const onError = (event) => thrown.push(event.error ?? event.message);
    window.addEventListener('error', onError);
    process.on('uncaughtException', onError);
    try {
      for (const frame of ['not json', 'null', '7', '"text"', '[]', '{"message":']) {
        await orchestrator.transmitFrame('CeremonyChannel', trustee.cableToken, frame);
      }
      const next = { type: 'update_item', path: { type: 'orchestrator', id: 17 }, changes: { workflowState: 'sign_up' } };
      await orchestrator.transmit('CeremonyChannel', trustee.cableToken, next);

      await until(() => expect(ceremonySide.seen.received.slice(1)).toEqual([next]));
      expect(thrown).toEqual([]);
      expect(ceremonySide.seen.disconnected).toBe(0);
      const warnings = native.callsOf('plugin:log|log').filter(({ message }) => /not an Action Cable message/.test(message));
      expect(warnings).toHaveLength(6);
    } finally {
      window.removeEventListener('error', onError);
      process.off('uncaughtException', onError);
    }
  });

  it('shows the connection alert while down, drops actions sent then, and reconnects', async () => {
    const way = await cuttableWay();
    const { trustee, authority } = await trusteeWithChannels({ base: way.url });
    const trusteeSide = recordingHandlers();
    const channel = new TrusteeChannel(authority, trustee.cableToken, trusteeSide.handlers);
    await until(() => expect(trusteeSide.seen.connected).toBe(1));

    way.cut();
    await until(() => expect(trusteeSide.seen.disconnected).toBe(1));
    expect(connectionAlerts()).toHaveLength(1);
    expect(connectionAlerts()[0]).toMatchObject({ message: 'Connection lost, trying to reconnect...', source: 'Connection issue' });
    channel.reportMixingProgress(5, 0.5);

    way.restore();
    await until(() => expect(trusteeSide.seen.connected).toBe(2));
    expect(connectionAlerts()).toEqual([]);
    channel.reportMixingProgress(5, 0.75);

    const log = await orchestrator.waitFor(({ frames }) => frames.some((frame) => frame.data.includes('report_mixing_progress')));
    const reports = log.frames.filter((frame) => frame.data.includes('report_mixing_progress'));
    expect(reports.map((frame) => JSON.parse(JSON.parse(frame.data).data).progress)).toEqual([0.75]);
  });

  // Longer than the client's stale threshold and its checks' interval, so that a check is overdue.
  it('keeps a live connection through a hold of the page: what came meanwhile and what the page sends then arrive', async () => {
    const { trustee, authority } = await trusteeWithChannels();
    const trusteeSide = recordingHandlers();
    const channel = new TrusteeChannel(authority, trustee.cableToken, trusteeSide.handlers);
    await until(() => expect(trusteeSide.seen.connected).toBe(1));
    const step = { type: 'validate_partial_secrets', partialSecrets: [] };

    await holdThePage(5000, () => transmitFromAnotherProcess(orchestrator, 'TrusteeChannel', trustee.cableToken, step),
      () => channel.submitValidationResult(true));

    await until(() => expect(trusteeSide.seen.received).toEqual([step]));
    const log = await orchestrator.waitFor(({ frames }) => frames.some((frame) => frame.data.includes('submit_validation_result')));
    expect(log.connections).toHaveLength(1);
    expect(trusteeSide.seen.disconnected).toBe(0);
    expect(connectionAlerts()).toEqual([]);
  });

  it('still reopens a connection that stays silent', async () => {
    const way = await cuttableWay();
    const { trustee, authority } = await trusteeWithChannels({ base: way.url });
    const trusteeSide = recordingHandlers();
    new TrusteeChannel(authority, trustee.cableToken, trusteeSide.handlers);
    await until(() => expect(trusteeSide.seen.connected).toBe(1));
    way.silence();
    await until(() => expect(trusteeSide.seen.disconnected).toBe(1));
    await until(() => expect(trusteeSide.seen.connected).toBe(2));
  });

  it('shows the alert for a socket not open a second after the channel was made, until confirmed', async () => {
    const way = await cuttableWay();
    const { trustee, authority } = await trusteeWithChannels({ base: way.url });
    way.cut();
    const trusteeSide = recordingHandlers();
    new TrusteeChannel(authority, trustee.cableToken, trusteeSide.handlers);
    await until(() => expect(connectionAlerts()).toHaveLength(1));

    way.restore();
    await until(() => expect(trusteeSide.seen.connected).toBe(1));
    expect(connectionAlerts()).toEqual([]);
  });

  it('treats a refused channel token as a rejection, not as an outage', async () => {
    const authority = `${orchestrator.url}/e2e/register`;
    opened.push([authority, 'unknown-token']);
    const trusteeSide = recordingHandlers();
    const ceremonySide = recordingHandlers();
    new TrusteeChannel(authority, 'unknown-token', trusteeSide.handlers);
    new CeremonyChannel(authority, 'unknown-token', 17, ceremonySide.handlers);
    await until(() => expect([trusteeSide.seen.rejected, ceremonySide.seen.rejected]).toEqual([1, 1]));
    // Past the one-second check, and long enough for the client to have tried again.
    await sleep(1500);
    expect(connectionAlerts()).toEqual([]);
    expect(trusteeSide.seen.disconnected).toBe(0);
    const { connections } = await orchestrator.log();
    expect(connections).toEqual([expect.objectContaining({ token: 'unknown-token', accepted: false })]);
  });

  it('closes the connection for good on disconnect and opens a new one afterwards', async () => {
    const { trustee, authority } = await trusteeWithChannels();
    const first = recordingHandlers();
    const channel = new TrusteeChannel(authority, trustee.cableToken, first.handlers);
    await until(() => expect(first.seen.connected).toBe(1));
    const consumer = getConsumerFor(authority, trustee.cableToken);

    channel.unsubscribe();
    disconnectConsumer(authority, trustee.cableToken);
    await until(() => expect(consumer.connection.isState('closed')).toBe(true));
    expect(getConsumerFor(authority, trustee.cableToken)).not.toBe(consumer);

    const second = recordingHandlers();
    new TrusteeChannel(authority, trustee.cableToken, second.handlers);
    await until(() => expect(second.seen.connected).toBe(1));
    const { connections } = await orchestrator.log();
    expect(connections).toHaveLength(2);
    expect(first.seen.disconnected).toBe(0);
  });

  // A test that has seen the client's socket open reads the connection from the log, however
  // late the server gets to its welcome and subscriptions on a loaded machine.
  it('finds a connection in the log once the socket is open, before the server has taken it up', async () => {
    // Within the client's stale threshold: a longer wait would make it connect again.
    const slow = await startCableTestOrchestrator({ openDelaySeconds: 1 });
    try {
      const trustee = await slow.addTrustee({ orchestratorId: 17 });
      const authority = `${slow.url}/e2e/register`;
      opened.push([authority, trustee.cableToken]);
      const side = recordingHandlers();
      const channel = new TrusteeChannel(authority, trustee.cableToken, side.handlers);
      await until(() => expect(channel.connected).toBe(true));
      expect((await slow.log()).connections).toContainEqual(expect.objectContaining({ token: trustee.cableToken, accepted: true }));
      await until(() => expect(side.seen.connected).toBe(1));
    } finally {
      await slow.close();
    }
  });

  it('closes a socket that is still connecting', async () => {
    const { trustee, authority } = await trusteeWithChannels();
    const side = recordingHandlers();
    const channel = new TrusteeChannel(authority, trustee.cableToken, side.handlers);
    const consumer = getConsumerFor(authority, trustee.cableToken);
    expect(consumer.connection.isState('connecting')).toBe(true);
    const socket = consumer.connection.webSocket;
    channel.unsubscribe();
    disconnectConsumer(authority, trustee.cableToken);
    await until(() => expect(socket.readyState).toBe(socket.CLOSED));
    await sleep(1200);
    expect(side.seen.connected).toBe(0);
    expect(connectionAlerts()).toEqual([]);
  });
});
