// The page has one thread: a computation of many seconds on it stops the channels from taking
// their messages, and the channel client then takes its sound connection for dead and reopens
// it. Long computations therefore give the page a turn whenever they have held it for a slice.
//
// A turn is a message posted to a channel of the page's own, not a timer: while the window is
// minimised WebKit runs the page's timers at most once a second, which would make a computation
// of seconds one of minutes, but it delivers messages as they come.

// Short enough that messages and timers wait unnoticed, long enough that the turns cost little
// of the computation's time.
export const SLICE_MS = 30;

// When the current slice began; null once the page has had a turn since, so that a computation
// that starts later gets a whole slice before it gives the page a turn.
let sliceStart = null;

let turns = null;
const waitingForTurn = [];

function turnChannel() {
  if (turns === null) {
    turns = new MessageChannel();
    turns.port1.onmessage = () => {
      waitingForTurn.shift()();
      // Node keeps a process alive while a port listens: only while a turn is awaited.
      if (waitingForTurn.length === 0) turns.port1.unref?.();
    };
  }
  return turns;
}

// Resolves in a task of its own, after the tasks already waiting (socket events, timers due).
// Node (the tests, the benchmarks) has setImmediate for that: it hands a port all the messages
// that arrive while it takes them in one go, so that a turn there would be no turn at all.
function nextTurnOfThePage() {
  return new Promise((resolve) => {
    if (typeof globalThis.setImmediate === 'function') {
      globalThis.setImmediate(resolve);
      return;
    }
    const channel = turnChannel();
    waitingForTurn.push(resolve);
    channel.port1.ref?.();
    channel.port2.postMessage(null);
  });
}

function startSlice() {
  sliceStart = performance.now();
  // Runs at the page's next turn, whoever gives it.
  nextTurnOfThePage().then(() => {
    sliceStart = null;
  });
}

// Resolves at once while the current slice lasts, and otherwise after the page has had a turn.
// Throws `signal.reason` once `signal` is aborted, before and after the turn, so that the work
// of an ended trustee session stops at its next call.
export async function givePageItsTurn(signal) {
  signal?.throwIfAborted();
  if (sliceStart === null) {
    startSlice();
    return;
  }
  if (performance.now() - sliceStart < SLICE_MS) return;
  await nextTurnOfThePage();
  signal?.throwIfAborted();
  startSlice();
}
