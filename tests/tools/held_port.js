// A loopback TCP port held for a test: bound but not listening, so a connection to it is
// refused, and no other process can bind it while it is held. A port found free and let go
// is no such port: other tests open and close servers on ports the system picks, and one of
// them can get it a moment later.
//
// Node cannot bind a socket without listening, so a small Python child holds the socket and
// prints its port. The child ends when its standard input closes: at release(), or when this
// process ends, however it ends. It does not keep this process running.
//
//   const refusing = await holdPort();            // refused for this process's whole life
//   const home = await holdPort({ shared: true }); // a server of ours can listen on it too
//
// `shared` sets SO_REUSEPORT: a server started by the same user with SO_REUSEPORT on the same
// port takes the connections while it runs; once it stops, the port refuses again and is still
// held, so the server can start again on it.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const HOLDER = `
import socket, sys
held = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
if sys.argv[1] == "shared":
    held.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
held.bind(("127.0.0.1", 0))
print(held.getsockname()[1], flush=True)
sys.stdin.buffer.read()
`;

export async function holdPort({ shared = false } = {}) {
  const python = process.env.KORVEL_PYTHON || 'python3';
  const child = spawn(python, ['-c', HOLDER, shared ? 'shared' : 'own'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const ended = new Promise((resolve) => child.once('close', resolve));
  const line = await new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once('line', resolve);
    child.once('error', reject);
    ended.then((code) => reject(new Error(`the port holder ended (${code}) before it held a port`)));
  });
  const port = Number(line);
  if (!Number.isInteger(port) || port <= 0) throw new Error(`the port holder printed ${JSON.stringify(line)}`);
  child.stdout.destroy();
  child.stdin.unref();
  child.unref();
  return {
    port,
    // Lets the port go; resolves once the holder has ended.
    release() {
      child.ref();
      child.stdin.end();
      return ended;
    },
  };
}
