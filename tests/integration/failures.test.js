// Every way a result-ceremony command fails, through korvel-invoke against the fake
// orchestrator: the code and the details of the answer, the events emitted before it, and
// what reached the orchestrator.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { MixVerifier } from '../conformance/mixing_verifier.js';
import { CURVES, Verifier } from '../conformance/verifier.js';
import { holdPort } from '../tools/held_port.js';
import { FakeOrchestrator, headerOf } from './fake_orchestrator.js';
import { invoke } from './invoke.js';
import { ownEvent, splitProgressEvents } from './progress_events.js';

const v = new Verifier(CURVES[0]);
const mv = new MixVerifier(v);
const share = v.randomScalar();
const electionKey = v.base(share);
const randomCryptogram = () => mv.cryptogramText({ r: v.base(v.randomScalar()), c: v.base(v.randomScalar()) });
const BOARD = JSON.stringify([[randomCryptogram()], [randomCryptogram()]]);

let fake;
// Refuses every connection, and no other process can listen on it meanwhile.
let closedPort;
before(async () => {
  fake = await FakeOrchestrator.start();
  ({ port: closedPort } = await holdPort());
});
after(() => fake.stop());

const url = (target) => fake.url('http', target);
const board = { method: 'GET', path: '/board', body: BOARD };
const mixAccepted = { method: 'POST', path: '/e2e/submit_mixing', status: 200 };
const decryptionAccepted = { method: 'POST', path: '/e2e/submit_decryption', status: 200 };

// Boards that keep the library busy for about 3 s of one core (on the machine they were sized
// on) before the failure that follows the computation: copies of a few cryptograms, since the
// library re-encrypts or decrypts each afresh.
const few = Array.from({ length: 4 }, randomCryptogram);
const boardOf = (rows) => JSON.stringify(Array.from({ length: rows }, (_, i) => [few[i % 4], few[(i + 1) % 4]]));
const slowMixBoard = { ...board, path: '/slow-mix', body: boardOf(10000) };
const slowDecryptBoard = { ...board, path: '/slow-decrypt', body: boardOf(20000) };

const mixArgs = (token, changes) => ({
  boardUrl: url('/board'),
  encryptionKey: v.pointText(electionKey),
  id: 11,
  curveName: 'secp256k1',
  token,
  orchestratorAuthority: url('/e2e/register'),
  signingKey: v.scalarText(v.randomScalar()),
  ...changes,
});
const decryptArgs = (token, changes) => ({
  boardUrl: url('/board'),
  decryptionKey: v.scalarText(share),
  id: 12,
  curveName: 'secp256k1',
  token,
  orchestratorAuthority: url('/e2e/register'),
  ...changes,
});

