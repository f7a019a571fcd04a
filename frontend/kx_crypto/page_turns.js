// The page has one thread: a computation of many seconds on it stops the channels from taking
// their messages, and the channel client then takes its sound connection for dead and reopens
// it. Long computations therefore give the page a turn whenever they have held it for a slice.

// Short enough that messages and timers wait unnoticed, long enough that the turns (each at
// least a few milliseconds of timer delay in a browser) cost little of the computation's time.
export const SLICE_MS = 30;

let sliceStart = performance.now();

function nextTurnOfThePage() {
  return new Promise((resolve) => {
    setTimeout(resolve, 0);
  });
}

// Resolves at once while the current slice lasts, and otherwise after the page has had a turn:
// a timer task, so that the socket events and timers waiting meanwhile run first.
export async function givePageItsTurn() {
  if (performance.now() - sliceStart < SLICE_MS) return;
  await nextTurnOfThePage();
  sliceStart = performance.now();
}
