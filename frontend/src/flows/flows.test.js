// @vitest-environment jsdom
import { createPinia, setActivePinia } from 'pinia';
import { nextTick } from 'vue';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { startCableTestOrchestrator } from '../channels/testing/node_cable.js';
import { navigate, router } from '../router/index.js';
import { useConnectionStore } from '../stores/connection.js';
import { useElectionStore } from '../stores/election.js';
import { useErrorStore } from '../stores/error.js';
import { useMainStore } from '../stores/main.js';
import { useUserStore } from '../stores/user.js';
import { entryKey, errorSummary } from './error_entries.js';
import { closeApp, openFileLocation, retryWithAnotherKey } from './exit.js';
import { decodeInvitation } from './invitation.js';
import { resetAndNavigate, restartApp } from './menu.js';
import { reconnectWithKeyFile, selectKeyFile } from './reconnection.js';
import { registerWithInvitation } from './registration.js';
import { resetApp } from './reset_app.js';
import { readVersionText } from './version.js';

const DESKTOP = '/home/trustee/Desktop';
const KEY_PATH = `${DESKTOP}/ada.trustee-key`;
const WRITE = 'plugin:fs|write_text_file';

let orchestrator;
let native;
let written;

beforeAll(async () => {
  orchestrator = await startCableTestOrchestrator();
});
afterAll(() => orchestrator?.close());

beforeEach(async () => {
  written = [];
  native = installNativeStub({
    'plugin:path|resolve_directory': () => DESKTOP,
    'plugin:dialog|save': () => KEY_PATH,
    'plugin:process|exit': () => null,
    'plugin:opener|reveal_item_in_dir': () => null,
    'plugin:app|version': () => '1.4.2',
    [WRITE]: ({ path, contents }) => { written.push({ path, contents: JSON.parse(contents) }); },
  });
  setActivePinia(createPinia());
  await navigate('root');
});

afterEach(async () => {
  await resetApp();
  native.uninstall();
});

const invitationCode = (value) => btoa(JSON.stringify(value));
const alerts = () => useErrorStore().errors;
const logLines = () => native.callsOf('plugin:log|log').map(({ message }) => message);

describe('invitation code', () => {
  const invitation = { token: 'T', orchestratorAuthority: 'https://o.test', curveName: 'secp256k1' };
  const code = invitationCode(invitation);

  it.each([
    ['a valid code', code, [], invitation],
    ['a code over several lines with blanks around it', `  ${code.slice(0, 10)}\n${code.slice(10)}\r\n `, [], invitation],
    ['no token', invitationCode({ orchestratorAuthority: 'x' }), ['MissingToken'], { orchestratorAuthority: 'x' }],
    ['an empty token', invitationCode({ token: '' }), ['MissingToken'], { token: '' }],
    ['text that is not Base64', 'not base64!', ['InvalidCharacterError'], 'previous'],
    ['Base64 of text that is not JSON', btoa('{token'), ['SyntaxError'], 'previous'],
    ['Base64 of null', btoa('null'), ['TypeError'], 'previous'],
    ['an empty code', '', [], 'previous'],
  ])('%s', (_, text, keys, kept) => {
    const { errors, decodedInvitation } = decodeInvitation(text, 'previous');
    expect(errors.map(entryKey)).toEqual(keys);
    expect(decodedInvitation).toEqual(kept);
  });

  it('summarises entries by their key, in order', () => {
    const summary = errorSummary(['InvalidUrl', 'SyntaxError: Unexpected token: x'], (key) => `<${key}>`);
    expect(summary).toBe('<error_messages.InvalidUrl>, <error_messages.SyntaxError>');
  });

  it('shows the general error for a failure the catalogue has no text for', () => {
    const known = new Set(['error_messages.InvalidUrl', 'error_messages.general_error']);
    const summary = errorSummary(['InvalidUrl', 'TypeError: x is null'], (key) => `<${key}>`, (key) => known.has(key));
    expect(summary).toBe('<error_messages.InvalidUrl>, <error_messages.general_error>');
  });
});