// `phase`: the phase event expected before the answer (a failed submission), or none.
const CASES = [
  // The board fetch.
  { name: 'board answered 404', routes: [{ ...board, path: '/b404', status: 404 }], args: { boardUrl: () => url('/b404') },
    code: 'fetch_board.bad_status', details: () => `HTTP status client error (404 Not Found) for url (${url('/b404')})` },
  { name: 'board answered 500', routes: [{ ...board, path: '/b500', status: 500 }], args: { boardUrl: () => url('/b500') },
    code: 'fetch_board.bad_status', details: () => `HTTP status server error (500 Internal Server Error) for url (${url('/b500')})` },
  { name: 'board answered 599 with a reason of its own', routes: [{ ...board, path: '/b599', status: 599, reason: 'Busy' }],
    args: { boardUrl: () => url('/b599') },
    code: 'fetch_board.bad_status', details: () => `HTTP status server error (599 Busy) for url (${url('/b599')})` },
  { name: 'board host refuses the connection', args: { boardUrl: () => `http://127.0.0.1:${closedPort}/board` },
    code: 'fetch_board.failed_to_send', details: () => `error sending request for url (http://127.0.0.1:${closedPort}/board)` },
  { name: 'board host with a certificate nobody trusts', args: { boardUrl: () => fake.url('https_untrusted', '/board') },
    code: 'fetch_board.failed_to_send', details: () => `error sending request for url (${fake.url('https_untrusted', '/board')})` },
  { name: 'board URL that is no URL', args: { boardUrl: () => 'cryptograms' },
    code: 'fetch_board.failed_to_send', details: () => 'builder error' },
  { name: 'board URL of another scheme', args: { boardUrl: () => 'ftp://127.0.0.1/board' },
    code: 'fetch_board.failed_to_send', details: () => 'builder error for url (ftp://127.0.0.1/board)' },
  { name: 'token with a line break', routes: [board], args: { token: () => 'token\r\nX-Injected: 1' },
    code: 'fetch_board.failed_to_send', details: () => 'builder error' },
  { name: 'board body cut short', routes: [{ ...board, path: '/cut', mode: 'truncate' }], args: { boardUrl: () => url('/cut') },
    code: 'fetch_board.failed_to_read', details: () => 'error decoding response body' },

  // What the worker reads.
  { name: 'board body that is not JSON', routes: [{ ...board, path: '/text', body: 'hello' }], args: { boardUrl: () => url('/text') },
    code: 'mix.mixing_failed', details: () => 'failed to complete task: failed to deserialize board: expected value at line 1 column 1' },
  { name: 'board that is an object', routes: [{ ...board, path: '/object', body: '{"rows": []}' }],
    args: { boardUrl: () => url('/object') }, code: 'mix.mixing_failed',
    details: () => 'failed to complete task: failed to deserialize board: invalid type: map, expected a sequence at line 1 column 1' },
  { name: 'board entry without a comma', routes: [{ ...board, path: '/entry', body: '[["02ab"],["02ab"]]' }],
    args: { boardUrl: () => url('/entry') }, code: 'mix.mixing_failed',
    details: () => 'failed to complete task: failed to deserialize board: not a valid elgamal tuple at line 1 column 8' },
  { name: 'board declared in a charset it is not written in',
    routes: [{ ...board, path: '/utf16', headers: { 'Content-Type': 'application/json; charset=utf-16le' } }],
    args: { boardUrl: () => url('/utf16') }, code: 'mix.mixing_failed',
    details: () => 'failed to complete task: failed to deserialize board: expected value at line 1 column 1' },
  { name: 'board of one vote', routes: [{ ...board, path: '/one', body: JSON.stringify([[randomCryptogram()]]) }],
    args: { boardUrl: () => url('/one') }, code: 'mix.mixing_failed',
    details: () => 'failed to complete task: Cannot mix less than 2 votes' },
  { name: 'empty election public key', routes: [board], args: { encryptionKey: () => '' }, code: 'mix.mixing_failed',
    details: () => 'failed to complete task: failed to deserialize encryption key: elliptic curve point encoding error' },
  { name: 'key share of the wrong length', command: 'decrypt', routes: [board], args: { decryptionKey: () => 'ab'.repeat(31) },
    code: 'decrypt.decrypting_failed',
    details: () => 'failed to complete task: failed to deserialize decryption key share: Invalid string length' },
  { name: 'curve name in capitals', routes: [board], args: { curveName: () => 'SECP256K1' },
    code: 'mix.mixing_failed', details: () => 'failed to complete task: unsupported curve' },
  { name: 'curve name with a trailing blank', command: 'decrypt', routes: [board], args: { curveName: () => 'secp256k1 ' },
    code: 'decrypt.decrypting_failed', details: () => 'failed to complete task: unsupported curve' },
  { name: 'curve that is not supported', routes: [board], args: { curveName: () => 'ed25519' },
    code: 'mix.mixing_failed', details: () => 'failed to complete task: unsupported curve' },

  // Signing.
  { name: 'empty signing key', routes: [board, mixAccepted], args: { signingKey: () => '' }, code: 'general_error',
    details: () => 'failed to sign mixing_proof: Failed to parse private key: Invalid string length' },

  // After a computation of seconds on one processor, past the monitor's looks: it reports the
  // worker's progress, and what comes after still fails as it would at once.
  { name: 'empty signing key after a mix that takes seconds', slow: true, routes: [slowMixBoard, mixAccepted],
    args: { boardUrl: () => url(slowMixBoard.path), signingKey: () => '' }, code: 'general_error',
    details: () => 'failed to sign mixing_proof: Failed to parse private key: Invalid string length' },
  { name: 'orchestrator refuses the connection after a decryption that takes seconds', command: 'decrypt', slow: true,
    routes: [slowDecryptBoard],
    args: { boardUrl: () => url(slowDecryptBoard.path), orchestratorAuthority: () => `http://127.0.0.1:${closedPort}/e2e/register` },
    phase: 'delivering_cryptograms', code: 'submit_decrypt.request_failed',
    details: () => `error sending request for url (http://127.0.0.1:${closedPort}/e2e/submit_decryption)` },

  // The submission.
  { name: 'orchestrator address without a scheme', routes: [board], args: { orchestratorAuthority: () => 'orchestrator' },
    phase: 'submitting_result', code: 'submit_mixing.bad_url', details: () => 'relative URL without a base' },
  { name: 'orchestrator address without a scheme (decrypt)', command: 'decrypt', routes: [board],
    args: { orchestratorAuthority: () => 'orchestrator' },
    phase: 'delivering_cryptograms', code: 'submit_decrypt.bad_url', details: () => 'relative URL without a base' },
  { name: 'orchestrator address of another scheme', routes: [board],
    args: { orchestratorAuthority: () => 'ftp://127.0.0.1/e2e/register' }, phase: 'submitting_result',
    code: 'submit_mixing.request_failed', details: () => 'builder error for url (ftp://127.0.0.1/e2e/submit_mixing)' },
  { name: 'orchestrator refuses the connection', command: 'decrypt', routes: [board],
    args: { orchestratorAuthority: () => `http://127.0.0.1:${closedPort}/e2e/register` }, phase: 'delivering_cryptograms',
    code: 'submit_decrypt.request_failed',
    details: () => `error sending request for url (http://127.0.0.1:${closedPort}/e2e/submit_decryption)` },
  { name: 'mix submission answered 500', routes: [board, { ...mixAccepted, status: 500 }], phase: 'submitting_result',
    submitted: true, code: 'submit_mixing.bad_response',
    details: () => `HTTP status server error (500 Internal Server Error) for url (${url('/e2e/submit_mixing')})` },
  { name: 'decryption submission answered 422', command: 'decrypt', routes: [board, { ...decryptionAccepted, status: 422 }],
    phase: 'delivering_cryptograms', submitted: true, code: 'submit_decrypt.bad_response',
    details: () => `HTTP status client error (422 Unprocessable Entity) for url (${url('/e2e/submit_decryption')})` },
  { name: 'mix submission redirected with 302', routes: [board,
    { ...mixAccepted, status: 302, headers: { Location: '/e2e/elsewhere' } }], phase: 'submitting_result', submitted: true,
    code: 'submit_mixing.bad_response', details: () => `unexpected HTTP status (302 Found) for url (${url('/e2e/submit_mixing')})` },
  { name: 'a password in the orchestrator address stays out of the details',
    routes: [board, { ...mixAccepted, status: 503 }],
    args: { orchestratorAuthority: () => url('/e2e/register').replace('://', '://trustee:hunter2@') },
    phase: 'submitting_result', submitted: true, code: 'submit_mixing.bad_response',
    details: () => `HTTP status server error (503 Service Unavailable) for url (${url('/e2e/submit_mixing').replace('://', '://***@')})` },
];

