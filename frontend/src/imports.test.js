// What may import what in the front end, read from the sources. The application takes nothing of
// the tests: one of their helpers, imported once, brings vitest into the bundle. And views and
// components read stores and call their actions, and never reach the native side or the
// orchestrator's channels themselves.
import { readdirSync, readFileSync } from 'node:fs';
import { builtinModules } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { babelParse, parse as parseSfc, walk } from 'vue/compiler-sfc';
import { describe, expect, it } from 'vitest';

const FRONTEND = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const PACKAGE = JSON.parse(readFileSync(path.join(FRONTEND, 'package.json'), 'utf8'));
const SOURCE_FOLDERS = ['src', 'kx_crypto'];

// The tests' own modules: the test files, and the helpers in the tests' folders.
const TEST_FOLDERS = ['testing', 'test_support'];
const isTestModule = (file) => file.endsWith('.test.js') || file.split('/').some((folder) => TEST_FOLDERS.includes(folder));
const isApplication = (file) => !isTestModule(file);
const isViewOrComponent = (file) => !isTestModule(file) && (file === 'src/App.vue' || /^src\/(views|kit)\//.test(file));

const packageOf = (specifier) => specifier.split('/').slice(0, specifier.startsWith('@') ? 2 : 1).join('/');
const isNodeModule = (name) => name.startsWith('node:') || builtinModules.includes(name);

// The scripts of a module: a .vue file has up to two.
function scriptsOf(file, source) {
  if (!file.endsWith('.vue')) return [source];
  const { descriptor } = parseSfc(source, { filename: file });
  return [descriptor.script, descriptor.scriptSetup].filter(Boolean).map((block) => block.content);
}

// Every specifier a script imports from: static imports, re-exports and dynamic imports. A
// dynamic import of a computed name is given as null: no rule can tell where it leads.
function specifiersOf(script) {
  const found = [];
  const ast = babelParse(script, { sourceType: 'module', allowAwaitOutsideFunction: true });
  walk(ast.program, {
    enter(node) {
      if (['ImportDeclaration', 'ExportAllDeclaration', 'ExportNamedDeclaration'].includes(node.type) && node.source) {
        found.push(node.source.value);
      } else if (node.type === 'ImportExpression' || (node.type === 'CallExpression' && node.callee.type === 'Import')) {
        const [target] = node.type === 'ImportExpression' ? [node.source] : node.arguments;
        found.push(target.type === 'StringLiteral' ? target.value : null);
      }
    },
  });
  return found;
}

// Where a specifier of `file` leads: { module } (a path from the front end's folder) for the
// project's own modules, the package's own imports ("#sjcl") among them, else { package }.
function targetOf(file, specifier) {
  if (specifier === null) return { unreadable: true };
  if (specifier.startsWith('.')) return { module: path.posix.join(path.posix.dirname(file), specifier) };
  if (specifier.startsWith('#')) return { module: path.posix.normalize(PACKAGE.imports[specifier]) };
  return { package: isNodeModule(specifier) ? specifier : packageOf(specifier) };
}

function allImports() {
  const files = SOURCE_FOLDERS.flatMap((folder) => readdirSync(path.join(FRONTEND, folder), { recursive: true })
    .map((name) => path.posix.join(folder, name.split(path.sep).join('/'))))
    .filter((file) => /\.(js|vue)$/.test(file));
  return files.flatMap((file) => scriptsOf(file, readFileSync(path.join(FRONTEND, file), 'utf8'))
    .flatMap(specifiersOf)
    .map((specifier) => ({ from: file, specifier, target: targetOf(file, specifier) })));
}

const TEST_PACKAGES = new Set(Object.keys(PACKAGE.devDependencies));

// Each rule: the modules it holds for, and what they must not import.
const RULES = [
  ['the application imports no module of the tests', isApplication, ({ module }) => module !== undefined && isTestModule(module)],
  ['the application imports no package the tests alone use, nor one of Node', isApplication,
    ({ package: name }) => name !== undefined && (TEST_PACKAGES.has(name) || isNodeModule(name))],
  ['views and components import neither bridge/ nor channels/', isViewOrComponent,
    ({ module }) => module !== undefined && /^src\/(bridge|channels)\//.test(module)],
  ['the application imports nothing whose name is computed', isApplication, ({ unreadable }) => unreadable === true],
];

describe('the front end\'s imports', () => {
  const imports = allImports();

  it('are read in every form: static, re-exported and dynamic, in modules and in .vue scripts', () => {
    const edges = imports.map(({ from, target }) => `${from} -> ${target.module ?? target.package}`);
    expect(edges).toEqual(expect.arrayContaining([
      'src/main.js -> src/App.vue',
      'src/router/routes.js -> src/views/frame/ViewRoot.vue',
      'kx_crypto/index.js -> kx_crypto/kx_crypto.js',
      'src/views/threshold/ViewStep3ComputeKeys.vue -> src/views/threshold/StepProgress.vue',
      'kx_crypto/sjcl.js -> generated/sjcl.js',
      'src/ceremony/ceremony.test.js -> src/ceremony/testing/holds.js',
    ]));
  });

  it.each(RULES)('%s', (_, holdsFor, forbids) => {
    const broken = imports.filter(({ from, target }) => holdsFor(from) && forbids(target));
    expect(broken.map(({ from, specifier }) => `${from} imports ${specifier}`)).toEqual([]);
  });
});
