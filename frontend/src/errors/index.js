// The front end's error values, their text form for the log, and the global hooks that hand
// every error no caller caught to the error store.
import { stackFrames } from '../services/stack_frames.js';

// An error whose code selects the catalogue text "error_messages.<code>" that the trustee sees.
export class DisplayedError extends Error {
  constructor(code, details) {
    super(`${code}: ${details}`);
    this.code = code;
    this.details = details;
    this.name = 'DisplayedError';
  }

  // The shape of the back end's error record, for messages to the orchestrator.
  get frontendError() {
    return Object.freeze({ code: this.code, details: this.details });
  }
}

// An error that Vue caught in a component.
export class UnhandledVueError extends DisplayedError {
  constructor(cause, component, info) {
    super('general_error', `Vue (${component}#${info})`);
    this.cause = cause;
    this.component = component;
    this.info = info;
    this.name = 'UnhandledVueError';
  }
}

const GENERAL_ERROR = 'general_error';

// A value as one text where String() would only say "[object Object]".
function valueText(value) {
  if (value === undefined || value === null) return `no error value (${value})`;
  if (typeof value === 'string') return value;
  if (typeof value === 'object') {
    try {
      const json = JSON.stringify(value);
      if (json !== undefined) return json;
    } catch {
      // Cyclic or not serialisable: its plain text form will do.
    }
  }
  try {
    return String(value);
  } catch {
    return Object.prototype.toString.call(value);
  }
}

function isFrontendErrorRecord(value) {
  return (
    value !== null &&
    typeof value === 'object' &&
    !(value instanceof Error) &&
    typeof value.code === 'string' &&
    value.code !== ''
  );
}

// Anything thrown or rejected (an Error, a FrontendError record {code, details} from a command,
// a text from the shell, nothing at all) as a DisplayedError with a code the catalogue has a
// text for and details that say what happened.
export function toDisplayedError(value) {
  if (value instanceof DisplayedError && typeof value.code === 'string' && value.code !== '') return value;
  if (isFrontendErrorRecord(value)) {
    const details = typeof value.details === 'string' ? value.details : valueText(value.details ?? '');
    return new DisplayedError(value.code, details);
  }
  if (value instanceof Error) {
    const displayed = new DisplayedError(GENERAL_ERROR, value.message || value.name || 'Error');
    displayed.cause = value;
    return displayed;
  }
  return new DisplayedError(GENERAL_ERROR, valueText(value));
}

// A reported value for the log: the value as text (a record as JSON), or an error's "Name: message" followed by
// its own fields but the engine's record of where it was made, one per line, nested errors
// indented two blanks deeper. Throws when the value
// cannot be written (a cyclic field, a getter that throws); the caller decides what to log then.
export function errorText(value) {
  return textOf(value, '', new Set());
}

// WebKit gives every error the place where it was made as the own fields line, column and
// sourceURL: the place of the first frame in its stack that has one. A field of these names
// that holds anything else was set by our code or a caller, and is written.
const ENGINE_PLACE = { line: 'line', column: 'column', sourceURL: 'file' };

function isEnginePlace(error, name) {
  if (!Object.hasOwn(ENGINE_PLACE, name)) return false;
  const [made] = stackFrames(error.stack);
  return made !== undefined && error[name] === made[ENGINE_PLACE[name]];
}

function fieldsOf(error) {
  return Object.getOwnPropertyNames(error)
    .filter((name) => name !== 'message' && name !== 'stack' && !isEnginePlace(error, name));
}

function textOf(value, indent, seen) {
  if (!(value instanceof Error)) return value !== null && typeof value === 'object' ? valueText(value) : String(value);
  if (seen.has(value)) throw new TypeError('The error refers to itself');
  seen.add(value);
  const head = Error.prototype.toString.call(value);
  const fields = fieldsOf(value);
  if (fields.length === 0) return head;
  const inner = `${indent}  `;
  let text = `${head} {\n`;
  for (const name of fields) {
    const field = value[name];
    const shown = field instanceof Error ? textOf(field, inner, seen) : JSON.stringify(field);
    text += `${inner}[${name}]: ${shown}${shown?.endsWith('\n') ? '' : '\n'}`;
  }
  seen.delete(value);
  return `${text}${indent}}\n`;
}

// The text form when errorText cannot make one: at least what the error is.
export function fallbackErrorText(value) {
  try {
    if (value instanceof Error) return Error.prototype.toString.call(value);
  } catch {
    // A throwing name or message getter: say so below.
  }
  if (value instanceof Error) return 'An error that cannot be written as text';
  return valueText(value);
}

// The name of a component for the log: declared, compiled, from its file, or a placeholder.
export function getComponentName(instance) {
  if (!instance) return 'UnknownComponent';
  const options = instance.$options ?? instance.type ?? instance;
  if (options.name) return options.name;
  if (options.__name) return options.__name;
  if (typeof options.__file === 'string') {
    const segment = options.__file.slice(options.__file.lastIndexOf('/') + 1);
    return segment.replace(/\.\w+$/, '') || 'Anonymous';
  }
  return 'AnonymousComponent';
}

const APPLICATION = 'application';

// The window's "error" and "unhandledrejection" events give any value; the store gets an Error.
function asError(value, message) {
  return value instanceof Error ? value : new Error(message);
}

// Installs the three hooks, in this order: Vue's error handler, the window's "error" and
// "unhandledrejection" events. errorStore is the store that reports (useErrorStore()).
export function installErrorHooks(app, errorStore, target = globalThis.window) {
  app.config.errorHandler = (error, instance, info) => {
    errorStore.reportError(APPLICATION, new UnhandledVueError(error, getComponentName(instance), info));
  };
  target?.addEventListener('error', (event) => {
    errorStore.reportError(APPLICATION, asError(event.error, event.message));
  });
  target?.addEventListener('unhandledrejection', (event) => {
    errorStore.reportError(APPLICATION, asError(event.reason, valueText(event.reason)));
  });
}
