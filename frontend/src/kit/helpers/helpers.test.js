import { afterEach, describe, expect, test, vi } from 'vitest';
import { acronym } from './acronym.js';
import { delayToStep, STEP_MS } from './animation_phase.js';
import { contrastTextColor } from './contrast_text_color.js';
import { findIcon, iconKey, iconNames } from './icons.js';
import { comparativeFigureText, percentageOf, roundTo2 } from './numbers.js';
import { resolveTitle } from './resolve_title.js';
import { isDisplayableImage } from './safe_image.js';
import { listKeys, shownText } from './shown_text.js';
import { oddValues } from './testing/odd_values.js';

describe('resolveTitle', () => {
  test.each([
    ['title in the locale', { title: { en: 'Mayor', da: 'Borgmester' }, label: { en: 'L' } }, 'da', 'Borgmester'],
    ['empty title in the locale counts', { title: { en: '', da: 'X' }, label: { en: 'L' } }, 'en', ''],
    ['label before group', { title: { da: 'T' }, label: { en: 'L' }, group: { en: 'G' } }, 'en', 'L'],
    ['group in the locale', { title: { da: 'T' }, group: { en: 'G', da: 'GD' } }, 'en', 'G'],
    ['group in its first locale', { title: { da: 'T' }, group: { fi: 'GF', da: 'GD' } }, 'en', 'GF'],
    ['title in its first locale', { title: { fi: 'TF', da: 'TD' }, label: { sv: 'LS' } }, 'en', 'TF'],
    ['label in its first locale', { label: { sv: 'LS' }, reference: 'r' }, 'en', 'LS'],
    ['reference', { title: {}, reference: 'ref-1', internal_name: 'n' }, 'en', 'ref-1'],
    ['empty reference skipped', { reference: '', internal_name: 'internal' }, 'en', 'internal'],
    ['attribute name', { reference: '', internal_name: '', attribute_name: 'attr' }, 'en', 'attr'],
    ['title and label that are no texts skipped', { title: { en: { en: 'T' } }, label: { en: [] }, reference: 'ref-1' }, 'en', 'ref-1'],
    ['group that is no text skipped', { group: { en: {}, da: 'GD' }, reference: 'r' }, 'en', 'r'],
    ['reference and names that are no texts skipped', { reference: { a: 1 }, internal_name: [], attribute_name: true, id: 7 }, 'en', 'Item #7'],
    ['id only', { id: 7 }, 'en', 'Item #7'],
    ['a number as a text', { title: { en: 7 } }, 'en', '7'],
    ...oddValues.map(([shape, make]) => [`id that is ${shape}`, { id: make() }, 'en', '']),
    ['id that is true', { id: true }, 'en', ''],
    ['nothing at all', {}, 'en', ''],
    ['no record', null, 'en', ''],
  ])('%s', (_, record, locale, expected) => {
    expect(resolveTitle(record, locale)).toBe(expected);
  });

  test('label and fields are the caller’s', () => {
    expect(resolveTitle({ id: 3, group: { en: 'G' } }, 'en', 'Option', ['title', 'reference'])).toBe('Option #3');
  });
});

describe('shownText', () => {
  test.each([
    ['Mayor', 'Mayor'], ['', ''], [7, '7'], [-1.5, '-1.5'],
    [Number.NaN, undefined], [Infinity, undefined], [true, undefined], [null, undefined], [undefined, undefined],
    [['a'], undefined], [{ toString: 'x' }, undefined], [{}, undefined],
  ])('%j gives %j', (value, text) => {
    expect(shownText(value)).toBe(text);
  });

  test('list keys are the records\' own where they are texts or numbers not taken, else positions', () => {
    const records = [{ id: 'a' }, { id: 'a' }, { id: 7 }, {}, { id: [1] }, { id: '7' }, { id: { toString: 'x' } }];
    expect(listKeys(records, (record) => record.id)).toEqual(['a', 1, '7', 3, 4, 5, 6]);
  });
});

describe('contrastTextColor', () => {
  test.each([
    ['#000000', 'white'],
    ['FFFFFF', 'black'],
    ['#00203e', 'white'],
    ['#f39200', 'black'],
    ['#FfC107', 'black'],
    // Luminance 0.179 is where both ratios meet; just below it white wins.
    ['#757575', 'white'],
    ['#767676', 'black'],
    ['#12345', 'black'],
    ['red', 'black'],
    [undefined, 'black'],
  ])('%s gives %s', (colour, expected) => {
    expect(contrastTextColor(colour)).toBe(expected);
  });
});

