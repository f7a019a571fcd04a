// @vitest-environment jsdom
import { createPinia, setActivePinia } from 'pinia';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { actionsUpToMarker } from '../channels/testing/actions_up_to_marker.js';
import { startCableTestOrchestrator } from '../channels/testing/node_cable.js';
import { i18n } from '../services/locale.js';
import { useConnectionStore } from './connection.js';
import { useErrorStore } from './error.js';
import { progressFraction, useResultsStore } from './results.js';
import { useUserStore } from './user.js';

const until = (check) => vi.waitFor(check, { timeout: 15000, interval: 20 });
const t = (key) => i18n.global.t(key);

const ELECTION_KEY = '02'.padEnd(66, 'a');
const SECRET_SHARE = '0'.repeat(63) + '5';
const PRIVATE_KEY = '0'.repeat(63) + '7';
const BOARD = 'https://boards.example/board/9';
const requestPackage = (changes = {}) => ({ id: 9, token: 'board-token', cryptogramsUrl: BOARD, ...changes });

// The native side's mix and decrypt: each call waits until the test answers it.
function pendingCommands(native) {
  const pending = [];
  for (const command of ['mix', 'decrypt']) {
    native.handle(command, (args) => new Promise((resolve, reject) => {
      pending.push({ command, args, resolve, reject });
    }));
  }
  return pending;
}

