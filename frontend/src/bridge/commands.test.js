import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { commands } from './commands.js';
import { installNativeStub } from './testing/native_stub.js';

const frontendError = { code: 'fetch_board.bad_status', details: 'HTTP status client error (404 Not Found) for url (https://o.test/b)' };

describe('command bindings', () => {
  let native;
  beforeEach(() => {
    native = installNativeStub();
  });
  afterEach(() => native.uninstall());

  it.each([
    ['a value', () => 'State dumped to: /logs/store-state.log', { status: 'ok', data: 'State dumped to: /logs/store-state.log' }],
    ['null', () => null, { status: 'ok', data: null }],
    ['a key-file object', () => ({ uuid: 'u', orchestratorId: 3 }), { status: 'ok', data: { uuid: 'u', orchestratorId: 3 } }],
    ['a FrontendError record', () => { throw frontendError; }, { status: 'error', error: frontendError }],
    ['a refusal text', () => Promise.reject('invalid args `filePath` for command `read_local_file_content`'), {
      status: 'error',
      error: 'invalid args `filePath` for command `read_local_file_content`',
    }],
  ])('turn %s into a command result', async (_, handler, result) => {
    for (const cmd of ['mix', 'decrypt', 'read_local_file_content', 'dump_state', 'zip_logs']) native.handle(cmd, handler);
    const outcomes = await Promise.all([
      commands.mix('b', 'k', 1, 'secp256k1', 't', 'https://o.test/e2e/register', 's'),
      commands.decrypt('b', 'k', 1, 'secp256k1', 't', 'https://o.test/e2e/register'),
      commands.readLocalFileContent('/k.trustee-key'),
      commands.dumpState('{}'),
      commands.zipLogs(),
    ]);
    expect(outcomes).toEqual(Array(5).fill(result));
  });

  it('throw a script exception on unchanged', async () => {
    const failure = new TypeError('the bridge broke');
    native.handle('zip_logs', () => { throw failure; });
    await expect(commands.zipLogs()).rejects.toBe(failure);
    native.uninstall();
    await expect(commands.dumpState('{}')).rejects.toThrow(Error);
  });

  it('send the argument object of each command, parameters unchanged', async () => {
    for (const cmd of ['mix', 'decrypt', 'read_local_file_content', 'dump_state', 'zip_logs']) native.handle(cmd, () => null);
    await commands.mix('https://o.test/b', '02ab', 7, 'secp384r1', 'tok', 'https://o.test/e2e/register', '0f');
    await commands.decrypt('https://o.test/b', '1a', 8, 'secp521r1', 'tok', 'https://o.test/e2e/register');
    await commands.readLocalFileContent('/home/t/k.trustee-key');
    await commands.dumpState('{"error":{}}');
    await commands.zipLogs();
    expect(native.calls.map(({ cmd, args }) => [cmd, args])).toEqual([
      ['mix', {
        boardUrl: 'https://o.test/b', encryptionKey: '02ab', id: 7, curveName: 'secp384r1', token: 'tok',
        orchestratorAuthority: 'https://o.test/e2e/register', signingKey: '0f',
      }],
      ['decrypt', {
        boardUrl: 'https://o.test/b', decryptionKey: '1a', id: 8, curveName: 'secp521r1', token: 'tok',
        orchestratorAuthority: 'https://o.test/e2e/register',
      }],
      ['read_local_file_content', { filePath: '/home/t/k.trustee-key' }],
      ['dump_state', { stateData: '{"error":{}}' }],
      ['zip_logs', {}],
    ]);
    expect(Object.keys(native.calls[0].args)).toEqual(['boardUrl', 'encryptionKey', 'id', 'curveName', 'token', 'orchestratorAuthority', 'signingKey']);
  });
});