describe('application reset', () => {
  it('shows the route first, then resets user, main, election and connection, keeping the alerts', async () => {
    const order = [];
    const stores = { user: useUserStore(), main: useMainStore(), election: useElectionStore(), connection: useConnectionStore() };
    for (const [id, store] of Object.entries(stores)) {
      store.$onAction(({ name, args }) => {
        if (name === 'resetStore') order.push([id, router.currentRoute.value.name, ...args]);
      });
    }
    stores.user.setCurrentUser({ orchestratorId: 4, uuid: 'u', name: 'Ada', email: '', cableToken: 'tok', orchestratorAuthority: 'https://o.test/e2e/register' });
    stores.user.setConnectionFilePath(KEY_PATH);
    await stores.user.flush();
    written.length = 0;
    useErrorStore().pushError('still shown', 'application');

    await retryWithAnotherKey();
    await native.settle();
    expect(order).toEqual([
      ['user', 'reconnect'], ['main', 'reconnect'], ['election', 'reconnect'],
      ['connection', 'reconnect', { orchestratorAuthority: 'https://o.test/e2e/register', cableToken: 'tok' }],
    ]);
    expect(written).toEqual([]);
    expect(alerts()).toHaveLength(1);
  });

  it.each([
    ['registration', 'registration'], ['reconnect', 'reconnect'],
  ])('the menu entry for %s resets from the start view, then shows %s', async (route, shown) => {
    const seen = [];
    const stop = router.afterEach((to) => seen.push(to.name));
    await navigate('voting_rounds');
    useMainStore().toggleSidebar();
    await resetAndNavigate(route);
    stop();
    expect(seen).toEqual(['voting_rounds', 'root', shown]);
    expect(useMainStore().sidebarOpen).toBe(true);
  });

  it('restarts at the start view', async () => {
    await navigate('reconnect');
    await restartApp();
    expect(router.currentRoute.value.name).toBe('root');
  });
});

describe('registration', () => {
  const invitation = () => ({ token: 'invite-1', orchestratorAuthority: `${orchestrator.url}/some/path?x=1`, curveName: 'secp256k1' });

  it('asks where to keep the key file, registers, writes the file and subscribes both channels', async () => {
    await orchestrator.clearLog();
    const errors = await registerWithInvitation(invitation());
    expect(errors).toEqual([]);
    expect(native.callsOf('plugin:dialog|save')).toEqual([{
      options: { title: 'Save trustee-key file', defaultPath: DESKTOP, filters: [{ name: 'Extensions', extensions: ['trustee-key'] }] },
    }]);
    const user = useUserStore();
    expect(user.connectionFilePath).toBe(KEY_PATH);
    expect(user.orchestratorAuthority).toBe(`${orchestrator.url}/e2e/register`);
    expect(written.at(-1)).toMatchObject({ path: KEY_PATH, contents: { uuid: user.uuid, cableToken: user.cableToken, privateKey: user.privateKey } });
    const connection = useConnectionStore();
    expect([Boolean(connection.subscription), Boolean(connection.ceremonySubscription)]).toEqual([true, true]);
    await orchestrator.waitFor((log) => log.connections.some((c) => c.accepted && c.token === user.cableToken));
  });

  it('registers nothing and writes nothing when the trustee cancels the save dialog', async () => {
    native.handle('plugin:dialog|save', () => null);
    await orchestrator.clearLog();
    expect(await registerWithInvitation(invitation())).toEqual([]);
    await native.settle();
    expect(written).toEqual([]);
    expect(useUserStore().publicKey).toBe('');
    expect((await orchestrator.log()).requests).toEqual([]);
  });

  it.each([
    ['an address that is no URL', { orchestratorAuthority: 'o.test' }, null, ['InvalidUrl'], false],
    ['a refused registration', {}, { status: 422, json: { error: 'no' } }, ['ConnectionRefused'], true],
    ['an answer that is not JSON', {}, { status: 200, body: '<html>' }, ['ConnectionRefused'], true],
  ])('shows %s and subscribes nothing, keeping any key pair in the file', async (_, overrides, answer, codes, keyPair) => {
    if (answer) await orchestrator.queueRegistrationAnswer(answer);
    const errors = await registerWithInvitation({ ...invitation(), ...overrides });
    expect(errors).toEqual(codes);
    expect(written.at(-1).path).toBe(KEY_PATH);
    expect(Boolean(written.at(-1).contents.privateKey)).toBe(keyPair);
    expect(written.at(-1).contents.cableToken).toBeNull();
    expect(useConnectionStore().subscription).toBeFalsy();
  });

  it('starts from a clean state: an earlier identity and its key file are left alone', async () => {
    const user = useUserStore();
    user.setCurrentUser({ orchestratorId: 9, uuid: 'old', name: 'Old', email: '', cableToken: 'old-token', orchestratorAuthority: `${orchestrator.url}/e2e/register` });
    user.setConnectionFilePath('/elsewhere/old.trustee-key');
    await user.flush();
    written.length = 0;
    await registerWithInvitation(invitation());
    await native.settle();
    expect(written.map(({ path }) => path)).not.toContain('/elsewhere/old.trustee-key');
    expect(written.at(-1).contents.uuid).not.toBe('old');
    expect(written.at(-1).contents.cableToken).not.toBe('old-token');
  });
});

