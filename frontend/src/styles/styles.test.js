import { fileURLToPath } from 'node:url';
import * as sass from 'sass';
import { beforeAll, describe, expect, test } from 'vitest';
import { sassOptions } from './sass_options.js';

// The stylesheet as the build compiles it, Bootstrap's own deprecation notices aside.
let css;
beforeAll(() => {
  const entry = fileURLToPath(new URL('./index.scss', import.meta.url));
  css = sass.compile(entry, {
    loadPaths: [fileURLToPath(new URL('../../node_modules', import.meta.url))],
    ...sassOptions,
    logger: sass.Logger.silent,
  }).css;
}, 60_000);

const fontFaces = () =>
  [...css.matchAll(/@font-face\s*{([^}]*)}/g)].map(([, body]) => ({
    family: /font-family:\s*"([^"]+)"/.exec(body)?.[1],
    style: /font-style:\s*(\w+)/.exec(body)?.[1],
    weight: /font-weight:\s*(\d+)/.exec(body)?.[1],
    display: /font-display:\s*(\w+)/.exec(body)?.[1],
    src: /src:\s*([^;]+);/.exec(body)?.[1] ?? '',
    range: /unicode-range:\s*([^;]+);/.exec(body)?.[1],
  }));

const rule = (selector) => {
  const escaped = selector.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return new RegExp(`(^|[\\s,}])${escaped}\\s*[,{]`, 'm').test(css);
};

describe('the theme', () => {
  test.each([
    ['primary', '#00203e', '0, 32, 62'],
    ['secondary', '#eeeeee', '238, 238, 238'],
    ['dark', '#26425c', '38, 66, 92'],
    ['brand-dark', '#061128', '6, 17, 40'],
    ['accent', '#f39200', '243, 146, 0'],
    ['ballot', '#23292a', '35, 41, 42'],
    ['primary-30', '#99a6b2', '153, 166, 178'],
    ['primary-90', '#26425c', '38, 66, 92'],
    ['accent-10', '#acb6f6', '172, 182, 246'],
    ['accent-90', '#1226aa', '18, 38, 170'],
    ['success', '#198754', '25, 135, 84'],
    ['warning', '#ffc107', '255, 193, 7'],
  ])('%s is %s with its variants', (name, value, rgb) => {
    expect(css).toContain(`--bs-${name}: ${value};`);
    expect(css).toContain(`--bs-${name}-rgb: ${rgb};`);
    for (const selector of [`.btn-${name}`, `.btn-outline-${name}`, `.text-${name}`, `.bg-${name}`, `.border-${name}`]) {
      expect(rule(selector), selector).toBe(true);
    }
  });

  test.each(['100', '300', '500', '700', '900'])('gray-%s has text and background utilities', (step) => {
    expect(rule(`.text-gray-${step}`)).toBe(true);
    expect(rule(`.bg-gray-${step}`)).toBe(true);
  });

  test('body font, links, focus ring and the dark scheme that nothing switches on', () => {
    expect(css).toContain('--bs-font-sans-serif: "Open Sans", sans-serif;');
    expect(css).toContain('--bs-link-color: #00203e;');
    expect(css).toContain('--bs-focus-ring-color: rgba(0, 32, 62, 0.25);');
    expect(css).toContain('[data-bs-theme=dark]');
    expect(css).toMatch(/:root\s*{[^}]*color-scheme: light;/);
  });

  test('layout variables', () => {
    for (const declaration of [
      '--heading-height: 4.5rem;',
      '--actions-height: 6rem;',
      '--sidebar-width-opened: 17.5rem;',
      '--sidebar-width-closed: 5rem;',
    ]) {
      expect(css).toContain(declaration);
    }
  });
});

describe('the fonts', () => {
  test.each([
    ['Open Sans', 100, ['300', '400', '600', '700', '800'], ['italic', 'normal']],
    ['PT Mono', 4, ['400'], ['normal']],
    ['Rubik', 6, ['400'], ['normal']],
  ])('%s: %d faces', (family, count, weights, styles) => {
    const faces = fontFaces().filter((face) => face.family === family);
    expect(faces).toHaveLength(count);
    expect([...new Set(faces.map((face) => face.weight))].sort()).toEqual(weights);
    expect([...new Set(faces.map((face) => face.style))].sort()).toEqual(styles);
    for (const face of faces) {
      expect(face.display).toBe('swap');
      expect(face.range).toBeTruthy();
      expect(face.src).toMatch(/\.woff2\)? format\("?woff2"?\), url\(?.*\.woff\)? format\("?woff"?\)/);
    }
  });

  test('Font Awesome icon fonts and the kit font utilities', () => {
    const families = new Set(fontFaces().map((face) => face.family));
    expect(families).toContain('Font Awesome 6 Free');
    expect(families).toContain('Font Awesome 6 Brands');
    expect(css).toMatch(/\.text-rubik\s*{\s*font-family: "Rubik", sans-serif !important;/);
    expect(css).toMatch(/\.text-mono\s*{\s*font-family: "PT Mono", monospace !important;/);
  });
});

describe('the kit', () => {
  test.each([
    ['the large spinner is half again the normal one', /\.spinner-border\.spinner-border-lg[^{]*{\s*--bs-spinner-width: 3rem;\s*--bs-spinner-height: 3rem;/],
    ['step lines', /\.KXVerticalStep--line\s*{\s*width: 0\.125rem;\s*margin-inline-start: 0\.925rem;/],
    ['waiting dots blink in turn', /\.KXWaitingDots::after\s*{\s*left: 8px;\s*animation-delay: -1s;/],
    ['faded result colours', /\.bg-success-faded\s*{\s*background-color: rgba\(var\(--bs-success-rgb\), 0\.2\) !important;/],
    ['icons are sized by the icon library', /\.svg-inline--fa\s*{/],
  ])('%s', (_, pattern) => {
    expect(css).toMatch(pattern);
  });
});

describe('the page', () => {
  test('parts come in the stylesheet order', () => {
    const positions = [
      css.indexOf('.KXVerticalStep--line'),
      css.indexOf('font-family: "Font Awesome 6 Free"'),
      css.indexOf('font-family: "Open Sans"'),
      css.indexOf('--bs-brand-dark:'),
      css.indexOf('.ComponentLayout--container'),
      css.indexOf('.ViewRoot--container'),
    ];
    expect(positions.every((position) => position >= 0)).toBe(true);
    expect([...positions].sort((a, b) => a - b)).toEqual(positions);
  });

  test('page-wide rules', () => {
    expect(css).toMatch(/\*\s*{\s*-webkit-user-select: none;\s*user-select: none;\s*-webkit-user-drag: none;/);
    expect(css).toMatch(/(^|\n)p\s*{\s*white-space: pre-line;/);
    expect(css).toMatch(/\.cursor-pointer\s*{\s*cursor: pointer !important;/);
    expect(css).toMatch(/@media \(max-width: 992px\)\s*{\s*\.ViewRoot--description\s*{\s*font-size: 1rem;/);
    expect(css).toMatch(/\.AppSidebar--container\.closed\s*{\s*width: var\(--sidebar-width-closed\);\s*transition-delay: 200ms;/);
  });
});
