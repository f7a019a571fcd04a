// Mixes made by the native library, checked on all four curves by the independent verifier:
// an honest mix verifies and keeps the multiset of plaintext rows; tampering is caught.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { MixVerifier } from './mixing_verifier.js';
import { runTool } from './tool.js';
import { CURVES, Verifier } from './verifier.js';

const SHAPES = [
  { n: 2, w: 1 },
  { n: 2, w: 3 },
  { n: 9, w: 1 },
  { n: 9, w: 3 },
];

for (const curve of CURVES) {
  const v = new Verifier(curve);
  const mv = new MixVerifier(v);
  const x = v.randomScalar();
  const Y = v.base(x);

  // n rows of w encryptions of fresh plaintext points, as texts.
  const encryptBoard = (n, w) => {
    const plain = [];
    const board = Array.from({ length: n }, () => {
      const row = [];
      const plainRow = [];
      for (let j = 0; j < w; j++) {
        const M = v.base(v.randomScalar());
        const k = v.randomScalar();
        plainRow.push(v.pointText(M));
        row.push(mv.cryptogramText({ r: v.base(k), c: M.add(v.mul(Y, k)) }));
      }
      plain.push(plainRow);
      return row;
    });
    return { board, plain };
  };
  const decryptRows = (board) =>
    board.map((row) =>
      row.map((text) => {
        const g = mv.cryptogramFromText(text);
        return v.pointText(g.c.subtract(v.mul(g.r, x)));
      }));
  const sortedRows = (rows) => rows.map((row) => row.join('|')).sort();
  const mix = (board, key = v.pointText(Y)) =>
    runTool('mix', { curve: curve.name, key, board: JSON.stringify(board) });

  describe(`${curve.name} mixing`, () => {
    for (const { n, w } of SHAPES) {
      test(`an honest mix of ${n} rows of width ${w} verifies and keeps the plaintext rows`, () => {
        const { board, plain } = encryptBoard(n, w);
        const answer = mix(board);
        assert.deepEqual(Object.keys(answer), ['mixed_cryptograms', 'mixing_proof']);
        const mixed = JSON.parse(answer.mixed_cryptograms);
        assert.equal(answer.mixed_cryptograms, JSON.stringify(mixed, null, 2), 'board in the pretty form');
        assert.equal(answer.mixing_proof, JSON.stringify(JSON.parse(answer.mixing_proof), null, 2),
          'proof in the pretty form');
        assert.deepEqual(Object.keys(JSON.parse(answer.mixing_proof)), ['c', 'c_d', 'E_d', 'f', 'Z', 'sokcArgument']);
        assert.deepEqual(Object.keys(JSON.parse(answer.mixing_proof).sokcArgument),
          ['c_d', 'c_delta', 'c_a', 'f', 'f_delta', 'z', 'z_delta']);

        assert.equal(mv.check(Y, board, mixed, answer.mixing_proof), null);
        assert.deepEqual(sortedRows(decryptRows(mixed)), sortedRows(plain), 'same multiset of plaintext rows');
        mixed.flat().forEach((text) => assert.ok(!board.flat().includes(text), 'every cryptogram re-encrypted'));
      });
    }

    test('tampered mixes fail', () => {
      const { board } = encryptBoard(5, 3);
      const answer = mix(board);
      const mixed = JSON.parse(answer.mixed_cryptograms);
      const proof = JSON.parse(answer.mixing_proof);
      const bumpScalar = (text) => v.scalarText((v.scalarFromText(text) + 1n) % v.n);
      const movePoint = (text) => v.pointText(v.pointFromText(text).add(v.Point.BASE));
      const moveCryptogram = (text) => {
        const [r, c] = text.split(',');
        return `${r},${movePoint(c)}`;
      };
      const proofWith = (change) => {
        const copy = structuredClone(proof);
        change(copy);
        return JSON.stringify(copy, null, 2);
      };
      const swapped = structuredClone(mixed);
      [swapped[0], swapped[3]] = [swapped[3], swapped[0]];
      const changedOutput = structuredClone(mixed);
      changedOutput[2][1] = moveCryptogram(changedOutput[2][1]);

      const cases = [
        ['swapped output rows', board, swapped, answer.mixing_proof],
        ['changed output cryptogram', board, changedOutput, answer.mixing_proof],
        ['changed f', board, mixed, proofWith((p) => { p.f[1] = bumpScalar(p.f[1]); })],
        ['changed Z', board, mixed, proofWith((p) => { p.Z[2] = bumpScalar(p.Z[2]); })],
        ['changed inner f', board, mixed, proofWith((p) => { p.sokcArgument.f[4] = bumpScalar(p.sokcArgument.f[4]); })],
        ['changed f_delta', board, mixed, proofWith((p) => { p.sokcArgument.f_delta[0] = bumpScalar(p.sokcArgument.f_delta[0]); })],
        ['changed z', board, mixed, proofWith((p) => { p.sokcArgument.z = bumpScalar(p.sokcArgument.z); })],
        ['changed z_delta', board, mixed, proofWith((p) => { p.sokcArgument.z_delta = bumpScalar(p.sokcArgument.z_delta); })],
        ['changed c', board, mixed, proofWith((p) => { p.c = movePoint(p.c); })],
        ['changed E_d', board, mixed, proofWith((p) => { p.E_d[0] = moveCryptogram(p.E_d[0]); })],
        ['changed c_a', board, mixed, proofWith((p) => { p.sokcArgument.c_a = movePoint(p.sokcArgument.c_a); })],
      ];
      assert.equal(mv.check(Y, board, mixed, answer.mixing_proof), null, 'the untampered mix verifies');
      for (const [name, input, output, proofText] of cases) {
        assert.notEqual(mv.check(Y, input, output, proofText), null, name);
      }
      assert.notEqual(mv.check(v.base(v.randomScalar()), board, mixed, answer.mixing_proof), null, 'another key');
    });

    test('boards and keys that cannot be mixed are refused', () => {
      const { board } = encryptBoard(3, 2);
      assert.throws(() => mix(board, '00'), /Encryption key must not be the point at infinity/);
      assert.throws(() => mix(board.slice(0, 1)), /Cannot mix less than 2 votes/);
      assert.throws(() => mix([board[0], board[1].slice(1)]), /Matrix width is inconsistent/);
    });
  });
}
