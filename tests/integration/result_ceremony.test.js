// The two result-ceremony commands end to end, on all four curves: korvel-invoke runs them
// through the invoke handler against the fake orchestrator over HTTPS, and the independent
// verifier checks what was submitted.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { MixVerifier } from '../conformance/mixing_verifier.js';
import { CURVES, Verifier } from '../conformance/verifier.js';
import { FakeOrchestrator, headerOf } from './fake_orchestrator.js';
import { invoke } from './invoke.js';
import { ownEvent, splitProgressEvents } from './progress_events.js';

let fake;
before(async () => { fake = await FakeOrchestrator.start(); });
after(() => fake.stop());

// The monitor's reports (returned), then exactly the phase event and "task_complete".
function checkEvents(events, { id, taskType, phase }) {
  const { monitor, own } = splitProgressEvents(events, { id, taskType });
  assert.deepEqual(own, [ownEvent(id, taskType, phase), ownEvent(id, taskType, 'task_complete')]);
  return monitor;
}

async function requestsWithToken(token) {
  return (await fake.requests()).filter((r) => headerOf(r, 'Authorization') === token);
}

for (const curve of CURVES) {
  const v = new Verifier(curve);
  const mv = new MixVerifier(v);
  // One trustee: its key share is the election key.
  const share = v.randomScalar();
  const electionKey = v.base(share);
  const signingKey = v.randomScalar();
  const trusteeKey = v.base(signingKey);

  const encryptBoard = (n, w) => {
    const plain = [];
    const board = [];
    for (let i = 0; i < n; i++) {
      const row = [];
      const plainRow = [];
      for (let j = 0; j < w; j++) {
        const M = v.base(v.randomScalar());
        const k = v.randomScalar();
        plainRow.push(v.pointText(M));
        row.push(mv.cryptogramText({ r: v.base(k), c: M.add(v.mul(electionKey, k)) }));
      }
      board.push(row);
      plain.push(plainRow);
    }
    return { board, plain };
  };
  const decryptRow = (row) => row.map((text) => {
    const g = mv.cryptogramFromText(text);
    return v.pointText(g.c.subtract(v.mul(g.r, share)));
  });
  const sortedRows = (rows) => rows.map((row) => row.join('|')).sort();

  describe(curve.name, () => {
    test('mix: fetches, mixes, signs and submits a board that verifies', async () => {
      const { board, plain } = encryptBoard(3, 2);
      const token = `mix token ${curve.name}`;
      const boardPath = `/boards/mix-${curve.name}`;
      await fake.route({ method: 'GET', path: boardPath, headers: { 'Content-Type': 'application/json; charset=utf-8' },
        body: JSON.stringify(board) });
      await fake.route({ method: 'POST', path: '/e2e/submit_mixing', status: 200, body: 'received' });

      const id = 7;
      const { events, answer } = await invoke('mix', {
        boardUrl: fake.url('https', boardPath),
        encryptionKey: v.pointText(electionKey),
        id,
        curveName: curve.name,
        token,
        orchestratorAuthority: fake.url('https', '/e2e/register?round=2#top'),
        signingKey: v.scalarText(signingKey),
      }, { caFile: fake.caFile });
      assert.deepEqual(answer, { ok: null });
      checkEvents(events, { id, taskType: 'mixing', phase: 'submitting_result' });

      const requests = await requestsWithToken(token);
      assert.deepEqual(requests.map((r) => `${r.listener} ${r.method} ${r.target}`),
        [`https GET ${boardPath}`, 'https POST /e2e/submit_mixing?round=2']);
      requests.forEach((r) => assert.equal(headerOf(r, 'X-Client-Type'), 'KorvelApp'));
      const post = requests[1];
      assert.equal(headerOf(post, 'Content-Type'), 'application/json');

      const body = JSON.parse(post.body);
      assert.equal(post.body, JSON.stringify(body), 'one line of compact JSON');
      assert.deepEqual(Object.keys(body), ['package']);
      assert.deepEqual(Object.keys(body.package), ['id', 'mixed_cryptograms', 'mixing_proof', 'signature']);
      const { mixed_cryptograms: mixedText, mixing_proof: proof, signature } = body.package;
      assert.equal(body.package.id, id);
      const mixed = JSON.parse(mixedText);
      assert.equal(mixedText, JSON.stringify(mixed, null, 2), 'the mixed board in the pretty form');
      assert.equal(proof, JSON.stringify(JSON.parse(proof), null, 2), 'the proof in the pretty form');

      assert.equal(mv.check(electionKey, board, mixed, proof), null, 'the shuffle proof verifies');
      assert.ok(v.verifySignature(trusteeKey, proof, signature), 'the signature is over the submitted proof');
      assert.ok(!v.verifySignature(trusteeKey, `${proof}\n`, signature), 'and over nothing else');
      assert.deepEqual(sortedRows(mixed.map(decryptRow)), sortedRows(plain), 'the same plaintext rows');
    });

    test('decrypt: fetches, decrypts and submits decryptions that are right, with a proof that verifies',
      async () => {
        const { board, plain } = encryptBoard(2, 3);
        const token = `decrypt token ${curve.name}`;
        const boardPath = `/boards/decrypt-${curve.name}`;
        await fake.route({ method: 'GET', path: boardPath, body: JSON.stringify(board) });
        await fake.route({ method: 'POST', path: '/e2e/submit_decryption', status: 204 });

        const id = 2 ** 53 - 1;
        const { events, answer } = await invoke('decrypt', {
          boardUrl: fake.url('https', boardPath),
          decryptionKey: v.scalarText(share),
          id,
          curveName: curve.name,
          token,
          orchestratorAuthority: fake.url('https', ''),
        }, { caFile: fake.caFile });
        assert.deepEqual(answer, { ok: null });
        checkEvents(events, { id, taskType: 'decrypting', phase: 'delivering_cryptograms' });

        const requests = await requestsWithToken(token);
        assert.deepEqual(requests.map((r) => `${r.method} ${r.target}`),
          [`GET ${boardPath}`, 'POST /e2e/submit_decryption']);
        const body = JSON.parse(requests[1].body);
        assert.equal(requests[1].body, JSON.stringify(body));
        assert.deepEqual(Object.keys(body.package), ['id', 'decryptions', 'proof']);
        assert.equal(body.package.id, id);

        const rows = JSON.parse(body.package.decryptions);
        assert.equal(body.package.decryptions, JSON.stringify(rows, null, 2));
        assert.deepEqual(rows.map((row) => row.length), [3, 3], "the board's shape");
        const ciphertexts = board.flat().map((t) => mv.cryptogramFromText(t));
        const points = rows.flat().map((t) => v.pointFromText(t));
        points.forEach((d, i) => assert.equal(v.pointText(ciphertexts[i].c.subtract(d)), plain.flat()[i]));
        const generators = ciphertexts.map((g) => g.r);
        assert.ok(v.verifyDleq(electionKey, points, generators, body.package.proof), 'the proof verifies');
      });
  });
}

