// Endless animations that change in steps (the spinner, the waiting dots) cost one redraw of the
// window per step. Started at the document timeline's origin, every such animation on the page
// steps at the same moments, so that two spinners cost no more than one.
export function alignToTimeline(element) {
  for (const animation of element?.getAnimations?.({ subtree: true }) ?? []) {
    if (animation.effect?.getTiming().iterations === Infinity) animation.startTime = 0;
  }
}
