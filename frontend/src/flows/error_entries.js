// The error entries that the registration and reconnection views list: a code, or the text of a
// failure ("Name: message"). The text before the first ":" selects the catalogue text.
export const MISSING_TOKEN = 'MissingToken';
export const FILE_INCORRECT = 'FileIncorrect';
export const FILE_CORRUPTED = 'FileCorrupted';

export function failureEntry(failure) {
  return `${failure?.name}: ${failure?.message}`;
}

export function entryKey(entry) {
  const text = String(entry);
  const colon = text.indexOf(':');
  return colon < 0 ? text : text.slice(0, colon);
}

// translate: the catalogue lookup (i18n's t); exists: whether the catalogue has a key (i18n's
// te). A failure the catalogue has no text for shows the general error, never its raw key.
export function errorSummary(entries, translate, exists = () => true) {
  return entries
    .map((entry) => {
      const key = `error_messages.${entryKey(entry)}`;
      return translate(exists(key) ? key : 'error_messages.general_error');
    })
    .join(', ');
}
