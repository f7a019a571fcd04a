// @vitest-environment jsdom
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { useElectionStore } from '../stores/election.js';
import { useErrorStore } from '../stores/error.js';
import { useUserStore } from '../stores/user.js';
import { compileStoresSnapshot, dumpStateToFile, generateAndDownloadLogs } from './index.js';

const ARCHIVE = '/logs/logs.zip';
const TARGET = '/home/trustee/Desktop/logs.zip';

let native;
let dumps;

beforeEach(() => {
  dumps = [];
  native = installNativeStub({
    dump_state: ({ stateData }) => { dumps.push(stateData); return null; },
    zip_logs: () => ARCHIVE,
    'plugin:dialog|save': () => TARGET,
    'plugin:fs|copy_file': () => null,
  });
  setActivePinia(createPinia());
});

afterEach(() => native.uninstall());

const alerts = () => useErrorStore().errors;
const logLines = () => native.callsOf('plugin:log|log').map(({ message }) => message);

describe('state dump', () => {
  it('lists the time and the stores in their order, indented by two blanks', async () => {
    await dumpStateToFile();
    expect(dumps).toHaveLength(1);
    const dump = JSON.parse(dumps[0]);
    expect(Object.keys(dump)).toEqual(['timestamp', 'main', 'user', 'election', 'results', 'connection', 'error']);
    expect(dump.timestamp).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(dumps[0]).toBe(JSON.stringify(dump, null, 2));
    await native.settle();
    expect(logLines()).toEqual(['State dumped successfully']);
  });

  it('is written when an orchestrator record nests a member too deeply to serialize whole', async () => {
    let deep = { depth: 'deepest' };
    for (let level = 0; level < 5000; level++) deep = { inner: deep };
    useElectionStore().processData({ type: 'create_item', path: { type: 'contest' }, item: { id: 1, reference: 'mayor', extra: deep } });
    await dumpStateToFile();
    expect(alerts()).toEqual([]);
    expect(dumps).toHaveLength(1);
    const [contest] = JSON.parse(dumps[0]).election.contests;
    expect(contest.reference).toBe('mayor');
    let shown = contest.extra;
    while (typeof shown === 'object') shown = shown.inner;
    expect(shown).toBe('[nested too deeply]');
    expect(dumps[0]).not.toContain('deepest');
  });

  it.each([
    ['a failed command', () => { throw { code: 'general_error', details: 'disk full' }; }, 'general_error: disk full'],
    ['a refusal of the shell', () => { throw 'not allowed'; }, 'general_error: not allowed'],
  ])('reports %s with an alert and never fails', async (_, dump, logged) => {
    native.handle('dump_state', dump);
    await expect(dumpStateToFile()).resolves.toBeUndefined();
    expect(alerts()).toHaveLength(1);
    await native.settle();
    expect(logLines().join('\n')).toContain(logged);
  });
});

describe('log export', () => {
  it('dumps, packs and copies the archive where the trustee picks', async () => {
    await generateAndDownloadLogs();
    expect(dumps).toHaveLength(1);
    expect(native.callsOf('plugin:dialog|save')).toEqual([{
      options: { defaultPath: 'logs.zip', filters: [{ name: 'Zip Archive', extensions: ['zip'] }] },
    }]);
    expect(native.callsOf('plugin:fs|copy_file')).toEqual([{ fromPath: ARCHIVE, toPath: TARGET, options: {} }]);
    expect(native.calls.map(({ cmd }) => cmd).filter((cmd) => !cmd.startsWith('plugin:log'))).toEqual([
      'dump_state', 'zip_logs', 'plugin:dialog|save', 'plugin:fs|copy_file',
    ]);
  });

  it('copies nothing and shows nothing when the dialog is cancelled', async () => {
    native.handle('plugin:dialog|save', () => null);
    await generateAndDownloadLogs();
    expect(native.callsOf('plugin:fs|copy_file')).toEqual([]);
    expect(alerts()).toEqual([]);
  });

  it('still packs and offers the archive after a failed dump', async () => {
    native.handle('dump_state', () => { throw { code: 'general_error', details: 'no' }; });
    await generateAndDownloadLogs();
    expect(alerts()).toHaveLength(1);
    expect(native.callsOf('plugin:fs|copy_file')).toHaveLength(1);
  });

  it.each([
    ['packing', 'zip_logs'], ['the dialog', 'plugin:dialog|save'], ['the copy', 'plugin:fs|copy_file'],
  ])('reports a failure of %s and never fails', async (_, cmd) => {
    native.handle(cmd, () => { throw { code: 'general_error', details: `${cmd} failed` }; });
    await expect(generateAndDownloadLogs()).resolves.toBeUndefined();
    expect(alerts()).toHaveLength(1);
    await native.settle();
    expect(logLines().join('\n')).toContain(`${cmd} failed`);
    expect(logLines().join('\n')).not.toContain('undefined: undefined');
  });

  it('ignores a second export while one runs', async () => {
    let release;
    native.handle('plugin:dialog|save', () => new Promise((resolve) => { release = () => resolve(TARGET); }));
    const first = generateAndDownloadLogs();
    const second = generateAndDownloadLogs();
    await vi.waitFor(() => expect(release).toBeDefined());
    release();
    await Promise.all([first, second]);
    expect(dumps).toHaveLength(1);
    native.handle('plugin:dialog|save', () => TARGET);
    await generateAndDownloadLogs(); // once it has ended, the next one runs
    expect(dumps).toHaveLength(2);
  });
});

describe('secrets', () => {
  it('no snapshot and no log line carries a key, a share, a polynomial, a signature or the token', async () => {
    const user = useUserStore();
    user.setCrypto('secp256k1');
    user.generateKeyPair();
    user.setCurrentUser({
      orchestratorId: 3, uuid: '00000000-0000-0000-0000-000000000003', name: 'Ada', email: '',
      cableToken: 'CANARY-CABLE-TOKEN-7f3a', orchestratorAuthority: 'https://o.test/e2e/register',
    });
    await user.generatePolynomial(3);
    user.secretShare = '5ec7e75a3e0000000000000000000000000000000000000000000000000000c4';
    // Failing paths log too: a validation that fails, a key file that cannot be written.
    user.setTrusteeCredentials([{ uuid: user.uuid, publicKey: user.publicKey, coefficients: user.publicCoefficients }]);
    await user.validateAndHandlePartialSecrets([{ fromTrusteeUUID: user.uuid, toTrusteeUUID: user.uuid, cryptogram: '{}' }]);
    native.handle('plugin:fs|write_text_file', () => { throw { code: 'general_error', details: 'read-only' }; });
    user.setConnectionFilePath('/k.trustee-key');
    await user.persistDataInFile();
    await generateAndDownloadLogs();
    await native.settle();

    const secrets = [
      user.privateKey, user.signature, user.secretShare, user.cableToken,
      ...user.coefficientPairs.map((pair) => pair.secret),
    ];
    const written = [JSON.stringify(compileStoresSnapshot()), ...dumps, ...logLines()].join('\n');
    expect(dumps).toHaveLength(1);
    for (const secret of secrets) {
      expect(secret.length).toBeGreaterThan(8);
      expect(written).not.toContain(secret);
    }
  });
});
