// The orchestrator's address as the application sees it, on loopback: it serves the boards and
// takes the submitted results itself, and passes everything else (registration, the cable
// WebSocket) to the test orchestrator behind it. It keeps its port while the orchestrator
// behind it stops and starts, as a real orchestrator's address does.
import { createServer, request as httpRequest } from 'node:http';
import { connect } from 'node:net';

export class FrontDoor {
  #server;
  #sockets = new Set();
  #boards = new Map();
  submissions = [];
  boardRequests = [];

  constructor(backendPort) {
    this.backendPort = backendPort;
  }

  get url() {
    return `http://127.0.0.1:${this.port}`;
  }

  async start() {
    this.#server = createServer((request, response) => this.#handle(request, response));
    this.#server.on('upgrade', (request, socket, head) => this.#tunnel(request, socket, head));
    this.#server.on('connection', (socket) => {
      this.#sockets.add(socket);
      socket.once('close', () => this.#sockets.delete(socket));
    });
    await new Promise((resolve) => this.#server.listen(0, '127.0.0.1', resolve));
    this.port = this.#server.address().port;
  }

  async stop() {
    for (const socket of this.#sockets) socket.destroy();
    await new Promise((resolve) => this.#server.close(resolve));
  }

  // Serves `board` at `path`; the answer waits until `release()` is called when `held`.
  serveBoard(path, board, { held = false } = {}) {
    let release;
    const gate = held ? new Promise((resolve) => { release = resolve; }) : Promise.resolve();
    this.#boards.set(path, { text: JSON.stringify(board), gate });
    return { url: `${this.url}${path}`, release: () => release?.() };
  }

  async #handle(request, response) {
    const url = new URL(request.url, this.url);
    const body = await readBody(request);
    const board = this.#boards.get(url.pathname);
    if (request.method === 'GET' && board) {
      this.boardRequests.push({ path: url.pathname, headers: request.headers });
      await board.gate;
      response.writeHead(200, { 'Content-Type': 'application/json; charset=utf-8' });
      response.end(board.text);
      return;
    }
    if (request.method === 'POST' && ['/e2e/submit_mixing', '/e2e/submit_decryption'].includes(url.pathname)) {
      this.submissions.push({ path: url.pathname, headers: request.headers, body: JSON.parse(body) });
      response.writeHead(200, { 'Content-Type': 'text/plain' });
      response.end('received');
      return;
    }
    this.#forward(request, body, response);
  }

  #forward(request, body, response) {
    const upstream = httpRequest({
      host: '127.0.0.1', port: this.backendPort, method: request.method, path: request.url, headers: request.headers,
    }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    upstream.once('error', () => {
      response.writeHead(502, { 'Content-Type': 'text/plain' });
      response.end('the orchestrator is not reachable');
    });
    upstream.end(body);
  }

  // The WebSocket upgrade goes to the orchestrator byte for byte; either side closing ends both.
  #tunnel(request, socket, head) {
    const upstream = connect(this.backendPort, '127.0.0.1');
    this.#sockets.add(upstream);
    upstream.once('close', () => this.#sockets.delete(upstream));
    const lines = [`${request.method} ${request.url} HTTP/${request.httpVersion}`];
    for (let i = 0; i < request.rawHeaders.length; i += 2) lines.push(`${request.rawHeaders[i]}: ${request.rawHeaders[i + 1]}`);
    upstream.once('connect', () => {
      upstream.write(`${lines.join('\r\n')}\r\n\r\n`);
      if (head.length > 0) upstream.write(head);
      upstream.pipe(socket);
      socket.pipe(upstream);
    });
    const close = () => {
      socket.destroy();
      upstream.destroy();
    };
    upstream.once('error', close);
    socket.once('error', close);
    upstream.once('close', close);
    socket.once('close', close);
  }
}

function readBody(request) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.once('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    request.once('error', reject);
  });
}
