// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { messages } from '../locales/index.js';
import { chooseSystemLocale, getTitle, i18n, localeTranslations, setLocale, typeYamlMessages } from './locale.js';

describe('the interface language at start', () => {
  let native;
  beforeEach(() => {
    native = installNativeStub();
    i18n.global.locale.value = 'en';
    localStorage.clear();
  });
  afterEach(() => native.uninstall());

  const warnings = () => native.callsOf('plugin:log|log').filter(({ level }) => level === 4).map(({ message }) => message);

  it.each([
    ['pt-BR', 'pt', []],
    ['de-CH', 'de', []],
    ['en', 'en', []],
    ['sv', 'sv', []],
    ['zh-Hans-CN', 'en', ["Unsupported locale 'zh' ignored"]],
    ['en_US', 'en', ["Unsupported locale 'en_US' ignored"]],
    ['EN-US', 'en', ["Unsupported locale 'EN' ignored"]],
    ['', 'en', []],
    [null, 'en', []],
  ])('system locale %o gives %s', async (tag, chosen, warned) => {
    native.handle('plugin:os|locale', () => tag);
    await chooseSystemLocale();
    expect(i18n.global.locale.value).toBe(chosen);
    expect(warnings()).toEqual(warned);
    // The choice is not stored: nothing but the locale query and the log reach the native side.
    expect(new Set(native.calls.map(({ cmd }) => cmd))).toEqual(new Set(['plugin:os|locale', ...(warned.length ? ['plugin:log|log'] : [])]));
    expect(localStorage.length).toBe(0);
  });

  it('leaves a failing query to the caller and stays in English', async () => {
    native.handle('plugin:os|locale', () => Promise.reject('Command plugin:os|locale not allowed by ACL'));
    await expect(chooseSystemLocale()).rejects.toBe('Command plugin:os|locale not allowed by ACL');
    expect(i18n.global.locale.value).toBe('en');
  });

  it('switches every later translation at once', () => {
    const english = i18n.global.t('error_messages.general_error');
    setLocale('fr-CA');
    expect(i18n.global.t('error_messages.general_error')).not.toBe(english);
    setLocale('xx');
    expect(i18n.global.locale.value).toBe('fr');
  });
});

describe('getTitle', () => {
  it('gives the title in the current language, and "" without a record', () => {
    const election = { id: 3, title: { en: 'Board election', da: 'Bestyrelsesvalg' } };
    i18n.global.locale.value = 'da';
    try {
      expect(getTitle(election)).toBe('Bestyrelsesvalg');
    } finally {
      i18n.global.locale.value = 'en';
    }
    expect([getTitle(election), getTitle(null), getTitle(undefined), getTitle({ id: 7 })]).toEqual(['Board election', '', '', 'Item #7']);
  });
});

describe('catalogue set-up', () => {
  it('has the seventeen locales in the switcher order, and refuses a missing one', () => {
    expect(Object.keys(localeTranslations)).toEqual(['ar', 'ca', 'cy', 'da', 'de', 'en', 'es', 'fi', 'fr', 'is', 'it', 'nl', 'pl', 'pt', 'ro', 'ru', 'sv']);
    expect(i18n.global.availableLocales.toSorted()).toEqual(Object.keys(localeTranslations));
    expect(typeYamlMessages(messages, 'cy')).toEqual({ cy: messages.cy });
    expect(() => typeYamlMessages({ en: {} }, 'cy')).toThrow('locale missing in messages');
    expect(() => typeYamlMessages({ en: {} }, 'toString')).toThrow('locale missing in messages');
  });
});
