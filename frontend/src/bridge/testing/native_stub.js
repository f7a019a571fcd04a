// A stand-in for the native side, for tests: it sits behind window.webkit.messageHandlers.korvel
// and speaks the bridge's protocol, answering each call from a table of handlers keyed by the
// command's name.
//
//   const native = installNativeStub({ 'plugin:os|locale': () => 'de-CH' });
//   native.calls            every call so far, [{ id, cmd, args }], in the order posted
//   native.callsOf(cmd)     the argument objects of the calls of one command
//   native.handle(cmd, fn)  replaces or adds a handler
//   native.emit(event, p)   sends an event, as the native side does, on its own
//   native.settle()         resolves once every call posted so far has been answered
//   native.uninstall()      removes the stub
//
// A handler gets (args, call) and returns the value to answer with (or a promise of it). A
// handler that throws, or whose promise rejects, makes the call fail with that value, so a
// test rejects with a FrontendError object or a text exactly as the shell would. call.emit(event,
// payload) queues an event that the native side sends in the same batch as the answer, right
// after it. A command without a handler is refused with the shell's own text.
//
// The event plug-in, the log plug-in, the locale query and the app version have defaults
// (listen gives ids 1, 2, ...; log takes the record; the locale is "en-US"; the version
// "4.0.0") that the table may replace.

function defaultHandlers(stub) {
  let nextListenerId = 1;
  return {
    'plugin:event|listen': ({ event }) => {
      const id = nextListenerId++;
      stub.listeners.push({ event, id });
      return id;
    },
    'plugin:event|unlisten': ({ event, eventId }) => {
      stub.listeners = stub.listeners.filter((entry) => !(entry.event === event && entry.id === eventId));
      return null;
    },
    'plugin:log|log': () => null,
    'plugin:os|locale': () => 'en-US',
    'plugin:app|version': () => '4.0.0',
  };
}

function send(messages) {
  const receiver = globalThis.window?.__korvelBridge;
  if (!receiver) throw new Error('native stub: the bridge module has not been loaded');
  receiver.receive(messages);
}

export function installNativeStub(handlers = {}) {
  if (!globalThis.window) globalThis.window = globalThis;
  const target = globalThis.window;
  const previousWebkit = target.webkit;

  const outstanding = new Set();
  const stub = {
    calls: [],
    listeners: [],
    handlers: {},
    callsOf: (cmd) => stub.calls.filter((call) => call.cmd === cmd).map((call) => call.args),
    handle(cmd, handler) {
      stub.handlers[cmd] = handler;
    },
    emit(event, payload) {
      send([{ kind: 'event', event, payload }]);
    },
    async settle() {
      while (outstanding.size > 0) await Promise.allSettled([...outstanding]);
    },
    uninstall() {
      if (target.webkit?.messageHandlers?.korvel === handler) {
        if (previousWebkit === undefined) delete target.webkit;
        else target.webkit = previousWebkit;
      }
    },
  };
  stub.handlers = { ...defaultHandlers(stub), ...handlers };

  async function answer({ id, cmd, args }) {
    const events = [];
    const call = { id, cmd, emit: (event, payload) => events.push({ kind: 'event', event, payload }) };
    // The native side answers after postMessage has returned, never inside it.
    await Promise.resolve();
    let reply;
    const run = stub.handlers[cmd];
    if (!run) {
      reply = { kind: 'reply', id, ok: false, value: `Command ${cmd} not found` };
    } else {
      try {
        reply = { kind: 'reply', id, ok: true, value: (await run(args, call)) ?? null };
      } catch (value) {
        reply = { kind: 'reply', id, ok: false, value };
      }
    }
    send([reply, ...events]);
  }

  const handler = {
    postMessage(text) {
      if (typeof text !== 'string') throw new TypeError('native stub: the bridge posts JSON text');
      const message = JSON.parse(text);
      stub.calls.push(message);
      const done = answer(message).finally(() => outstanding.delete(done));
      outstanding.add(done);
    },
  };
  target.webkit = { ...(previousWebkit ?? {}), messageHandlers: { ...(previousWebkit?.messageHandlers ?? {}), korvel: handler } };
  return stub;
}
