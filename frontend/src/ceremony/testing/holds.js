// For tests: parts of the key-ceremony steps held until the test releases them, so that what a
// test shows happening meanwhile happens there however slowly the machine runs, and no answer
// can overtake another because one timing fell faster than the other.
//
//   const pauses = holdCeremonyPauses();     // the steps' random pauses
//   const turns = holdComputationTurns();    // the turns a computation gives the page
//   ...                                      // `held` counts what waits
//   pauses.release();                        // what waits goes on now, and what comes later runs freely
import { vi } from 'vitest';
import { randomDelayMs } from '../index.js';

// Math.random is held at a value whose pause no other timer of the page or its libraries shares
// (the connection check takes 1,000 ms), and only timers of that length are held.
const HELD_RANDOM = 0.0023;

// The functions themselves, also while a hold replaces them.
const CLOCK = { setTimeout: globalThis.setTimeout, setImmediate: globalThis.setImmediate };

// Calls of `globalThis[name](callback, ...args)` for which `isHeld(args)` wait; a released one is
// made then with `later(args)`.
function holdCalls(name, isHeld, later = (args) => args) {
  const run = CLOCK[name];
  const waiting = [];
  let holding = true;
  vi.spyOn(globalThis, name).mockImplementation((callback, ...args) => {
    if (!holding || !isHeld(args)) return run(callback, ...args);
    waiting.push(() => run(callback, ...later(args)));
    return undefined;
  });
  return {
    get held() {
      return waiting.length;
    },
    release() {
      holding = false;
      for (const go of waiting.splice(0)) go();
    },
  };
}

// A held pause ends on the clock at once when released.
export function holdCeremonyPauses() {
  vi.spyOn(Math, 'random').mockReturnValue(HELD_RANDOM);
  const pauseMs = randomDelayMs(HELD_RANDOM);
  return holdCalls('setTimeout', ([delay]) => delay === pauseMs, ([, ...rest]) => [0, ...rest]);
}

// In Node the computations take their turns with setImmediate, as do the libraries (the HTTP
// client among them): only the calls of the page-turn module are held. A computation waits at
// the first turn it awaits, after its first slice.
export function holdComputationTurns() {
  return holdCalls('setImmediate', () => /[/\\]page_turns\.js/.test(new Error().stack));
}
