// The interface language: the one Vue I18n instance, the supported locales and the choice of
// the system's language at start. The choice is never stored: each start asks the system again.
import { createI18n } from 'vue-i18n';
import { messages as catalogues } from '../locales/index.js';
import { locale as systemLocale } from '../bridge/plugins.js';
import { resolveTitle } from '../kit/helpers/resolve_title.js';
import { logWarn } from './log.js';

// The supported locales, in the language switcher's order, each labelled in its own language.
export const localeTranslations = Object.freeze({
  ar: 'عربي',
  ca: 'Català',
  cy: 'Cymraeg',
  da: 'Dansk',
  de: 'Deutsch',
  en: 'English',
  es: 'Español',
  fi: 'Suomi',
  fr: 'Français',
  is: 'Íslenska',
  it: 'Italiano',
  nl: 'Nederlands',
  pl: 'Polski',
  pt: 'Português',
  ro: 'Română',
  ru: 'Русский',
  sv: 'Svenska',
});

// The one entry locale -> catalogue; a missing catalogue stops the start.
export function typeYamlMessages(messages, locale) {
  if (!messages || !Object.hasOwn(messages, locale)) throw new Error('locale missing in messages');
  return { [locale]: messages[locale] };
}

const messages = Object.assign(
  {},
  ...Object.keys(localeTranslations).map((code) => typeYamlMessages(catalogues, code)),
);

export const i18n = createI18n({
  legacy: false,
  locale: 'en',
  fallbackLocale: 'en',
  messages,
});

// Takes the language part of a tag ("pt-BR" gives "pt") when a catalogue exists for it, exactly
// as written; otherwise warns and leaves the language as it is.
export function setLocale(tag) {
  const text = String(tag);
  const dash = text.indexOf('-');
  const code = dash === -1 ? text : text.slice(0, dash);
  if (!Object.hasOwn(localeTranslations, code)) {
    logWarn(`Unsupported locale '${code}' ignored`);
    return;
  }
  i18n.global.locale.value = code;
}

// The display title of an orchestrator record in the current language; "" without a record.
export function getTitle(record) {
  if (!record) return '';
  return resolveTitle(record, i18n.global.locale.value);
}

// At start: the system's language when a catalogue exists for it, English otherwise. A failing
// query is left to the caller (at start, the unhandled-rejection hook reports it).
export async function chooseSystemLocale() {
  const tag = await systemLocale();
  setLocale(tag || 'en');
}
