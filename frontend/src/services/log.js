// The front end's only way to the log file: one record per call through the log plug-in, with
// the place in the code that logged it. The message is passed on as it is.
import { log, LogLevel } from '../bridge/plugins.js';
import { stackFrames } from './stack_frames.js';

// Frames to pass over: locationOfCaller itself and the logging function that called it. The
// frames are counted, not matched by file, because the built front end is one file.
const OWN_FRAMES = 2;

// "name@file:line:column", or "file:line:column" where the caller is no named function.
export function locationOfCaller(stack = new Error().stack) {
  const caller = stackFrames(stack)[OWN_FRAMES];
  if (!caller) return undefined;
  // Development servers add a cache-busting query that says nothing about the place.
  const place = `${caller.file.replace(/\?[^/]*$/, '')}:${caller.line}:${caller.column}`;
  return caller.name ? `${caller.name}@${place}` : place;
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
