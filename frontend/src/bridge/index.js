// The one way from the front end to the native side. Nothing else in the front end touches
// window.webkit.
//
// A call posts {id, cmd, args} as JSON text to the window's script message handler "korvel".
// The native side answers every call exactly once, and sends events, through one ordered
// channel: it calls window.__korvelBridge.receive with a list of messages
//   {kind: 'reply', id, ok, value}   the answer of call `id`
//   {kind: 'event', event, payload}  an event for the listeners of `event`
// so an event sent after an answer arrives after it.
//
// invoke(cmd, args) resolves with the command's value, or rejects with what the command
// rejected with: a FrontendError object {code, details} for a failed command, a text for a call
// the shell itself refused (unknown command, bad arguments, not allowed). A failure of the
// bridge itself (no native side) rejects with an Error.

const HANDLER = 'korvel';

let nextCallId = 1;
const pendingCalls = new Map();
const listeners = new Map(); // event name -> Map(listener id -> handler)

function nativeHandler() {
  const handler = globalThis.window?.webkit?.messageHandlers?.[HANDLER];
  if (!handler) throw new Error('The native bridge is not available');
  return handler;
}

function deliverReply({ id, ok, value }) {
  const pending = pendingCalls.get(id);
  if (!pending) return;
  pendingCalls.delete(id);
  if (ok) {
    // Runs before the rest of the batch is delivered, unlike code awaiting the promise.
    pending.onAnswer?.(value);
    pending.resolve(value);
  } else {
    pending.reject(value);
  }
}

function deliverEvent({ event, payload }) {
  const handlers = listeners.get(event);
  if (!handlers) return;
  for (const [id, handler] of [...handlers]) {
    try {
      handler({ event, id, payload });
    } catch (error) {
      // One failing handler must not keep the others from their event.
      queueMicrotask(() => {
        throw error;
      });
    }
  }
}

function receive(messages) {
  for (const message of Array.isArray(messages) ? messages : [messages]) {
    if (message?.kind === 'reply') deliverReply(message);
    else if (message?.kind === 'event') deliverEvent(message);
  }
}

const receiver = Object.freeze({ receive });

if (globalThis.window) globalThis.window.__korvelBridge = receiver;

// Before a call, for a window made after load (tests outside a page). A receiver already in
// place stays: a page may wrap it to watch what arrives.
function installReceiver() {
  if (globalThis.window && !globalThis.window.__korvelBridge) globalThis.window.__korvelBridge = receiver;
}

function call(cmd, args, onAnswer) {
  return new Promise((resolve, reject) => {
    const id = nextCallId++;
    pendingCalls.set(id, { resolve, reject, onAnswer });
    try {
      installReceiver();
      nativeHandler().postMessage(JSON.stringify({ id, cmd, args }));
    } catch (error) {
      pendingCalls.delete(id);
      reject(error instanceof Error ? error : new Error(String(error)));
    }
  });
}

export function invoke(cmd, args = {}) {
  return call(cmd, args);
}

// Calls handler({event, id, payload}) for every `event` that the native side sends after it
// has answered the listen call, until the returned function (or unlisten) is called. The
// handler is attached as that answer is delivered, so an event sent in the same batch right
// after the answer reaches it. Resolves with the function that stops listening.
export async function listen(event, handler) {
  const id = await call('plugin:event|listen', { event }, (listenerId) => {
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(listenerId, handler);
  });
  return () => unlisten(event, id);
}

export async function unlisten(event, id) {
  const handlers = listeners.get(event);
  if (handlers) {
    handlers.delete(id);
    if (handlers.size === 0) listeners.delete(event);
  }
  await invoke('plugin:event|unlisten', { event, eventId: id });
}
