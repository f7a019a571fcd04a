// Values from the orchestrator as the page writes them: in texts, attributes, class names and
// Vue keys. Only a text or a number is written; any other value is absent. Written out, a list
// nested thousands deep overflows the stack, a long one runs to megabytes, and a record may not
// convert at all ("Cannot convert object to primitive value").

// The value as a text, or undefined.
export function shownText(value) {
  if (typeof value === 'string') return value;
  return typeof value === 'number' && Number.isFinite(value) ? String(value) : undefined;
}

// Vue keys for a list of records: each record's own key where it is a text or a number that no
// earlier record has, else its position. Keys of another kind, or one key twice, make Vue warn
// with the key written out and patch the wrong elements. Own keys are texts and positions
// numbers, so the two never meet.
export function listKeys(records, keyOf) {
  const taken = new Set();
  return records.map((record, index) => {
    const own = shownText(keyOf(record));
    if (own === undefined || taken.has(own)) return index;
    taken.add(own);
    return own;
  });
}
