// @vitest-environment jsdom
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApp, defineComponent, h } from 'vue';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { useErrorStore } from '../stores/error.js';
import { i18n } from '../services/locale.js';
import { DisplayedError, UnhandledVueError, errorText, getComponentName, installErrorHooks, toDisplayedError } from './index.js';

describe('DisplayedError', () => {
  it('carries its code and details, and the record the back end uses', () => {
    const error = new DisplayedError('fetch_board.bad_status', 'HTTP status client error (404 Not Found)');
    expect([error.name, error.message]).toEqual(['DisplayedError', 'fetch_board.bad_status: HTTP status client error (404 Not Found)']);
    expect(error.frontendError).toEqual({ code: 'fetch_board.bad_status', details: 'HTTP status client error (404 Not Found)' });
    expect(() => {
      error.frontendError.code = 'x';
    }).toThrow(TypeError);
    const vue = new UnhandledVueError(error, 'AppFooter', 'render function');
    expect(vue).toBeInstanceOf(DisplayedError);
    expect([vue.name, vue.code, vue.details, vue.cause, vue.component, vue.info]).toEqual([
      'UnhandledVueError', 'general_error', 'Vue (AppFooter#render function)', error, 'AppFooter', 'render function',
    ]);
  });
});

describe('toDisplayedError', () => {
  const cause = new TypeError('Cannot read properties of undefined');
  const displayed = new DisplayedError('submit_mixing.bad_url', 'relative URL without a base');
  it.each([
    ['a DisplayedError', displayed, 'submit_mixing.bad_url', 'relative URL without a base'],
    ['a FrontendError record', { code: 'mix.mixing_failed', details: 'failed to complete task: unsupported curve' }, 'mix.mixing_failed', 'failed to complete task: unsupported curve'],
    ['a record without details', { code: 'decrypt.decrypting_failed' }, 'decrypt.decrypting_failed', ''],
    ['a text from the shell', 'Command mix not found', 'general_error', 'Command mix not found'],
    ['an Error', cause, 'general_error', 'Cannot read properties of undefined'],
    ['undefined', undefined, 'general_error', 'no error value (undefined)'],
    ['null', null, 'general_error', 'no error value (null)'],
    ['a record without a code', { reason: 'x' }, 'general_error', '{"reason":"x"}'],
    ['a record with an empty code', { code: '', details: 'd' }, 'general_error', '{"code":"","details":"d"}'],
    ['a number', 42, 'general_error', '42'],
  ])('turns %s into a DisplayedError', (_, value, code, details) => {
    const error = toDisplayedError(value);
    expect(error).toBeInstanceOf(DisplayedError);
    expect([error.code, error.details]).toEqual([code, details]);
    expect(error.message).not.toContain('undefined: undefined');
    expect(i18n.global.t(`error_messages.${error.code}`)).not.toMatch(/^error_messages\./);
  });

  it('keeps the DisplayedError itself and an Error as the cause', () => {
    expect(toDisplayedError(displayed)).toBe(displayed);
    expect(toDisplayedError(cause).cause).toBe(cause);
  });
});

describe('the text form of errors made by JavaScriptCore', () => {
  const ASSET = 'korvel://localhost/assets/index-a1.js';

  // As the window's engine makes an error: its stack without a heading, and the place of the
  // first frame that has one as the fields line, column and sourceURL, none of them enumerable.
  function madeByJavaScriptCore(error, stack, [line, column]) {
    const fields = { line, column, sourceURL: ASSET, stack };
    for (const [name, value] of Object.entries(fields)) {
      Object.defineProperty(error, name, { value, writable: true, enumerable: false, configurable: true });
    }
    return error;
  }
  const refused = () => madeByJavaScriptCore(
    new Error('Connection rejected by server'), `handleRejection@${ASSET}:2:37\nglobal code@${ASSET}:4:24`, [2, 37],
  );
  const displayed = madeByJavaScriptCore(
    new DisplayedError('mix.mixing_failed', 'unsupported curve'), `DisplayedError@${ASSET}:1:63\nrun@${ASSET}:5:9`, [1, 63],
  );
  const fromNativeCode = madeByJavaScriptCore(
    new SyntaxError("JSON Parse error: Expected '}'"), `parse@[native code]\n@${ASSET}:4:95\nglobal code@${ASSET}:4:130`, [4, 95],
  );
  const placedByCaller = Object.assign(refused(), { line: 9, sourceURL: 'https://orchestrator.example/cable' });

  it.each([
    ['a refused subscription', refused(), 'Error: Connection rejected by server'],
    [
      'a DisplayedError',
      displayed,
      'DisplayedError: mix.mixing_failed: unsupported curve {\n' +
        '  [code]: "mix.mixing_failed"\n' +
        '  [details]: "unsupported curve"\n' +
        '  [name]: "DisplayedError"\n' +
        '}\n',
    ],
    [
      'an UnhandledVueError with such an error as its cause',
      madeByJavaScriptCore(new UnhandledVueError(refused(), 'AppFooter', 'render function'), `UnhandledVueError@${ASSET}:3:5`, [3, 5]),
      'UnhandledVueError: general_error: Vue (AppFooter#render function) {\n' +
        '  [code]: "general_error"\n' +
        '  [details]: "Vue (AppFooter#render function)"\n' +
        '  [name]: "UnhandledVueError"\n' +
        '  [cause]: Error: Connection rejected by server\n' +
        '  [component]: "AppFooter"\n' +
        '  [info]: "render function"\n' +
        '}\n',
    ],
    ['an error thrown in native code', fromNativeCode, "SyntaxError: JSON Parse error: Expected '}'"],
    [
      'a place that a caller set',
      placedByCaller,
      'Error: Connection rejected by server {\n  [line]: 9\n  [sourceURL]: "https://orchestrator.example/cable"\n}\n',
    ],
  ])('%s', (_, error, text) => {
    expect(errorText(error)).toBe(text);
  });
});

