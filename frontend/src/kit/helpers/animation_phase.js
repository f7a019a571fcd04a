// Endless animations that change in steps (the spinner, the waiting dots, the task toasts' bars)
// cost one redraw of the window per step. Started at the document timeline's origin, every such
// animation on the page steps at the same moments, so that two spinners cost no more than one.
// Their steps last STEP_MS (or a whole number of it), so they all change on the same moments:
// the multiples of STEP_MS on the document timeline.
export const STEP_MS = 500;

export function alignToTimeline(element) {
  for (const animation of element?.getAnimations?.({ subtree: true }) ?? []) {
    if (animation.effect?.getTiming().iterations === Infinity) animation.startTime = 0;
  }
}

// An element moved within the page (toasts that trade places) or shown again starts its CSS
// animations anew, out of step with the others: each is put back in step as it starts (at once
// for an animation without a delay). Returns what stops it.
export function keepAnimationsInStep(root) {
  const align = (event) => alignToTimeline(event.target);
  root.addEventListener('animationstart', align, true);
  return () => root.removeEventListener('animationstart', align, true);
}

// The delay after which a change of the page that is due in about `ms` lands on a moment of the
// animations' steps, so that the window draws it in the same redraw: the step nearest to it
// (at most STEP_MS / 2 away), or the next one where that has passed (for a change due now).
// Without a document timeline (no animations to step with) it is `ms`.
export function delayToStep(ms = 0) {
  const now = globalThis.document?.timeline?.currentTime;
  if (typeof now !== 'number' || !Number.isFinite(now)) return ms;
  const next = Math.ceil(now / STEP_MS) * STEP_MS;
  return Math.max(next, Math.round((now + ms) / STEP_MS) * STEP_MS) - now;
}
