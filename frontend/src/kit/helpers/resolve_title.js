// The display title of an orchestrator record (an option, a contest, a voting round...).
// Orchestrator texts are language maps ({en: "...", da: "..."}); a plain text counts as
// the same text in every language. A value that is no text (nor a number) gives no title, an id
// included.
import { shownText } from './shown_text.js';

export const DEFAULT_TITLE_FIELDS = ['title', 'label', 'group', 'reference', 'internal_name', 'attribute_name'];

const isText = (value) => shownText(value) !== undefined;

function inLocale(text, locale) {
  if (typeof text === 'string') return text;
  if (text && typeof text === 'object') return text[locale];
  return undefined;
}

function inFirstLocale(text) {
  if (typeof text === 'string') return text;
  if (text && typeof text === 'object') return Object.values(text)[0];
  return undefined;
}

function nonEmpty(value) {
  return shownText(value) || undefined;
}

export function resolveTitle(object, locale, label = 'Item', fields = DEFAULT_TITLE_FIELDS) {
  if (!object || typeof object !== 'object') return '';
  const has = (field) => fields.includes(field);
  const candidates = [
    () => (has('title') ? inLocale(object.title, locale) : undefined),
    () => (has('label') ? inLocale(object.label, locale) : undefined),
    () => {
      if (!has('group')) return undefined;
      const inCurrent = inLocale(object.group, locale);
      return isText(inCurrent) ? inCurrent : inFirstLocale(object.group);
    },
    () => {
      const title = has('title') ? inFirstLocale(object.title) : undefined;
      return isText(title) ? title : has('label') ? inFirstLocale(object.label) : undefined;
    },
    () => (has('reference') ? nonEmpty(object.reference) : undefined),
    () => (has('internal_name') ? nonEmpty(object.internal_name) : undefined),
    () => (has('attribute_name') ? nonEmpty(object.attribute_name) : undefined),
    () => {
      const id = shownText(object.id);
      return id === undefined ? undefined : `${label} #${id}`;
    },
  ];
  for (const candidate of candidates) {
    const value = shownText(candidate());
    if (value !== undefined) return value;
  }
  return '';
}