describe('acronym', () => {
  test.each([
    ['Voting round', 'VR'],
    ['Referendum', 'RE'],
    ['  leading blank', 'LB'],
    ['A', 'A'],
    ['', '?'],
    ['   ', '?'],
    ['𝒜bc def', '𝒜D'],
    ['élection', 'ÉL'],
  ])('%j gives %s', (title, expected) => {
    expect(acronym(title)).toBe(expected);
  });
});

describe('icons', () => {
  test.each([
    ['circle-check', 'faCircleCheck'],
    ['1', 'fa1'],
    ['user-shield', 'faUserShield'],
    ['CIRCLE-check', 'faCircleCheck'],
  ])('key of %s is %s', (name, key) => {
    expect(iconKey(name)).toBe(key);
  });

  test('names are kebab case without the prefix, aliases and brands included', () => {
    for (const name of ['circle-check', 'home', 'house', '1', 'stopwatch-20', 'css-3', 'x-twitter', 'd-and-d', 'github']) {
      expect(iconNames).toContain(name);
    }
    expect(iconNames.some((name) => name.startsWith('fa-') || /[A-Z]/.test(name))).toBe(false);
    expect(new Set(iconNames).size).toBe(iconNames.length);
  });

  test.each([
    ['home', 'house'],
    ['fa-solid fa-house', 'house'],
    ['github', 'github'],
    ['no-such-icon', undefined],
  ])('%s finds %s', (name, iconName) => {
    expect(findIcon(name)?.iconName).toBe(iconName);
  });
});

describe('numbers', () => {
  test.each([
    [0, 0, 0],
    [5, 0, 0],
    [1, 3, 33.33],
    [2, 3, 66.67],
    [3, 3, 100],
  ])('%d of %d is %d %%', (votes, total, expected) => {
    expect(percentageOf(votes, total)).toBe(expected);
  });

  test('votes and figures are rounded to two decimals', () => {
    expect(roundTo2(12.3456)).toBe(12.35);
    expect(comparativeFigureText('1234.5')).toBe('1234.50');
    expect(comparativeFigureText(0)).toBe('');
    expect(comparativeFigureText(undefined)).toBe('');
  });
});

describe('option pictures', () => {
  test.each([
    ['data:image/png;base64,iVBORw0KGgo=', true],
    ['data:image/webp;base64,UklGR', true],
    ['data:image/svg+xml;base64,PHN2Zz4=', false],
    ['/assets/veso-logo-dark-ab12.png', true],
    ['//evil.example/a.png', false],
    ['https://evil.example/a.png', false],
    ['javascript:alert(1)', false],
    [undefined, false],
  ])('%s shown: %s', (source, shown) => {
    expect(isDisplayableImage(source)).toBe(shown);
  });
});

describe('delayToStep', () => {
  afterEach(() => vi.unstubAllGlobals());

  // The document timeline's time now, the change's own delay, the delay to its step.
  test.each([
    ['a change due now, between steps: the next step', 1200, 0, 300],
    ['a change due now, on a step: at once', 1500, 0, 0],
    ['a second from between steps: the nearest step', 1200, 1000, 800],
    ['a second from a timer a little late: a second after its step', 1530, 1000, 970],
    ['a second from a timer a little early: a second after its step', 1480, 1000, 1020],
    ['a second from half past a step: the later step', 1250, 1000, 1250],
    ['a short delay whose nearest step has passed: the next step', 1100, 100, 400],
  ])('%s', (_, now, ms, expected) => {
    vi.stubGlobal('document', { timeline: { currentTime: now } });
    expect(delayToStep(ms)).toBe(expected);
    expect((now + delayToStep(ms)) % STEP_MS).toBe(0);
  });

  test.each([
    ['no document', undefined],
    ['no timeline', {}],
    ['a timeline without a time', { timeline: { currentTime: null } }],
  ])('%s: the change keeps its own delay', (_, document) => {
    vi.stubGlobal('document', document);
    expect(delayToStep(1000)).toBe(1000);
    expect(delayToStep()).toBe(0);
  });
});
