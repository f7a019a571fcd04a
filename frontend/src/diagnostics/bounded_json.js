// JSON text of a value whose members may nest without limit (the orchestrator's records are
// kept as they came): a member deeper than the limit is written as a marker, so the text is
// still written instead of the serializer overflowing the stack.
const MAX_DEPTH = 100;
const TOO_DEEP = '[nested too deeply]';

export function boundedJson(value, indent) {
  // The depth of each object being written; its members are written right after it.
  const depths = new WeakMap();
  return JSON.stringify(value, function keepWithinDepth(_, member) {
    if (member === null || typeof member !== 'object') return member;
    const depth = (depths.get(this) ?? 0) + 1;
    if (depth > MAX_DEPTH) return TOO_DEEP;
    depths.set(member, depth);
    return member;
  }, indent);
}
