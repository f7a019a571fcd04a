// Keeps opening and closing loopback HTTP servers on ports the system picks, as tests beside
// one another do under `ctest -j`: each answers 404 to everything, and the oldest is closed
// as each new one opens. Beside it, a test that takes a port found free and let go (to be
// refused there, or to hand to another program) meets one of these servers instead.
//
//   node tests/tools/port_churn.js [--servers 6000]
//
// Runs until it is stopped; prints how many servers it opened every 5 seconds. Run it with
// the test in a network namespace of their own (tests/tools/beside_port_churn.sh) so that
// other work on the machine is not disturbed.
import { createServer } from 'node:http';
import { parseArgs } from 'node:util';

const { values } = parseArgs({ options: { servers: { type: 'string', default: '6000' } } });
const keep = Number(values.servers);
const open = [];
let opened = 0;

function openOne() {
  return new Promise((resolve) => {
    const server = createServer((request, response) => {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not here');
    });
    server.once('error', () => resolve());
    server.listen(0, '127.0.0.1', () => {
      opened++;
      open.push(server);
      resolve();
    });
  });
}

setInterval(() => console.log(`port churn: ${opened} servers opened, ${open.length} open`), 5000).unref();
for (;;) {
  await openOne();
  while (open.length > keep) open.shift().close();
  // A server says it listens before the event loop turns: let the servers answer meanwhile.
  await new Promise((resolve) => setImmediate(resolve));
}
