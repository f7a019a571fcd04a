// The native side of the bridge for a page in the browser: the page's calls reach this
// process through a binding, each is answered from a table of handlers keyed by the command's
// name, and events are sent into the page, in the same protocol as the shell's.
//
// A handler gets (args, call) and returns the answer (or a promise of it); one that throws or
// rejects makes the call fail with that value. call.emit(event, payload) sends an event in the
// same batch, right after the answer. A command without a handler is refused with the shell's
// text. The event plug-in, the log plug-in, the app version and the locale have defaults.

// Runs in the page before its own scripts: the message handler that the bridge posts to.
function pageSide() {
  const post = (text) => window.__korvelNativeCall(text);
  const handler = { postMessage: (text) => void post(text) };
  Object.defineProperty(window, 'webkit', { value: Object.freeze({ messageHandlers: Object.freeze({ korvel: handler }) }) });
  document.addEventListener('securitypolicyviolation', (event) => {
    window.__korvelPolicyViolation(`${event.violatedDirective} ${event.blockedURI}`);
  });
}

function defaultHandlers(native) {
  let nextListenerId = 1;
  return {
    'plugin:event|listen': ({ event }) => {
      const id = nextListenerId++;
      native.listeners.push({ event, id });
      return id;
    },
    'plugin:event|unlisten': ({ event, eventId }) => {
      native.listeners = native.listeners.filter((entry) => !(entry.event === event && entry.id === eventId));
      return null;
    },
    'plugin:log|log': () => null,
    'plugin:os|locale': () => 'en-US',
    'plugin:app|version': () => '4.0.0',
  };
}

// Installs the native side into a page (before it navigates). Returns the recorder.
export async function attachNativeSide(page, handlers = {}) {
  const native = {
    calls: [],
    listeners: [],
    violations: [],
    handlers: {},
    callsOf: (cmd) => native.calls.filter((call) => call.cmd === cmd).map((call) => call.args),
    handle(cmd, handler) {
      native.handlers[cmd] = handler;
    },
    emit: (event, payload) => send([{ kind: 'event', event, payload }]),
  };
  native.handlers = { ...defaultHandlers(native), ...handlers };

  const send = (messages) => page.evaluate((batch) => window.__korvelBridge.receive(batch), messages);

  async function answer({ id, cmd, args }) {
    const events = [];
    const call = { id, cmd, emit: (event, payload) => events.push({ kind: 'event', event, payload }) };
    const run = native.handlers[cmd];
    let reply;
    if (!run) {
      reply = { kind: 'reply', id, ok: false, value: `Command ${cmd} not found` };
    } else {
      try {
        reply = { kind: 'reply', id, ok: true, value: (await run(args, call)) ?? null };
      } catch (value) {
        reply = { kind: 'reply', id, ok: false, value: value instanceof Error ? value.message : value };
      }
    }
    await send([reply, ...events]);
  }

  await page.exposeFunction('__korvelNativeCall', (text) => {
    const message = JSON.parse(text);
    native.calls.push(message);
    // Answered after the call has returned, as the shell does.
    setImmediate(() => answer(message).catch(() => {}));
  });
  await page.exposeFunction('__korvelPolicyViolation', (text) => native.violations.push(text));
  await page.addInitScript(pageSide);
  return native;
}
