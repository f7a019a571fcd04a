// The front end's only way to the log file: one record per call through the log plug-in, with
// the place in the code that logged it. The message is passed on as it is.
import { log, LogLevel } from '../bridge/plugins.js';

// The place in one stack frame: "    at name (file:line:column)" or "    at file:line:column"
// (V8), or "name@file:line:column" (WebKit, Gecko).
const FRAME_LOCATION = /^(?:at\s+(?:.*?\()?|[^@]*@)(\S+?):(\d+):(\d+)\)?$/;

// Frames to pass over: locationOfCaller itself and the logging function that called it. The
// frames are counted, not matched by file, because the built front end is one file.
const OWN_FRAMES = 2;

export function locationOfCaller(stack = new Error().stack) {
  const places = [];
  for (const line of stack?.split('\n') ?? []) {
    const match = FRAME_LOCATION.exec(line.trim());
    if (match) places.push(match);
  }
  const caller = places[OWN_FRAMES];
  if (!caller) return undefined;
  const [, file, lineNumber, column] = caller;
  // Development servers add a cache-busting query that says nothing about the place.
  return `${file.replace(/\?[^/]*$/, '')}:${lineNumber}:${column}`;
}

async function write(level, message, location) {
  try {
    await log(level, message, location);
  } catch (failure) {
    // The log itself is unavailable: the console is the last place left, and the caller
    // must go on.
    console.error('Logging failed', failure, message);
  }
}

export function logError(message) {
  return write(LogLevel.Error, message, locationOfCaller());
}

export function logWarn(message) {
  return write(LogLevel.Warn, message, locationOfCaller());
}

export function logInfo(message) {
  return write(LogLevel.Info, message, locationOfCaller());
}

export function logDebug(message) {
  return write(LogLevel.Debug, message, locationOfCaller());
}
