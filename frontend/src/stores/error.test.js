// @vitest-environment jsdom
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { DisplayedError, UnhandledVueError } from '../errors/index.js';
import { i18n } from '../services/locale.js';
import { useErrorStore } from './error.js';

const en = (key) => i18n.global.t(key);
const logged = (native) => native.callsOf('plugin:log|log').map(({ level, message }) => [level, message]);

describe('error store', () => {
  let native;
  beforeEach(() => {
    native = installNativeStub();
    setActivePinia(createPinia());
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    native.uninstall();
    vi.restoreAllMocks();
  });

  const nestedCause = new Error('outer', { cause: new DisplayedError('general_error', 'inner') });
  const withFields = Object.assign(new Error('Connection rejected by server'), { status: 401, body: { a: [1] } });

  it.each([
    [
      'a DisplayedError',
      'mixing',
      new DisplayedError('mix.mixing_failed', 'failed to complete task: unsupported curve'),
      'DisplayedError: mix.mixing_failed: failed to complete task: unsupported curve {\n' +
        '  [code]: "mix.mixing_failed"\n' +
        '  [details]: "failed to complete task: unsupported curve"\n' +
        '  [name]: "DisplayedError"\n' +
        '}\n',
      'error_messages.mix.mixing_failed',
    ],
    [
      'an UnhandledVueError',
      'application',
      new UnhandledVueError(new Error('boom'), 'ViewStep1Register', 'setup function'),
      'UnhandledVueError: general_error: Vue (ViewStep1Register#setup function) {\n' +
        '  [code]: "general_error"\n' +
        '  [details]: "Vue (ViewStep1Register#setup function)"\n' +
        '  [name]: "UnhandledVueError"\n' +
        '  [cause]: Error: boom\n' +
        '  [component]: "ViewStep1Register"\n' +
        '  [info]: "setup function"\n' +
        '}\n',
      'error_messages.general_error',
    ],
    ['a plain error', 'decryption', new Error('Connection rejected by server'), 'Error: Connection rejected by server', 'error_messages.general_error'],
    [
      'an error with fields',
      'application',
      withFields,
      'Error: Connection rejected by server {\n  [status]: 401\n  [body]: {"a":[1]}\n}\n',
      'error_messages.general_error',
    ],
    [
      'an error with a nested cause',
      'application',
      nestedCause,
      'Error: outer {\n' +
        '  [cause]: DisplayedError: general_error: inner {\n' +
        '    [code]: "general_error"\n' +
        '    [details]: "inner"\n' +
        '    [name]: "DisplayedError"\n' +
        '  }\n' +
        '}\n',
      'error_messages.general_error',
    ],
    ['a text', 'application', 'Command mix not found', 'Command mix not found', 'error_messages.general_error'],
    ['a FrontendError record', 'mixing', { code: 'mix.mixing_failed', details: 'x' }, '{"code":"mix.mixing_failed","details":"x"}', 'error_messages.general_error'],
  ])('reports %s: the log text and the alert', async (_, scope, error, text, messageKey) => {
    const store = useErrorStore();
    await store.reportError(scope, error);
    expect(logged(native)).toEqual([[5, text]]);
    expect(store.errors).toEqual([
      { id: 1, message: en(messageKey), source: en(`error_messages.source.${scope}`), timestamp: expect.any(Date), type: 'application' },
    ]);
    expect(store.errors[0].message).not.toBe(messageKey);
  });

  it('only logs with hideToast', async () => {
    const store = useErrorStore();
    await store.reportError('application', new Error('hidden'), { hideToast: true });
    expect(logged(native)).toEqual([[5, 'Error: hidden']]);
    expect(store.errors).toEqual([]);
  });

  it('shows the alert of an error that cannot be written, and logs what it can', async () => {
    const cyclic = new Error('cyclic');
    cyclic.self = { cyclic };
    cyclic.self.again = cyclic.self;
    const looping = new Error('loop');
    looping.cause = looping;
    const throwing = new Error('getter');
    Object.defineProperty(throwing, 'broken', { enumerable: true, get: () => { throw new Error('no'); } });
    const store = useErrorStore();
    for (const error of [cyclic, looping, throwing]) await store.reportError('application', error);
    expect(logged(native)).toEqual([[5, 'Error: cyclic'], [5, 'Error: loop'], [5, 'Error: getter']]);
    expect(store.errors.map((alert) => alert.id)).toEqual([1, 2, 3]);
  });

  it('shows the alert before the log call ends, and even when it fails', async () => {
    let finishLog;
    native.handle('plugin:log|log', () => new Promise((resolve) => { finishLog = resolve; }));
    const store = useErrorStore();
    const reporting = store.reportError('application', new Error('slow'));
    await vi.waitFor(() => expect(finishLog).toBeTypeOf('function'));
    expect(store.errors).toHaveLength(1);
    finishLog(null);
    await reporting;

    native.handle('plugin:log|log', () => { throw 'Command plugin:log|log not allowed by ACL'; });
    await expect(store.reportError('application', new Error('unlogged'))).resolves.toBeUndefined();
    expect(store.errors).toHaveLength(2);
  });

  it('keeps one connection alert until the connection is back', () => {
    const store = useErrorStore();
    store.pushConnectionError(en('connection_lost'));
    store.pushFrontendError('general_error', 'application');
    store.pushConnectionError(en('connection_lost'));
    expect(store.errors.map(({ id, type }) => [id, type])).toEqual([[1, 'connection'], [2, 'application']]);
    expect(store.errors[0]).toMatchObject({ message: en('connection_lost'), source: en('connection_issue') });
    store.removeConnectionErrors();
    store.pushConnectionError(en('connection_lost'));
    expect(store.errors.map(({ id, type }) => [id, type])).toEqual([[2, 'application'], [3, 'connection']]);
  });

  it('dismisses by id, never reuses ids until reset, and snapshots with ISO times', () => {
    const store = useErrorStore();
    store.pushError('a', 'A');
    store.pushError('b', 'B', 'application');
    store.pushError('c', 'C');
    store.dismissError(2);
    store.pushError('d', 'D');
    expect(store.errors.map(({ id, message, type }) => [id, message, type])).toEqual([
      [1, 'a', 'unknown'],
      [3, 'c', 'unknown'],
      [4, 'd', 'unknown'],
    ]);
    expect(store.hasErrors).toBe(true);
    const snapshot = store.generateSnapshot();
    expect(snapshot.latestError).toEqual({ ...store.errors[2], timestamp: store.errors[2].timestamp.toISOString() });
    expect(JSON.parse(JSON.stringify(snapshot)).errors.map((alert) => alert.timestamp)).toEqual(
      store.errors.map((alert) => alert.timestamp.toISOString()),
    );
    store.clearErrors();
    store.pushError('e', 'E');
    expect(store.errors[0].id).toBe(5);
    store.resetStore();
    expect([store.hasErrors, store.latestError]).toEqual([false, null]);
    store.pushError('f', 'F');
    expect(store.errors[0].id).toBe(1);
  });

  it('keeps an alert in the language it was made in', () => {
    const store = useErrorStore();
    store.pushFrontendError('general_error', 'application');
    i18n.global.locale.value = 'de';
    try {
      store.pushFrontendError('general_error', 'application');
    } finally {
      i18n.global.locale.value = 'en';
    }
    expect(store.errors[0].message).toBe(en('error_messages.general_error'));
    expect(store.errors[1].message).not.toBe(store.errors[0].message);
  });
});
