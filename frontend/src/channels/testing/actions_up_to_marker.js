// For tests against the test orchestrator: the actions it received up to a marker action that
// the test sends last on the same socket. One socket keeps its order, so an action missing
// here was not sent. Clears the log for the next look.
import { expect, vi } from 'vitest';

export async function actionsUpToMarker(orchestrator, sendMarker, marker) {
  sendMarker();
  const actions = await vi.waitFor(async () => {
    const received = (await orchestrator.actions()).map((action) => action.data);
    expect(received.at(-1)).toEqual(marker);
    return received;
  }, { timeout: 20000, interval: 20 });
  await orchestrator.clearLog();
  return actions.slice(0, -1);
}