describe('getComponentName', () => {
  it.each([
    ['no instance', null, 'UnknownComponent'],
    ['a declared name', { $options: { name: 'KXButton', __name: 'Other' } }, 'KXButton'],
    ['the compiled name', { $options: { __name: 'ViewStep1Register', __file: '/x/Y.vue' } }, 'ViewStep1Register'],
    ['the file', { $options: { __file: '/src/views/frame/AppFooter.vue' } }, 'AppFooter'],
    ['a file without a name', { $options: { __file: '/src/views/.vue' } }, 'Anonymous'],
    ['nothing recorded', { $options: {} }, 'AnonymousComponent'],
  ])('%s', (_, instance, name) => {
    expect(getComponentName(instance)).toBe(name);
  });
});

describe('global hooks', () => {
  let native;
  let store;
  const logged = () => native.callsOf('plugin:log|log').map(({ message }) => message);

  beforeEach(() => {
    native = installNativeStub();
    const pinia = createPinia();
    setActivePinia(pinia);
    store = useErrorStore();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });
  afterEach(() => {
    native.uninstall();
    vi.restoreAllMocks();
  });

  it('report a component that throws in set-up', async () => {
    const failure = new Error('set-up failed');
    const Broken = defineComponent({
      name: 'ViewBroken',
      setup() {
        throw failure;
      },
      render: () => h('p'),
    });
    const app = createApp({ render: () => h(Broken) });
    const target = new EventTarget();
    installErrorHooks(app, store, target);
    app.mount(document.createElement('div'));
    await native.settle();
    expect(store.errors).toMatchObject([{ id: 1, type: 'application', message: i18n.global.t('error_messages.general_error') }]);
    expect(logged()).toHaveLength(1);
    expect(logged()[0]).toMatch(/^UnhandledVueError: general_error: Vue \(ViewBroken#setup function\) \{\n/);
    expect(logged()[0]).toContain('  [cause]: Error: set-up failed\n  [component]: "ViewBroken"\n');
  });

  it.each([
    ['a window error with its error', () => Object.assign(new Event('error'), { error: new RangeError('bad index'), message: 'Uncaught RangeError' }), 'RangeError: bad index'],
    ['a window error without one', () => Object.assign(new Event('error'), { error: null, message: 'Script error.' }), 'Error: Script error.'],
    ['a rejection with an Error', () => Object.assign(new Event('unhandledrejection'), { reason: new Error('lost') }), 'Error: lost'],
    ['a rejection with a text', () => Object.assign(new Event('unhandledrejection'), { reason: 'Command plugin:os|locale not allowed by ACL' }), 'Error: Command plugin:os|locale not allowed by ACL'],
    ['a rejection with a record', () => Object.assign(new Event('unhandledrejection'), { reason: { code: 'general_error', details: 'd' } }), 'Error: {"code":"general_error","details":"d"}'],
    ['a rejection with nothing', () => Object.assign(new Event('unhandledrejection'), { reason: undefined }), 'Error: no error value (undefined)'],
  ])('report %s under "application"', async (_, makeEvent, text) => {
    const target = new EventTarget();
    installErrorHooks(createApp({}), store, target);
    target.dispatchEvent(makeEvent());
    await native.settle();
    expect(logged()).toEqual([text]);
    expect(store.errors).toMatchObject([{ source: i18n.global.t('error_messages.source.application'), message: i18n.global.t('error_messages.general_error') }]);
  });
});