describe('a mix that takes a few seconds', () => {
  test('reports its progress once a second while it computes', async () => {
    const curve = CURVES[3];
    const v = new Verifier(curve);
    const mv = new MixVerifier(v);
    const key = v.base(v.randomScalar());
    // Copies of a few ciphertexts: the mix re-encrypts each afresh, the board need not differ.
    // 20,000 rows keep the worker busy for a few seconds on P-521, even on eight cores.
    const few = Array.from({ length: 4 }, () => mv.cryptogramText({ r: v.base(v.randomScalar()), c: v.base(v.randomScalar()) }));
    const board = Array.from({ length: 20000 }, (_, i) => [few[i % 4], few[(i + 1) % 4]]);
    await fake.route({ method: 'GET', path: '/boards/slow', body: JSON.stringify(board) });
    await fake.route({ method: 'POST', path: '/e2e/submit_mixing', status: 200 });
    const started = Date.now();
    const { events, answer } = await invoke('mix', {
      boardUrl: fake.url('http', '/boards/slow'),
      encryptionKey: v.pointText(key),
      id: 3,
      curveName: curve.name,
      token: 'slow mix',
      orchestratorAuthority: fake.url('http', '/e2e/register'),
      signingKey: v.scalarText(v.randomScalar()),
    });
    const seconds = (Date.now() - started) / 1000;
    assert.deepEqual(answer, { ok: null });
    const monitor = checkEvents(events, { id: 3, taskType: 'mixing', phase: 'submitting_result' });
    assert.ok(monitor.length >= 1, 'at least one look found progress');
    assert.ok(monitor.length <= Math.ceil(seconds), 'at most one event a second');
    const length = (4 * 2 + 6) * board.length;
    monitor.forEach((p) => assert.ok(p.message === 'mix' || p.length === length, 'the library\'s length'));
  });
});