describe('the results store', { timeout: 30000 }, () => {
  let orchestrator;
  let trustee;
  let native;
  let pending;
  let results;
  let connection;

  const logged = (level) => native.callsOf('plugin:log|log').filter((args) => args.level === level).map((args) => args.message);
  const listens = () => native.callsOf('plugin:event|listen').length;
  const unlistens = () => native.callsOf('plugin:event|unlisten').length;
  const progress = (payload) => native.emit('progress_update', { id: 9, taskType: 'mixing', eta: 3, message: 'mix/mixing', ...payload });

  // The actions the orchestrator received, up to a marker sent last on the same socket, so that
  // what was not sent is known not to have been sent.
  const actionsSoFar = () => actionsUpToMarker(
    orchestrator,
    () => connection.subscription.submitValidationResult('marker'),
    { validationResult: 'marker', action: 'submit_validation_result' },
  );

  beforeAll(async () => {
    orchestrator = await startCableTestOrchestrator();
  });

  afterAll(async () => {
    await orchestrator?.close();
  });

  beforeEach(async () => {
    setActivePinia(createPinia());
    native = installNativeStub();
    pending = pendingCommands(native);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    trustee = await orchestrator.addTrustee({ orchestratorId: 3 });
    const user = useUserStore();
    user.setOrchestratorAuthority(`${orchestrator.url}/e2e/register`);
    user.setCurrentUser({
      ...trustee, curveName: 'secp256k1', electionPublicKey: ELECTION_KEY, secretShare: SECRET_SHARE, privateKey: PRIVATE_KEY,
    });
    connection = useConnectionStore();
    await connection.subscribeToTrusteeChannel();
    await until(() => expect(logged(3)).toContain('TrusteeChannel connected'));
    results = useResultsStore();
    await orchestrator.clearLog();
  });

  afterEach(async () => {
    for (const call of pending) call.resolve(null);
    await native.settle();
    await connection.resetStore({ orchestratorAuthority: useUserStore().orchestratorAuthority, cableToken: trustee.cableToken });
    vi.restoreAllMocks();
    native.uninstall();
  });

  it('confirms a mix, runs the command with the trustee keys and forwards its progress', async () => {
    expect(results.handleMessage({ type: 'mix', package: requestPackage({ cryptogramsUrl: `${BOARD}?access=secret` }) })).toBe(true);
    expect(results.tasks).toEqual([{ id: 9, type: 'mixing', progress: { length: undefined, position: undefined, eta: 0, message: 'initialising' } }]);
    await until(() => expect(pending).toHaveLength(1));
    expect(pending[0]).toMatchObject({
      command: 'mix',
      args: {
        boardUrl: `${BOARD}?access=secret`,
        encryptionKey: ELECTION_KEY,
        id: 9,
        curveName: 'secp256k1',
        token: 'board-token',
        orchestratorAuthority: `${orchestrator.url}/e2e/register`,
        signingKey: PRIVATE_KEY,
      },
    });
    expect(logged(3)).toContain(`Starting mixing. URL: ${BOARD}`);

    progress({ length: 200, position: 50 });
    progress({ id: 10, length: 200, position: 100 });
    progress({ taskType: 'decrypting', length: 200, position: 100 });
    expect(results.tasks[0].progress).toEqual({ length: 200, position: 50, eta: 3, message: 'mix/mixing' });
    expect(logged(2)[0]).toBe(`received progress update${JSON.stringify({ event: 'progress_update', id: 1, payload: { id: 9, taskType: 'mixing', eta: 3, message: 'mix/mixing', length: 200, position: 50 } })}`);

    pending[0].resolve(null);
    await until(() => expect(results.tasks).toEqual([]));
    await until(() => expect(unlistens()).toBe(1));
    expect(await actionsSoFar()).toEqual([
      { id: 9, action: 'confirm_start_mixing' },
      { id: 9, progress: 0.25, action: 'report_mixing_progress' },
    ]);
    expect(useErrorStore().errors).toEqual([]);
  });

  it('runs a decryption with the secret share and no election key', async () => {
    useUserStore().electionPublicKey = null;
    results.handleMessage({ type: 'decrypt', package: requestPackage() });
    await until(() => expect(pending).toHaveLength(1));
    expect(pending[0]).toMatchObject({
      command: 'decrypt',
      args: {
        boardUrl: BOARD, decryptionKey: SECRET_SHARE, id: 9, curveName: 'secp256k1', token: 'board-token',
        orchestratorAuthority: `${orchestrator.url}/e2e/register`,
      },
    });
    expect(pending[0].args).not.toHaveProperty('signingKey');
    progress({ taskType: 'decrypting', length: 4, position: 1, message: 'partially_decrypt' });
    pending[0].resolve(null);
    await until(() => expect(results.tasks).toEqual([]));
    expect(await actionsSoFar()).toEqual([
      { id: 9, action: 'confirm_start_decrypting' },
      { id: 9, progress: 0.25, action: 'report_decrypting_progress' },
    ]);
  });

  it.each([
    [{ length: 200, position: 50 }, 0.25],
    [{ length: 0, position: 0 }, 0],
    [{ length: 1, position: 1 }, 1],
    [{ length: undefined, position: undefined }, 0],
    [{ length: 200, position: 300 }, 1],
    [{ length: 200, position: -4 }, 0],
    [{ length: 0, position: 7 }, 1],
    [{ length: 10, position: Number.NaN }, 0],
  ])('reports %o as the fraction %d', (counter, fraction) => {
    expect(progressFraction(counter)).toBe(fraction);
  });

  it.each([
    ['mix', 'mixing', 'submit_mixing_failed'],
    ['decrypt', 'decryption', 'submit_decryption_failed'],
  ])('reports a failed %s to the trustee and the orchestrator', async (type, scope, action) => {
    for (const [failure, code, message] of [
      [{ code: 'fetch_board.bad_status', details: 'status 404' }, 'fetch_board.bad_status', 'fetch_board.bad_status: status 404'],
      ['invalid args `id` for command `mix`', 'general_error', 'general_error: invalid args `id` for command `mix`'],
    ]) {
      useErrorStore().clearErrors();
      results.handleMessage({ type, package: requestPackage() });
      await until(() => expect(pending.filter((call) => !call.done)).toHaveLength(1));
      const call = pending.find((entry) => !entry.done);
      call.done = true;
      call.reject(failure);
      await until(() => expect(results.tasks).toEqual([]));
      expect(useErrorStore().errors).toMatchObject([{ message: t(`error_messages.${code}`), source: t(`error_messages.source.${scope}`) }]);
      const actions = await actionsSoFar();
      expect(actions.at(-1)).toEqual({ id: 9, error: message, action });
    }
  });

  it.each([
    ['mix', 'mixing', 'Mixing failed in an unexpected way', 'submit_mixing_failed'],
    ['decrypt', 'decryption', 'Decryption failed in an unexpected way', 'submit_decryption_failed'],
  ])('reports a %s that throws with the fixed text', async (type, scope, text, action) => {
    results.handleMessage({ type, package: requestPackage() });
    await until(() => expect(pending).toHaveLength(1));
    pending[0].reject(new Error('the bridge broke'));
    await until(() => expect(results.tasks).toEqual([]));
    expect(useErrorStore().errors).toMatchObject([{ message: t('error_messages.general_error'), source: t(`error_messages.source.${scope}`) }]);
    expect(logged(5).at(-1)).toMatch(new RegExp(`^Error: ${text} \\{\\n  \\[cause\\]: Error: the bridge broke`));
    expect((await actionsSoFar()).at(-1)).toEqual({ id: 9, error: text, action });
  });

  it('ends the task and reports the failure when the progress listener cannot be registered', async () => {
    native.handle('plugin:event|listen', () => {
      throw new Error('no event plug-in');
    });
    results.handleMessage({ type: 'mix', package: requestPackage() });
    await until(() => expect(results.tasks).toEqual([]));
    expect(pending).toEqual([]);
    expect((await actionsSoFar()).map((action) => action.action)).toEqual(['confirm_start_mixing', 'submit_mixing_failed']);
    expect(useErrorStore().errors).toMatchObject([{ message: t('error_messages.general_error') }]);
  });

  it.each([
    ['mix', 'no election public key', () => { useUserStore().electionPublicKey = null; }, {}, 'Missing election public key'],
    ['mix', 'no curve', () => { useUserStore().curveName = undefined; }, {}, 'Missing curve name'],
    ['decrypt', 'no secret share', () => { useUserStore().secretShare = ''; }, {}, 'Missing secret share'],
    ['decrypt', 'no address', () => { useUserStore().setOrchestratorAuthority(null); }, {}, 'Missing orchestratorAuthority'],
    ['mix', 'a negative id', () => {}, { id: -1 }, 'Malformed package: id is not a safe non-negative integer'],
    ['decrypt', 'an id as a text', () => {}, { id: '9' }, 'Malformed package: id is not a safe non-negative integer'],
    ['mix', 'an unsafe id', () => {}, { id: 2 ** 53 }, 'Malformed package: id is not a safe non-negative integer'],
    ['mix', 'a token that is not a text', () => {}, { token: 5 }, 'Malformed package: token is not a text'],
    ['decrypt', 'a relative board URL', () => {}, { cryptogramsUrl: '/board/9' }, 'Malformed package: cryptogramsUrl is not an absolute https URL (http only on a loopback host)'],
    ['mix', 'a plain http board off loopback', () => {}, { cryptogramsUrl: 'http://boards.example/9' }, 'Malformed package: cryptogramsUrl is not an absolute https URL (http only on a loopback host)'],
  ])('answers a %s request with %s as failed, starting nothing', async (type, _, prepare, changes, reason) => {
    prepare();
    const thePackage = requestPackage(changes);
    expect(results.handleMessage({ type, package: thePackage })).toBe(true);
    const action = type === 'mix' ? 'submit_mixing_failed' : 'submit_decryption_failed';
    expect(results.tasks).toEqual([]);
    expect(await actionsSoFar()).toEqual([{ id: thePackage.id, error: reason, action }]);
    expect(pending).toEqual([]);
    expect(listens()).toBe(0);
    // A refused decryption is shown, as it always was; a refused mix is only logged.
    const shown = type === 'decrypt' ? [{ message: t('error_messages.general_error'), source: t('error_messages.source.application') }] : [];
    expect(useErrorStore().errors).toMatchObject(shown);
    expect(logged(5).at(-1)).toContain(reason);
  });

  it('logs a request that comes while no trustee channel is held', async () => {
    connection.subscription = null;
    results.handleMessage({ type: 'mix', package: requestPackage() });
    await until(() => expect(logged(5)).toEqual(['Mixing request refused: Not connected to trustee channel']));
    expect(results.tasks).toEqual([]);
  });

  it('confirms a repeated request again but runs its command once', async () => {
    results.handleMessage({ type: 'mix', package: requestPackage() });
    results.handleMessage({ type: 'mix', package: requestPackage() });
    expect(results.tasks).toHaveLength(1);
    await until(() => expect(pending).toHaveLength(1));
    pending[0].resolve(null);
    await until(() => expect(results.tasks).toEqual([]));
    expect(await actionsSoFar()).toEqual([
      { id: 9, action: 'confirm_start_mixing' },
      { id: 9, action: 'confirm_start_mixing' },
    ]);
  });

  it('keeps one progress listener exactly while tasks run', async () => {
    results.handleMessage({ type: 'mix', package: requestPackage({ id: 1 }) });
    results.handleMessage({ type: 'decrypt', package: requestPackage({ id: 2 }) });
    await until(() => expect(pending).toHaveLength(2));
    expect(listens()).toBe(1);
    const callOf = (id) => pending.find((call) => call.args.id === id);
    callOf(1).resolve(null);
    await until(() => expect(results.tasks.map((task) => task.id)).toEqual([2]));
    expect(unlistens()).toBe(0);
    callOf(2).resolve(null);
    await until(() => expect(unlistens()).toBe(1));
    expect(results.progressUnlistener).toBeNull();

    results.handleMessage({ type: 'mix', package: requestPackage({ id: 3 }) });
    await until(() => expect(pending).toHaveLength(3));
    expect(listens()).toBe(2);
  });

  it('updates a task but sends nothing while no trustee channel is held', async () => {
    results.handleMessage({ type: 'mix', package: requestPackage() });
    await until(() => expect(pending).toHaveLength(1));
    const channel = connection.subscription;
    connection.subscription = null;
    progress({ length: 10, position: 5 });
    expect(results.tasks[0].progress.position).toBe(5);
    connection.subscription = channel;
    expect(await actionsSoFar()).toEqual([{ id: 9, action: 'confirm_start_mixing' }]);
  });

  it('leaves other messages to the ceremony steps', () => {
    expect(results.handleMessage({ type: 'generate_polynomial', threshold: 2 })).toBe(false);
    expect(results.tasks).toEqual([]);
    expect(results.generateSnapshot()).toEqual({ tasks: [] });
  });
});