describe('reconnection', () => {
  let trustee;
  const keyFile = () => ({
    orchestratorId: trustee.orchestratorId, uuid: trustee.uuid, name: trustee.name, email: trustee.email,
    privateKey: '01', publicKey: '0279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798', signature: 's',
    coefficients: [{ degree: 1, secret: '02', public: '02c6047f9441ed7d6d3045406e95c07cd85c778e4b8cef3ca7abac09b95c709ee5' }],
    trusteeCredentials: [], secretShare: '03', electionPublicKey: '02f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9',
    orchestratorAuthority: `${orchestrator.url}/e2e/register`, cableToken: trustee.cableToken, curveName: 'secp256k1',
  });

  beforeEach(async () => {
    trustee = await orchestrator.addTrustee({});
    native.handle('plugin:dialog|open', () => KEY_PATH);
    native.handle('read_local_file_content', () => keyFile());
  });

  it('reads the chosen file, loads it, subscribes both channels and shows the voting rounds', async () => {
    const { filePath, record, errors } = await selectKeyFile();
    expect(native.callsOf('plugin:dialog|open')).toEqual([{
      options: { title: 'Select trustee-key file', defaultPath: DESKTOP, multiple: false, filters: [{ name: 'Extensions', extensions: ['trustee-key'] }] },
    }]);
    expect([filePath, errors]).toEqual([KEY_PATH, []]);
    await reconnectWithKeyFile(filePath, record);
    expect(router.currentRoute.value.name).toBe('voting_rounds');
    await useUserStore().flush();
    expect(written.at(-1)).toEqual({ path: KEY_PATH, contents: keyFile() });
    expect(Boolean(useConnectionStore().ceremonySubscription)).toBe(true);
    await orchestrator.waitFor((log) => log.connections.some((c) => c.accepted && c.token === trustee.cableToken));
  });

  it('after a reset, the same trustee reconnects on a new WebSocket', async () => {
    await orchestrator.clearLog();
    const accepted = (log) => log.connections.filter((c) => c.accepted && c.token === trustee.cableToken);
    await reconnectWithKeyFile(KEY_PATH, keyFile());
    await orchestrator.waitFor((log) => accepted(log).length === 1);
    await retryWithAnotherKey();
    expect(useConnectionStore().subscription).toBeNull();
    await reconnectWithKeyFile(KEY_PATH, keyFile());
    await orchestrator.waitFor((log) => accepted(log).length === 2);
  });

  it.each([
    ['/a/b.TRUSTEE-KEY'], ['/a/b.trustee-key.bak'], ['/a/no_extension'], ['/a.trustee-key/file'],
  ])('refuses %s by its extension without reading it', async (path) => {
    native.handle('plugin:dialog|open', () => path);
    expect(await selectKeyFile()).toEqual({ filePath: path, record: null, errors: ['FileIncorrect'] });
    expect(native.callsOf('read_local_file_content')).toEqual([]);
  });

  it.each([
    ['a file the native side cannot read', () => { throw { code: 'general_error', details: 'not JSON' }; }],
    ['a text refusal of the shell', () => { throw 'refused'; }],
    ['a file without the channel token', () => ({ ...keyFile(), cableToken: null })],
    ['a file without the orchestrator address', () => ({ ...keyFile(), orchestratorAuthority: '' })],
  ])('shows %s as FileCorrupted, logged without an alert, again on a second choice', async (_, read) => {
    native.handle('read_local_file_content', read);
    for (const attempt of [1, 2]) {
      expect(await selectKeyFile()).toEqual({ filePath: KEY_PATH, record: null, errors: ['FileCorrupted'] });
      expect(alerts()).toEqual([]);
      await native.settle();
      expect(logLines()).toHaveLength(attempt);
    }
    expect(logLines().join('\n')).not.toMatch(/undefined: undefined/);
  });

  it('shows an alert and no entry when the bridge itself fails', async () => {
    const handler = window.webkit.messageHandlers.korvel;
    const post = handler.postMessage;
    handler.postMessage = (text) => {
      if (JSON.parse(text).cmd === 'read_local_file_content') throw new Error('bridge down');
      post(text);
    };
    expect(await selectKeyFile()).toEqual({ filePath: KEY_PATH, record: null, errors: [] });
    expect(alerts()).toHaveLength(1);
    handler.postMessage = post;
  });

  it('a cancelled dialog leaves no path, and Reconnect does nothing without one', async () => {
    native.handle('plugin:dialog|open', () => null);
    expect(await selectKeyFile()).toEqual({ filePath: null, record: null, errors: [] });
    await reconnectWithKeyFile(null, keyFile());
    expect(useUserStore().uuid).toBe('');
    expect(router.currentRoute.value.name).toBe('root');
  });
});

