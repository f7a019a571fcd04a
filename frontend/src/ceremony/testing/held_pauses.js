// For tests: the key-ceremony steps' random pauses held open until the test releases them, so
// that what a test shows happening during a pause happens there however slowly the machine runs,
// and no answer that follows a pause can overtake one that does not.
//
//   const pauses = holdCeremonyPauses();
//   ...                       // steps compute and write as usual, then wait; pauses.held counts them
//   pauses.release();         // the held pauses end now, and later ones run on the clock
//
// Math.random is held at a value whose pause no other timer of the page or its libraries
// shares (the connection check takes 1,000 ms), and only timers of that length are held.
import { vi } from 'vitest';
import { randomDelayMs } from '../index.js';

const HELD_RANDOM = 0.0023;

export function holdCeremonyPauses() {
  vi.spyOn(Math, 'random').mockReturnValue(HELD_RANDOM);
  const pauseMs = randomDelayMs(HELD_RANDOM);
  const clockTimer = globalThis.setTimeout;
  const waiting = [];
  let holding = true;
  vi.spyOn(globalThis, 'setTimeout').mockImplementation((callback, delay, ...args) => {
    if (!holding || delay !== pauseMs) return clockTimer(callback, delay, ...args);
    waiting.push(() => clockTimer(callback, 0, ...args));
    return undefined;
  });
  return {
    get held() {
      return waiting.length;
    },
    release() {
      holding = false;
      for (const end of waiting.splice(0)) end();
    },
  };
}
