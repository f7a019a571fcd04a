// For tests in Node: the Action Cable client on the `ws` WebSocket, sending the application's
// own origin as the web view does, and a stale threshold short enough for a test to see a
// reconnection. Pair it with a test orchestrator whose beat interval is shorter still.
import WebSocket from 'ws';
import { adapters, ConnectionMonitor } from '@rails/actioncable';
import { startTestOrchestrator } from '../../../../tests/test_orchestrator/server.js';

export const APP_ORIGIN = 'korvel://localhost';

// The server's ping interval to start the test orchestrator with.
export const TEST_BEAT_INTERVAL_SECONDS = 0.2;

// As in a browser, a socket whose closing has begun hands on no more messages, also none that
// came before and wait for their turn (`ws` would still hand them on).
class AppOriginWebSocket extends WebSocket {
  constructor(url, protocols) {
    super(url, protocols, { origin: APP_ORIGIN });
  }

  get onmessage() {
    return super.onmessage;
  }

  set onmessage(handler) {
    super.onmessage = typeof handler !== 'function' ? handler : function whileOpen(event) {
      if (this.readyState === WebSocket.OPEN) handler.call(this, event);
    };
  }
}

export function useNodeCableClient({ staleThresholdSeconds = 2 } = {}) {
  adapters.WebSocket = AppOriginWebSocket;
  ConnectionMonitor.staleThreshold = staleThresholdSeconds;
}

// The client set up as above and a test orchestrator that beats often enough for its stale
// threshold (with the server's usual beat, the client would take a sound connection for dead).
// `options`: the test orchestrator's other options (server.js).
export async function startCableTestOrchestrator(options = {}) {
  useNodeCableClient();
  return startTestOrchestrator({ ...options, beatIntervalSeconds: TEST_BEAT_INTERVAL_SECONDS });
}
