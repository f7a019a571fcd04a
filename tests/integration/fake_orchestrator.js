// The fake orchestrator (tests/fake_orchestrator/fake_orchestrator.py) from a node test: start
// it, set its routes, read what it received.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

export class FakeOrchestrator {
  static async start() {
    const python = process.env.KORVEL_PYTHON || 'python3';
    const script = process.env.KORVEL_FAKE_ORCHESTRATOR;
    if (!script) throw new Error('KORVEL_FAKE_ORCHESTRATOR must name fake_orchestrator.py');
    const child = spawn(python, [script], { stdio: ['pipe', 'pipe', 'inherit'] });
    const line = await new Promise((resolve, reject) => {
      createInterface({ input: child.stdout }).once('line', resolve);
      child.once('exit', (code) => reject(new Error(`the fake orchestrator ended (${code})`)));
    });
    return new FakeOrchestrator(child, JSON.parse(line));
  }

  constructor(child, ports) {
    this.child = child;
    this.ports = ports;
    this.caFile = ports.ca_file;
  }

  // "http", "http_alt", "https", "https_untrusted".
  url(listener, target) {
    const scheme = listener.startsWith('https') ? 'https' : 'http';
    return `${scheme}://127.0.0.1:${this.ports[listener]}${target}`;
  }

  async control(method, path, body) {
    const answer = await fetch(`http://127.0.0.1:${this.ports.control}${path}`, {
      method,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!answer.ok) throw new Error(`control ${path}: ${answer.status}`);
    return answer.json();
  }

  route(answer) { return this.control('POST', '/routes', answer); }
  requests() { return this.control('GET', '/requests'); }
  release(method, path) { return this.control('POST', '/release', { method, path }); }
  reset() { return this.control('POST', '/reset', null); }

  stop() {
    this.child.stdin.end();
  }
}

// The value of the first header of that name (any case) in a recorded request.
export function headerOf(request, name) {
  const found = request.headers.find(([key]) => key.toLowerCase() === name.toLowerCase());
  return found ? found[1] : undefined;
}
