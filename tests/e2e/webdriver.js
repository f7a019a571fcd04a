// A small W3C WebDriver client for WebKitGTK's driver (WebKitWebDriver): a session starts the
// application (with "--automation" and an inspector server), the driver connects to that
// server, and the session drives the window's web view.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, readlinkSync } from 'node:fs';

export const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const PORT_ATTEMPTS = 5;
const COMMAND_LIMIT_MS = 60000;

// A port to hand the driver, which binds it itself. None can be known to stay free until it
// does, so the port is drawn at random outside the range the system hands out for port 0
// (where the servers of other tests land), and Driver.start checks whom it got.
function portToTry() {
  const [low, high] = readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/).map(Number);
  const outside = [[1024, low - 1], [high + 1, 65535]].filter(([from, to]) => from <= to);
  const count = outside.reduce((sum, [from, to]) => sum + to - from + 1, 0);
  let pick = Math.floor(Math.random() * count);
  for (const [from, to] of outside) {
    if (pick <= to - from) return from + pick;
    pick -= to - from + 1;
  }
  throw new Error('no port outside the ephemeral range');
}

// The inodes of the sockets listening on 127.0.0.1:`port`.
function loopbackListeners(port) {
  const local = `0100007F:${port.toString(16).toUpperCase().padStart(4, '0')}`;
  return new Set(readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)
    .map((line) => line.trim().split(/\s+/))
    .filter((fields) => fields[1] === local && fields[3] === '0A')
    .map((fields) => fields[9]));
}

// Whether process `pid` holds a socket listening on 127.0.0.1:`port`.
function listensOn(pid, port) {
  const listeners = loopbackListeners(port);
  if (listeners.size === 0) return false;
  let fds;
  try {
    fds = readdirSync(`/proc/${pid}/fd`);
  } catch {
    return false;
  }
  return fds.some((fd) => {
    try {
      return listeners.has(readlinkSync(`/proc/${pid}/fd/${fd}`).match(/^socket:\[(\d+)\]$/)?.[1]);
    } catch {
      return false;
    }
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The limit of a wait for something that must come: against a hang only. Beside other CI runs a
// window, a screen or a page has been seen to take a minute for what takes a second alone.
export const HANG_LIMIT_MS = 180000;

// Resolves with the value once `probe()` gives a truthy one; throws with `what` at the limit.
export async function until(what, probe, { limitMs = HANG_LIMIT_MS, intervalMs = 100 } = {}) {
  const deadline = Date.now() + limitMs;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`Timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ''}`);
    }
    await sleep(intervalMs);
  }
}

export class WebDriverError extends Error {
  constructor(status, value) {
    super(`${value?.error ?? status}: ${value?.message ?? ''}`);
    this.code = value?.error;
  }
}

export class Driver {
  #child;
  #env;
  #stderr = '';
  #applications = new Set();
  // How long each session took from the application's start to the driver's page, in ms.
  startTimes = [];

  constructor(child, port, env) {
    this.#child = child;
    this.#env = env;
    this.url = `http://127.0.0.1:${port}`;
  }

