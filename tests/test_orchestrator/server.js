// Starts and stops the test orchestrator (server.rb: Action Cable under puma) for a test, and
// speaks its loopback control interface. Used by the front end's channel tests and by the
// browser and window tests.
//
//   const orchestrator = await startTestOrchestrator({ origins: ['http://127.0.0.1:5173'] });
//   const trustee = await orchestrator.addTrustee({ orchestratorId: 17 });
//   await orchestrator.transmit('TrusteeChannel', trustee.cableToken, { type: 'mix', ... });
//   await orchestrator.waitFor((log) => log.frames.length > 0);
//   await orchestrator.stop();

import { spawn } from 'node:child_process';
import { appendFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { holdPort } from '../tools/held_port.js';

const SERVER_SCRIPT = join(dirname(fileURLToPath(import.meta.url)), 'server.rb');
const START_LIMIT_MS = 20000;
const STOP_LIMIT_MS = 5000;

const running = new Set();
process.once('exit', () => {
  for (const child of running) child.kill('SIGKILL');
});

function launch(port, stateFile, { origins, beatIntervalSeconds, openDelaySeconds, logFile }) {
  const args = [SERVER_SCRIPT, '--port', String(port), '--shared-port', '--state', stateFile];
  for (const origin of origins) args.push('--origin', origin);
  if (beatIntervalSeconds) args.push('--beat-interval', String(beatIntervalSeconds));
  if (openDelaySeconds) args.push('--open-delay', String(openDelaySeconds));
  const env = logFile ? { ...process.env, TEST_ORCHESTRATOR_LOG_LEVEL: process.env.TEST_ORCHESTRATOR_LOG_LEVEL ?? 'info' } : process.env;
  const child = spawn('ruby', args, { stdio: ['ignore', 'pipe', 'pipe'], env });
  running.add(child);
  child.once('exit', (code, signal) => {
    running.delete(child);
    if (logFile) appendFileSync(logFile, `${new Date().toISOString()} the server ended (${signal ?? `status ${code}`})\n`);
  });
  if (logFile) appendFileSync(logFile, `${new Date().toISOString()} the server starts on port ${port}\n`);

  let stderr = '';
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
    if (logFile) appendFileSync(logFile, chunk);
    if (process.env.TEST_ORCHESTRATOR_LOG) process.stderr.write(chunk);
  });

  return new Promise((resolve, reject) => {
    let stdout = '';
    const fail = (why) => {
      clearTimeout(timer);
      child.kill('SIGKILL');
      reject(new Error(`The test orchestrator did not start: ${why}\n${stderr}`));
    };
    const timer = setTimeout(() => fail('no ready line in time'), START_LIMIT_MS);
    const failOnExit = (code) => fail(`it exited with ${code}`);
    child.once('exit', failOnExit);
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const line = stdout.split('\n').find((l) => l.startsWith('{'));
      if (!line) return;
      clearTimeout(timer);
      child.off('exit', failOnExit);
      resolve({ child, port: JSON.parse(line).port });
    });
  });
}

function terminate(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), STOP_LIMIT_MS);
    child.once('exit', () => {
      clearTimeout(timer);
      resolve();
    });
    child.kill('SIGTERM');
  });
}

export class TestOrchestrator {
  #child = null;
  #stateDir;
  #options;
  // Held from the first start to close(): while the server is stopped, connections to it are
  // refused and no other process can take its port, so it starts again on the same one.
  #held = null;

  constructor(options) {
    this.#options = options;
    this.#stateDir = mkdtempSync(join(tmpdir(), 'test-orchestrator-'));
  }

  get port() {
    return this.#held?.port ?? 0;
  }

  // The orchestrator's address, as an invitation carries it.
  get url() {
    return `http://127.0.0.1:${this.port}`;
  }

  get running() {
    return this.#child !== null;
  }