describe('failures', () => {
  CASES.forEach((c, index) => {
    test(c.name, async () => {
      const command = c.command ?? 'mix';
      const token = `failure case ${index}`;
      for (const route of c.routes ?? []) await fake.route(route);
      const changes = Object.fromEntries(Object.entries(c.args ?? {}).map(([key, make]) => [key, make()]));
      const args = (command === 'mix' ? mixArgs : decryptArgs)(token, changes);

      const { events, answer } = await invoke(command, args, { oneCpu: c.slow });
      assert.deepEqual(answer, { error: { code: c.code, details: c.details() } });
      const taskType = command === 'mix' ? 'mixing' : 'decrypting';
      // The monitor reports what the worker wrote when the worker runs past one of its looks,
      // which a loaded machine may make it do at any size. A failed fetch starts no worker, and
      // a curve that is not supported stops it before it writes anything.
      const { monitor, own } = splitProgressEvents(events, { id: args.id, taskType });
      assert.deepEqual(own, c.phase ? [ownEvent(args.id, taskType, c.phase)] : [],
        'no task_complete, no phase before the submission');
      if (c.code.startsWith('fetch_board.') || c.details().endsWith('unsupported curve')) {
        assert.deepEqual(monitor, [], 'nothing written that the monitor could report');
      }
      if (c.slow) assert.ok(monitor.length >= 1, 'a computation of seconds is reported');

      const received = await fake.requests();
      const posts = received.filter((r) => r.method === 'POST' && headerOf(r, 'Authorization') === token);
      assert.equal(posts.length, c.submitted ? 1 : 0, 'what reached the orchestrator');
      assert.ok(received.every((r) => headerOf(r, 'X-Injected') === undefined), 'no header smuggled in');
    });
  });
});

describe('charsets', () => {
  test('a charset label nobody knows reads the board as UTF-8', async () => {
    await fake.route({ ...board, path: '/unknown-charset', headers: { 'Content-Type': 'application/json; charset=klingon' } });
    await fake.route(mixAccepted);
    const { answer } = await invoke('mix', mixArgs('unknown charset', { boardUrl: url('/unknown-charset') }));
    assert.deepEqual(answer, { ok: null });
  });
});

describe('arguments', () => {
  test('a bad id is refused by the bridge before anything runs', async () => {
    for (const id of ['11', -1, 1.5, null]) {
      const token = `bad id ${id}`;
      const { events, answer } = await invoke('mix', mixArgs(token, { id }));
      assert.equal(typeof answer.error, 'string', `the bridge's own text for ${id}`);
      assert.match(answer.error, /`id`.*`mix`/);
      assert.deepEqual(events, []);
      assert.deepEqual((await fake.requests()).filter((r) => headerOf(r, 'Authorization') === token), [], 'nothing fetched');
    }
  });

  test('keys, token and the board never reach the log', async () => {
    await fake.route(board);
    await fake.route({ ...mixAccepted, status: 500 });
    const args = mixArgs('secret token 7');
    const { answer, stderr } = await invoke('mix', args);
    assert.equal(answer.error.code, 'submit_mixing.bad_response');
    for (const value of [args.signingKey, args.encryptionKey, args.token, BOARD]) {
      assert.ok(!stderr.includes(value));
    }
  });
});