  // The driver is told its port. It is taken as started once the driver itself listens there
  // (not merely once something answers there); a port it could not bind (it exits at once)
  // is given up for another.
  static async start({ executable = 'WebKitWebDriver', env }) {
    const refused = [];
    for (let attempt = 1; attempt <= PORT_ATTEMPTS; attempt++) {
      const port = portToTry();
      const child = spawn(executable, [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
      const driver = new Driver(child, port, env);
      child.stderr.on('data', (chunk) => { driver.#stderr += chunk; });
      child.stdout.on('data', () => {});
      child.once('error', (error) => { driver.#stderr += error.message; });
      const closed = new Promise((resolve) => child.once('close', resolve));
      const exited = () => child.exitCode !== null || child.signalCode !== null;
      try {
        const state = await until(`the WebDriver to listen on port ${port}`,
          () => (exited() && 'exited') || (listensOn(child.pid, port) && 'listening'),
          { intervalMs: 50 });
        if (state === 'listening') {
          await until('the WebDriver to answer', async () => (await fetch(`${driver.url}/status`)).ok);
          return driver;
        }
      } catch (error) {
        await driver.stop();
        throw new Error(`${error.message}\n${driver.stderr}`);
      }
      await closed;
      refused.push(`port ${port}: ${driver.stderr.trim()}`);
    }
    throw new Error(`The WebDriver did not start: ${refused.join('; ')}`);
  }

  get stderr() {
    return this.#stderr;
  }

  // Every command is bounded: a driver that never answers fails the step instead of the run.
  async request(method, path, body, { limitMs = COMMAND_LIMIT_MS } = {}) {
    const response = await fetch(`${this.url}${path}`, {
      method,
      signal: AbortSignal.timeout(limitMs),
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new WebDriverError(response.status, answer.value);
    return answer.value;
  }

  // A session on the application, started here with "--automation" (which lets it be driven;
  // it reads no other argument) and its inspector server on a port of our choosing. Left to
  // the driver, the application would be told a port the driver found free and let go, which
  // another process can take first; so the driver is sent to the inspector only once the
  // application itself listens there, and an application that could not bind it is started
  // again on another port. It runs with the driver's environment, as the driver would start it.
  // Its start is waited for as long as anything that must come: beside other CI runs it has
  // taken 37 s to listen where it takes one alone. An application that ends before it listens
  // is no busy port: that fails at once, with what it printed.
  async newSession(binary) {
    const refused = [];
    for (let attempt = 1; attempt <= PORT_ATTEMPTS; attempt++) {
      const port = portToTry();
      const application = spawn(binary, ['--automation'], {
        env: { ...this.#env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${port}`, GTK_OVERLAY_SCROLLING: '1' },
        stdio: ['ignore', 'pipe', 'pipe'],
      });
      this.#applications.add(application);
      application.once('exit', () => this.#applications.delete(application));
      let stderr = '';
      application.stderr.on('data', (chunk) => { stderr += chunk; this.#stderr += chunk; });
      application.stdout.on('data', () => {});
      application.once('error', (error) => { stderr += error.message; });
      const started = Date.now();
      const state = await until(`the application's inspector to listen on port ${port}`,
        () => inspectorState(application, port, stderr), { intervalMs: 50 }).catch((error) => error);
      if (state === 'listening') {
        try {
          // The driver then connects to the inspector and opens the page: as slow as the start.
          const value = await this.request('POST', '/session', {
            capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { targetAddress: `127.0.0.1:${port}` } } },
          }, { limitMs: HANG_LIMIT_MS });
          this.startTimes.push(Date.now() - started);
          return new Session(this, value.sessionId, application);
        } catch (error) {
          await endApplication(application);
          throw error;
        }
      }
      const { exitCode, signalCode } = application;
      await endApplication(application);
      if (state instanceof Error) throw new Error(`${state.message}\n${stderr}`);
      if (state === 'exited') {
        throw new Error(`The application ended (${signalCode ?? `status ${exitCode}`}) before its inspector listened:\n${stderr}`);
      }
      refused.push(`port ${port}: ${stderr.trim().split('\n').at(-1)}`);
    }
    throw new Error(`The application's inspector did not start: ${refused.join('; ')}`);
  }

  // Stops the applications of the sessions, the driver, and whatever it started.
  async stop() {
    for (const application of [...this.#applications]) await endApplication(application);
    const child = this.#child;
    if (child.exitCode !== null || child.signalCode !== null) return;
    await endChildren(child.pid);
    await endProcess(child);
  }
}

// Where an application's inspector stands: 'exited', 'unbound' (its port was taken),
// 'listening', or null while it starts.
function inspectorState(application, port, stderr) {
  if (application.exitCode !== null || application.signalCode !== null) return 'exited';
  if (stderr.includes('Failed to start remote inspector server')) return 'unbound';
  return listensOn(application.pid, port) ? 'listening' : null;
}

async function endProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
  await ended;
  clearTimeout(timer);
}

// The application, then the web processes it started, which end with it.
async function endApplication(application) {
  if (application.exitCode !== null || application.signalCode !== null) return;
  const helpers = childrenOf(application.pid);
  await endProcess(application);
  try {
    await until('the web processes to end', () => helpers.every((pid) => !alive(pid)), { limitMs: 5000 });
  } catch {
    for (const pid of helpers.filter(alive)) signal(pid, 'SIGKILL');
  }
}

function childrenOf(pid) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid) found.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return found;
}

// The kernel keeps the first 15 bytes of a command's name.
const WEB_PROCESS_COMMAND = 'WebKitWebProcess'.slice(0, 15);

function commandOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return null;
  }
}

function alive(pid) {
  try {
    return !readFileSync(`/proc/${pid}/stat`, 'utf8').includes(') Z ');
  } catch {
    return false;
  }
}

function signal(pid, name) {
  try {
    process.kill(pid, name);
  } catch {
    // already gone
  }
}

async function endChildren(pid) {
  const children = childrenOf(pid);
  for (const child of children) signal(child, 'SIGTERM');
  try {
    await until('the application to end', () => children.every((child) => !alive(child)), { limitMs: 5000 });
  } catch {
    for (const child of children.filter(alive)) signal(child, 'SIGKILL');
  }
}

export class Session {
  #application;

  constructor(driver, id, application) {
    this.driver = driver;
    this.id = id;
    this.#application = application;
  }

  command(method, path, body) {
    return this.driver.request(method, `/session/${this.id}${path}`, body);
  }

  // The first element matching `selector` now, or null.
  async find(selector) {
    try {
      const value = await this.command('POST', '/element', { using: 'css selector', value: selector });
      return value[ELEMENT];
    } catch (error) {
      if (error.code === 'no such element') return null;
      throw error;
    }
  }

  async findAll(selector) {
    const values = await this.command('POST', '/elements', { using: 'css selector', value: selector });
    return values.map((value) => value[ELEMENT]);
  }

  // Waits for an element that matches `selector` and is shown (and enabled, when asked).
  async waitFor(selector, { limitMs = HANG_LIMIT_MS, enabled = false } = {}) {
    return until(`the element ${selector}`, async () => {
      const element = await this.find(selector);
      if (!element) return null;
      if (!(await this.command('GET', `/element/${element}/displayed`))) return null;
      if (enabled && !(await this.command('GET', `/element/${element}/enabled`))) return null;
      return element;
    }, { limitMs });
  }

  // A click that another element intercepts (a layer on its way out, a toast) is tried again
  // until that element has gone.
  async click(selector, { limitMs = HANG_LIMIT_MS, ...options } = {}) {
    await until(`a click on ${selector}`, async () => {
      const element = await this.waitFor(selector, { enabled: true, limitMs, ...options });
      try {
        await this.command('POST', `/element/${element}/click`, {});
        return true;
      } catch (error) {
        if (error.code === 'element click intercepted' || error.code === 'stale element reference') return false;
        throw error;
      }
    }, { limitMs });
  }

  async type(selector, text) {
    const element = await this.waitFor(selector);
    await this.command('POST', `/element/${element}/value`, { text });
  }

  async text(selector) {
    const element = await this.find(selector);
    return element ? this.command('GET', `/element/${element}/text`) : null;
  }

  async attribute(selector, name) {
    const element = await this.find(selector);
    return element ? this.command('GET', `/element/${element}/attribute/${name}`) : null;
  }

  execute(script, args = []) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  // Holds the page for `ms` as a busy machine can (its web process gets no turns), running
  // `meanwhile()` then; the page goes on afterwards with whatever came in the meantime.
  async holdPage(ms, meanwhile) {
    const webProcesses = childrenOf(this.#application.pid).filter((pid) => commandOf(pid) === WEB_PROCESS_COMMAND);
    if (webProcesses.length === 0) throw new Error("The application's web process was not found");
    for (const pid of webProcesses) signal(pid, 'SIGSTOP');
    try {
      await meanwhile();
      await sleep(ms);
    } finally {
      for (const pid of webProcesses) signal(pid, 'SIGCONT');
    }
  }

  // Ends the session and the application, if it has not closed itself.
  async end() {
    try {
      await this.command('DELETE', '');
    } finally {
      await endApplication(this.#application);
    }
  }
}
