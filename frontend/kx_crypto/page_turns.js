// The page has one thread: a computation of many seconds on it stops the channels from taking
// their messages, and the channel client then takes its sound connection for dead and reopens
// it. Long computations therefore give the page a turn whenever they have held it for a slice.

// Short enough that messages and timers wait unnoticed, long enough that the turns (each at
// least a few milliseconds of timer delay in a browser) cost little of the computation's time.
export const SLICE_MS = 30;

// When the current slice began; null once the page has had a turn since, so that a computation
// that starts later gets a whole slice before it gives the page a turn.
let sliceStart = null;

function nextTurnOfThePage() {
  return new Promise((resolve) => {
    setTimeout(resolve, 0);
  });
}

function startSlice() {
  sliceStart = performance.now();
  // Runs at the page's next turn, whoever gives it.
  nextTurnOfThePage().then(() => {
    sliceStart = null;
  });
}

// Resolves at once while the current slice lasts, and otherwise after the page has had a turn:
// a timer task, so that the socket events and timers waiting meanwhile run first.
export async function givePageItsTurn() {
  if (sliceStart === null) {
    startSlice();
    return;
  }
  if (performance.now() - sliceStart < SLICE_MS) return;
  await nextTurnOfThePage();
  startSlice();
}