describe('ways out', () => {
  it('reveals the key file only when there is one', async () => {
    await openFileLocation();
    useUserStore().setConnectionFilePath(KEY_PATH);
    await openFileLocation();
    expect(native.callsOf('plugin:opener|reveal_item_in_dir')).toEqual([{ paths: [KEY_PATH] }]);
  });

  it('ends the process with status 1 only once the key file holds the latest text', async () => {
    const events = [];
    native.handle(WRITE, ({ contents }) => new Promise((resolve) => {
      setTimeout(() => { events.push(`write ${JSON.parse(contents).name}`); resolve(); }, 5);
    }));
    native.handle('plugin:process|exit', ({ code }) => { events.push(`exit ${code}`); });
    const user = useUserStore();
    user.setConnectionFilePath(KEY_PATH);
    user.setCurrentUser({ orchestratorId: 1, uuid: 'u', name: 'Ada', email: '' });
    expect(await closeApp()).toBe(true);
    expect(events.at(-1)).toBe('exit 1');
    expect(events.slice(0, -1).every((event) => event === 'write Ada')).toBe(true);
  });

  it('stays open, with the failure shown, when the key file cannot be written', async () => {
    native.handle(WRITE, () => { throw { code: 'general_error', details: 'read-only' }; });
    const user = useUserStore();
    user.setConnectionFilePath(KEY_PATH);
    user.setCurrentUser({ orchestratorId: 1, uuid: 'u', name: 'Ada', email: '' });
    expect(await closeApp()).toBe(false);
    expect(native.callsOf('plugin:process|exit')).toEqual([]);
    await vi.waitFor(() => expect(alerts().length).toBeGreaterThan(0));
  });

  it('ends the process with status 1 without a key file', async () => {
    expect(await closeApp()).toBe(true);
    expect(native.callsOf('plugin:process|exit')).toEqual([{ code: 1 }]);
  });

  it('labels the version with a v', async () => {
    expect(await readVersionText()).toBe('v1.4.2');
  });
});
