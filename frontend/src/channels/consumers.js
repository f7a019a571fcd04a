// The consumer cache: one Action Cable consumer, and so one WebSocket, per orchestrator address
// and channel token, shared by both channels.
import { createConsumer } from '@rails/actioncable';
import { logWarn } from '../services/log.js';
import { cableUrl } from './orchestrator_address.js';

const consumers = new Map();

// How long a connection found stale gets before it is reopened, for frames that wait to be
// handled to have their turn.
const STALE_RECHECK_MS = 1000;

const keyOf = (authority, cableToken) => `${authority}:${cableToken}`;

// The cached consumer, made (not yet connected) on the first request. Throws for an address
// that cannot be used.
export function getConsumerFor(authority, cableToken) {
  const key = keyOf(authority, cableToken);
  let consumer = consumers.get(key);
  if (!consumer) {
    consumer = createConsumer(cableUrl(authority, cableToken));
    dropFramesThatAreNoMessages(consumer.connection);
    recheckBeforeReopening(consumer.connection);
    consumers.set(key, consumer);
  }
  return consumer;
}

function isMessageFrame(data) {
  try {
    const frame = JSON.parse(data);
    return frame !== null && typeof frame === 'object' && !Array.isArray(frame);
  } catch {
    return false;
  }
}

// The client reads every frame as a JSON object and throws out of the socket's handler on any
// other text. Such a frame from the orchestrator is dropped with a log line instead.
function dropFramesThatAreNoMessages(connection) {
  const { events } = connection;
  connection.events = {
    ...events,
    message(event) {
      if (isMessageFrame(event.data)) return events.message.call(this, event);
      logWarn('Ignored a frame from the orchestrator that is not an Action Cable message');
      return undefined;
    },
  };
}

// The client takes its connection for dead when no frame came for some seconds, judged when a
// timer of its fires. A page held longer than that (a busy machine gives it no turns) runs that
// overdue timer before the frames that came meanwhile: it would close a live connection, and a
// closing socket hands on no more frames, so that a step the orchestrator asked for meanwhile,
// or an answer the page sends as it gets its turns again, would be lost. So a connection found
// stale is looked at again a moment later, once waiting frames have had their turn, and reopened
// only if it still is; a look that itself comes late (the page held again) is put off once more.
function recheckBeforeReopening(connection) {
  const { monitor } = connection;
  const reopenIfStale = monitor.reconnectIfStale.bind(monitor);
  let recheck = null;
  const lookAgain = () => {
    const setAt = Date.now();
    recheck = setTimeout(() => {
      recheck = null;
      if (!monitor.isRunning()) return;
      if (Date.now() - setAt > 2 * STALE_RECHECK_MS) lookAgain();
      else reopenIfStale();
    }, STALE_RECHECK_MS);
  };
  monitor.reconnectIfStale = () => {
    if (recheck === null && monitor.connectionIsStale()) lookAgain();
  };
}

// Closes the consumer's connection for good and forgets it; nothing when none is cached.
export function disconnectConsumer(authority, cableToken) {
  const key = keyOf(authority, cableToken);
  const consumer = consumers.get(key);
  if (!consumer) return;
  consumers.delete(key);
  consumer.disconnect();
  // The client closes only an open socket: one still connecting would open later and
  // subscribe again.
  const { webSocket } = consumer.connection;
  if (webSocket && consumer.connection.isState('connecting')) {
    consumer.connection.uninstallEventHandlers();
    webSocket.close();
  }
}

// Whether the consumer's WebSocket is open at this moment.
export function isConsumerOpen(consumer) {
  try {
    return consumer.connection.isOpen();
  } catch {
    return false;
  }
}