  // Starts the server (again, after stop(): the same port and the same known trustees).
  async start() {
    if (this.#child) return;
    this.#held ??= await holdPort({ shared: true });
    const { child, port } = await launch(this.port, join(this.#stateDir, 'state.json'), this.#options);
    this.#child = child;
    if (port !== this.port) throw new Error(`The test orchestrator listens on ${port}, not on its port ${this.port}`);
  }

  // Stops the server; the client sockets are closed.
  async stop() {
    const child = this.#child;
    this.#child = null;
    if (child) await terminate(child);
  }

  async restart() {
    await this.stop();
    await this.start();
  }

  // Stops the server for good and removes its state.
  async close() {
    await this.stop();
    await this.#held?.release();
    this.#held = null;
    rmSync(this.#stateDir, { recursive: true, force: true });
  }

  async #control(method, path, body) {
    const response = await fetch(`${this.url}/_control/${path}`, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`control ${path}: ${response.status} ${JSON.stringify(answer)}`);
    return answer;
  }

  // A trustee whose channel token the cable endpoint accepts. Members left out are made up.
  // Resolves with {cableToken, orchestratorId, uuid, name, email}.
  addTrustee(record = {}) {
    return this.#control('POST', 'trustees', record);
  }

  // The answer of the next registration request instead of a new trustee:
  // {status, headers, json} or {status, headers, body} (a text sent as it stands).
  queueRegistrationAnswer(answer) {
    return this.#control('POST', 'registration_answer', answer);
  }

  // The state of the "full_update" that follows a ceremony-channel subscription.
  setFullState(cableToken, state) {
    return this.#control('POST', 'full_state', { cableToken, state });
  }

  // Sends `message` to every confirmed subscription of `channel` ("TrusteeChannel" or
  // "CeremonyChannel") on connections with the channel token; written to the sockets by the
  // time the call resolves, so messages sent one after another arrive in that order.
  transmit(channel, cableToken, message) {
    return this.#control('POST', 'transmit', { channel, cableToken, message });
  }

  // The same for a message given as its JSON text, written into the frame as it stands: for
  // messages that nest deeper than JSON.stringify or the server's encoder can go.
  transmitText(channel, cableToken, messageText) {
    return this.#control('POST', 'transmit', { channel, cableToken, messageText });
  }

  // A WebSocket frame of any text, written as it stands to the connections of the token that
  // have the channel confirmed: a frame that is no Action Cable message at all.
  transmitFrame(channel, cableToken, frameText) {
    return this.#control('POST', 'transmit', { channel, cableToken, frameText });
  }

  // Everything the clients sent since the start or clearLog():
  //   requests: registration requests {method, path, query, headers, body}, each in the log
  //     before its answer is sent
  //   connections: cable connection attempts {token, accepted, path, query, origin, protocol},
  //     each in the log before the client's socket opens (its welcome and its subscriptions'
  //     confirmations come later)
  //   frames: WebSocket messages {token, data} as the raw text received, in the log once the
  //     server has read them: wait for them with waitFor()
  log() {
    return this.#control('GET', 'log');
  }

  clearLog() {
    return this.#control('POST', 'clear_log', {});
  }

  // The actions received (frames with the command "message"), decoded: {token, identifier, data}.
  async actions() {
    const { frames } = await this.log();
    return frames
      .map((frame) => ({ token: frame.token, frame: JSON.parse(frame.data) }))
      .filter(({ frame }) => frame.command === 'message')
      .map(({ token, frame }) => ({ token, identifier: JSON.parse(frame.identifier), data: JSON.parse(frame.data) }));
  }

  // Resolves with the log once `predicate(log)` holds; polls the control interface.
  async waitFor(predicate, { limitMs = 10000 } = {}) {
    const deadline = Date.now() + limitMs;
    for (;;) {
      const log = await this.log();
      if (predicate(log)) return log;
      if (Date.now() > deadline) throw new Error('The awaited orchestrator log never came');
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }
}

// Starts a test orchestrator on a free loopback port. `origins`: page origins besides the
// application's own ("korvel://localhost") that may register and connect. `beatIntervalSeconds`:
// the server's ping interval (Action Cable's is 3 s), for tests that shorten the client's stale
// threshold. `openDelaySeconds`: how much later than at once the server takes up an opened
// connection (its welcome, then its subscriptions), as on a loaded machine. `logFile`: where the
// server's log goes, at the level "info" unless TEST_ORCHESTRATOR_LOG_LEVEL says another (every
// start and end, connection, subscription, frame received and message sent, with its time).
export async function startTestOrchestrator({ origins = [], beatIntervalSeconds, openDelaySeconds, logFile } = {}) {
  const orchestrator = new TestOrchestrator({ origins, beatIntervalSeconds, openDelaySeconds, logFile });
  await orchestrator.start();
  return orchestrator;
}
