// The native library's signatures, partial decryptions and hash derivations, checked on all
// four curves by the independent verifier.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { runTool } from './tool.js';
import { CURVES, Verifier } from './verifier.js';

const MESSAGES = [
  '',
  'mixing proof',
  'a-b,c-0',
  '{\n  "c": "02ab",\n  "f": [\n    "00"\n  ]\n}',
  'café ✓ \u{1F5F3}',
];

for (const curve of CURVES) {
  const v = new Verifier(curve);
  const keyPair = () => {
    const x = v.randomScalar();
    return { x, X: v.base(x) };
  };

  describe(curve.name, () => {
    test('hash-to-point and hash-to-scalar agree with the verifier', () => {
      for (const text of ['', 'abc', 'abc-12', '-0', 'café']) {
        assert.equal(runTool('hash-to-point', { curve: curve.name, text }).point, v.pointText(v.hashToPoint(text)), text);
      }
      for (const texts of [[], [''], ['3f', 'a0', '7'], ['x-y', 'é']]) {
        const { scalar } = runTool('hash-to-scalar', { curve: curve.name, texts });
        assert.equal(scalar, v.scalarText(v.hashToScalar(texts.join('-'))), JSON.stringify(texts));
      }
    });

    test('generators are the points hashed from "-", the text of G, "-" and the index', () => {
      const { points } = runTool('generators', { curve: curve.name, count: 12 });
      assert.deepEqual(points, v.pedersenGenerators(12).map((g) => v.pointText(g)));
      assert.deepEqual(runTool('generators', { curve: curve.name, count: 0 }).points, []);
    });

    test('signatures verify over the exact message bytes and fail when anything changes', () => {
      const { x, X } = keyPair();
      for (const message of MESSAGES) {
        const { signature } = runTool('sign', { curve: curve.name, key: v.scalarText(x), message });
        assert.equal(signature.length, 4 * curve.width + 1);
        assert.ok(v.verifySignature(X, message, signature), `signature over ${JSON.stringify(message)}`);
        assert.ok(!v.verifySignature(X, message + ' ', signature), 'another message');
        const [e, s] = signature.split(',');
        const bumped = v.scalarText((v.scalarFromText(s) + 1n) % v.n);
        assert.ok(!v.verifySignature(X, message, `${e},${bumped}`), 'changed response');
        assert.ok(!v.verifySignature(keyPair().X, message, signature), 'another key');
      }
    });

    test('verify-signature accepts signatures made from the signing equation and refuses altered ones', () => {
      const { x, X } = keyPair();
      const verify = (publicKey, message, signature) =>
        runTool('verify-signature', { curve: curve.name, public: v.pointText(publicKey), message, signature }).valid;
      for (const message of MESSAGES) {
        const k = v.randomScalar();
        const e = v.hashToScalar(`${v.pointText(v.base(k))}-${message}`);
        const s = (((k - e * x) % v.n) + v.n) % v.n;
        const signature = `${v.scalarText(e)},${v.scalarText(s)}`;
        assert.ok(verify(X, message, signature), `signature over ${JSON.stringify(message)}`);
        assert.ok(!verify(X, `${message} `, signature), 'another message');
        assert.ok(!verify(keyPair().X, message, signature), 'another key');
        assert.ok(!verify(X, message, `${v.scalarText(e)},${v.scalarText((s + 1n) % v.n)}`), 'changed response');
      }
      assert.throws(() => verify(X, 'm', 'e,s'), /Failed to parse signature/);
    });

    test('a bad key is refused with the parse error', () => {
      assert.throws(() => runTool('sign', { curve: curve.name, key: '', message: 'm' }),
        /Failed to parse private key: Invalid string length/);
    });

    // Boards the verifier encrypts itself: plaintext M, r = k·G, c = M + k·Y. Some k are 0,
    // so that r is the identity and travels as "00".
    const encryptBoard = (Y, widths) => {
      const plain = [];
      const board = widths.map((w, i) =>
        Array.from({ length: w }, (_, j) => {
          const M = v.base(v.randomScalar());
          const k = (i + j) % 5 === 4 ? 0n : v.randomScalar();
          plain.push(M);
          return { r: v.base(k), c: M.add(v.mul(Y, k)) };
        }));
      return { board, plain };
    };
    const boardText = (board) => JSON.stringify(board.map((row) => row.map((g) => `${v.pointText(g.r)},${v.pointText(g.c)}`)));

    const cases = [
      { name: 'rectangular', widths: [3, 3, 3, 3] },
      { name: 'ragged', widths: [1, 4, 0, 2] },
      { name: 'empty rows', widths: [0, 0] },
      { name: 'empty', widths: [] },
    ];
    for (const { name, widths } of cases) {
      test(`partial decryption of the ${name} board is correct and its proof verifies`, () => {
        const { x, X } = keyPair();
        const { board, plain } = encryptBoard(X, widths);
        const answer = runTool('decrypt', { curve: curve.name, key: v.scalarText(x), board: boardText(board) });

        const rows = JSON.parse(answer.decryptions);
        assert.equal(answer.decryptions, JSON.stringify(rows, null, 2), 'pretty form, two spaces');
        assert.deepEqual(rows.map((row) => row.length), widths);
        const points = rows.flat().map((t) => v.pointFromText(t));
        rows.flat().forEach((t, i) => assert.equal(t, v.pointText(points[i]), 'canonical point text'));
        const cs = board.flat().map((g) => g.c);
        points.forEach((d, i) => assert.ok(cs[i].subtract(d).equals(plain[i]), `c − D is the plaintext at ${i}`));

        const generators = board.flat().map((g) => g.r);
        assert.ok(v.verifyDleq(X, points, generators, answer.proof), 'proof verifies');
        assert.ok(!v.verifyDleq(keyPair().X, points, generators, answer.proof), 'another public share');
        const [k, r] = answer.proof.split(',');
        const bumped = v.scalarText((v.scalarFromText(r) + 1n) % v.n);
        assert.ok(!v.verifyDleq(X, points, generators, `${k},${bumped}`), 'changed response');
        if (points.length > 0) {
          const changed = [...points];
          changed[changed.length - 1] = changed[changed.length - 1].add(v.Point.BASE);
          assert.ok(!v.verifyDleq(X, changed, generators, answer.proof), 'changed decryption');
        }
      });
    }
  });
}

describe('secp256k1 at scale', () => {
  test('a board of 1,100 cryptograms decrypts and proves across the prover\'s work split', () => {
    const v = new Verifier(CURVES[0]);
    const x = v.randomScalar();
    const generators = Array.from({ length: 1100 }, () => v.base(v.randomScalar()));
    const text = JSON.stringify(Array.from({ length: 275 }, (_, i) =>
      [0, 1, 2, 3].map((j) => `${v.pointText(generators[4 * i + j])},${v.pointText(v.Point.BASE)}`)));
    const answer = runTool('decrypt', { curve: 'secp256k1', key: v.scalarText(x), board: text });
    const points = JSON.parse(answer.decryptions).flat().map((t) => v.pointFromText(t));
    points.forEach((d, i) => assert.ok(d.equals(v.mul(generators[i], x))));
    assert.ok(v.verifyDleq(v.base(x), points, generators, answer.proof));
  });
});
