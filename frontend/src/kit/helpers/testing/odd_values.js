// Values of the shapes that are no text nor number, as a test sends them from the orchestrator
// where the page would show a text. Written out, the first overflows the stack, the second runs
// to megabytes, the third throws, the fourth shows "[object Object]"; each text found in the
// page is ODD_VALUE_MARKER.

export const ODD_VALUE_MARKER = 'an-orchestrator-value-written-out-whole';

export const oddValues = [
  ['a list nested 10,000 deep', () => JSON.parse(`${'['.repeat(10_000)}${']'.repeat(10_000)}`)],
  ['a list of 100,000 texts', () => Array.from({ length: 100_000 }, () => ODD_VALUE_MARKER)],
  ['a record whose toString is a text', () => ({ toString: ODD_VALUE_MARKER })],
  ['a record of other members', () => ({ value: ODD_VALUE_MARKER })],
];
