import { describe, expect, it } from 'vitest';
import { Commitment, pedersenScheme } from './commitment.js';
import * as cryptogramText from './cryptogram.js';
import { Cryptogram, elGamalScheme } from './cryptogram.js';
import { Curve } from './curve.js';
import { Encoder } from './encoder.js';
import { SUPPORTED_ELLIPTIC_CURVE_NAMES } from './kx_crypto.js';
import * as proofText from './proof.js';
import { discreteLogarithmScheme } from './proof.js';
import * as signatureText from './signature.js';
import { signatureScheme } from './signature.js';
import sjcl from './sjcl.js';
import {
  generateKeyPair, hexToPoint, hexToScalar, infinityPoint, pointToHex, scalarToHex,
} from './utils.js';
import {
  CURVE_NAMES, REFERENCE_CURVES, hashToScalar, hexOf, mod, multiply, parsePoint, pedersenGenerator,
  pointText, randomScalar, scalarText, schnorrSign, schnorrVerify,
} from './test_support/reference.js';

const curves = CURVE_NAMES.map((name) => [name, new Curve(SUPPORTED_ELLIPTIC_CURVE_NAMES[name]), REFERENCE_CURVES[name]]);

const scalar = (value) => new sjcl.bn(value.toString(16));
const bigint = (kxScalar, curve) => BigInt(`0x${scalarToHex(kxScalar, curve)}`);
const kxPoint = (referencePoint, curve) => hexToPoint(pointText(referencePoint), curve);
const keyPairOf = (value, curve) => generateKeyPair(curve, scalar(value));

const G_TEXTS = {
  secp256k1: '0279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798',
  secp256r1: '036b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296',
  secp384r1: '03aa87ca22be8b05378eb1c71ef320ad746e1d3b628ba79b9859f741e082542a385502f25dbf55296c3a545e3872760ab7',
  secp521r1: '0200c6858e06b70404e9cd9e3ecb662395b4429c648139053fb521f828af606b4d3dbaa14b5e77efe75928fe1dc127a2ffa8de3348b3c1856a429bf97e7e31c2e5bd66',
};

describe.each(curves)('texts of the schemes on %s', (name, curve, reference) => {
  const digits = 2 * reference.width;
  const g = pointText(reference.G);

  it('reads "00,00" and a pair of points as cryptograms, and refuses malformed texts', () => {
    expect(cryptogramText.fromString('00,00', curve).toString()).toBe('00,00');
    expect(cryptogramText.fromString(`${g},00`, curve).toString()).toBe(`${g},00`);
    const refusal = new Error(`input must match ${cryptogramText.pattern(curve).source}`);
    for (const text of [`${g}, ${g}`, `${g},${g}`.toUpperCase(), `${g},${g},${g}`, g]) {
      expect(() => cryptogramText.fromString(text, curve)).toThrow(refusal);
    }
  });

  it('reads signatures of two full-width scalars below n', () => {
    const half = hexOf(12345n, digits);
    expect(signatureText.fromString(`${half},${half}`, curve).toString()).toBe(`${half},${half}`);
    const refusal = new Error(`input must match ${signatureText.pattern(curve).source}`);
    expect(() => signatureText.fromString(`${half.slice(1)},${half}`, curve)).toThrow(refusal);
    expect(() => signatureText.fromString(`${half},${half.slice(1)}`, curve)).toThrow(refusal);
    expect(() => signatureText.fromString(`${half},${hexOf(reference.n, digits)}`, curve))
      .toThrow(new Error('scalar must be lower than the curve order'));
  });

  it('reads proofs of a point and a scalar', () => {
    const text = `${g},${hexOf(7n, digits)}`;
    expect(proofText.fromString(text, curve).toString()).toBe(text);
    expect(() => proofText.fromString(`${hexOf(7n, digits)},${g}`, curve))
      .toThrow(new Error(`input must match ${proofText.pattern(curve).source}`));
  });
});

describe.each(curves)('Schnorr signatures on %s', (name, curve, reference) => {
  const x = randomScalar(reference);
  const X = pointText(multiply(reference.G, x, reference));

  it('signs so that an independent verifier accepts, and only for the message signed', () => {
    for (const message of ['', 'mixing proof {"c": "-,"}', 'Wahl ✓']) {
      const signature = signatureScheme.sign(message, scalar(x), curve).toString();
      expect(signature).toHaveLength(2 * 2 * reference.width + 1);
      expect(schnorrVerify(signature, message, X, reference)).toBe(true);
      expect(schnorrVerify(signature, `${message}.`, X, reference)).toBe(false);
    }
  });

  it('computes e from the nonce text, "-" and the message, and s = k − e·x', () => {
    const k = randomScalar(reference);
    const signature = signatureScheme.sign('', scalar(x), curve, keyPairOf(k, curve));
    expect(signature.toString()).toBe(schnorrSign('', x, reference, k));
    const R = pointText(multiply(reference.G, k, reference));
    expect(bigint(signature.e, curve)).toBe(hashToScalar(`${R}-`, reference));
  });

  it('verifies independent signatures and refuses them under another key or message', () => {
    const signature = signatureText.fromString(schnorrSign('board', x, reference), curve);
    expect(signatureScheme.isValid(signature, 'board', hexToPoint(X, curve), curve)).toBe(true);
    expect(signatureScheme.isValid(signature, 'board ', hexToPoint(X, curve), curve)).toBe(false);
    expect(signatureScheme.isValid(signature, 'board', curve.G, curve)).toBe(false);
  });

  if (name === 'secp521r1') {
    it('writes e with four leading zero digits', () => {
      expect(signatureScheme.sign('m', scalar(x), curve).toString().slice(0, 4)).toBe('0000');
    });
  }
});

describe.each(curves)('ElGamal on %s', (name, curve, reference) => {
  const x = randomScalar(reference);
  const Y = multiply(reference.G, x, reference);
  const M1 = multiply(reference.G, randomScalar(reference), reference);
  const M2 = multiply(reference.G, randomScalar(reference), reference);

  it('encrypts as (k·G, k·Y + M) and decrypts back to M', () => {
    const k = randomScalar(reference);
    const cryptogram = elGamalScheme.encrypt(kxPoint(M1, curve), kxPoint(Y, curve), curve, keyPairOf(k, curve));
    expect(cryptogram.toString())
      .toBe(`${pointText(multiply(reference.G, k, reference))},${pointText(multiply(Y, k, reference).add(M1))}`);
    expect(pointToHex(elGamalScheme.decrypt(cryptogram, scalar(x)))).toBe(pointText(M1));
  });

  it('adds cryptograms so that the sum decrypts to M1 + M2', () => {
    const sum = elGamalScheme.homomorphicallyAdd([
      elGamalScheme.encrypt(kxPoint(M1, curve), kxPoint(Y, curve), curve),
      elGamalScheme.encrypt(kxPoint(M2, curve), kxPoint(Y, curve), curve),
    ]);
    expect(pointToHex(elGamalScheme.decrypt(sum, scalar(x)))).toBe(pointText(M1.add(M2)));
    expect(() => elGamalScheme.homomorphicallyAdd([])).toThrow(new Error('array must not be empty'));
  });

  it('decrypts a cryptogram of the identity', () => {
    const cryptogram = new Cryptogram(infinityPoint(curve), infinityPoint(curve));
    expect(pointToHex(elGamalScheme.decrypt(cryptogram, scalar(x)))).toBe('00');
  });
});

describe.each(curves)('the byte encoder on %s', (name, curve) => {
  const encoder = new Encoder(curve);
  const size = { secp256k1: 31, secp256r1: 31, secp384r1: 47, secp521r1: 64 }[name];
  const bytes = Array.from({ length: size + 1 }, (_, i) => (i * 37 + 255) % 256);

  it(`carries ${size} bytes per point and pads the last chunk with zeros`, () => {
    expect(encoder.pointEncodingByteSize).toBe(size);
    expect(encoder.bytesToPoints(bytes.slice(0, size))).toHaveLength(1);
    const points = encoder.bytesToPoints(bytes);
    expect(points).toHaveLength(2);
    const decoded = encoder.pointsToBytes(points);
    expect(decoded).toHaveLength(2 * size);
    expect(decoded.slice(0, size + 1)).toEqual(bytes);
    expect(decoded.slice(size + 1).every((byte) => byte === 0)).toBe(true);
    expect(encoder.bytesToPoints([])).toEqual([]);
  });

  it('puts the data behind the flag and the adjusting byte', () => {
    const [point] = encoder.bytesToPoints(bytes.slice(0, size));
    const text = pointToHex(point);
    expect(text.slice(-2 * size)).toBe(bytes.slice(0, size).map((byte) => hexOf(BigInt(byte), 2)).join(''));
    expect(text.startsWith(name === 'secp521r1' ? '0200' : '02')).toBe(true);
  });

  it.each([[[256]], [[-1]], [[1.5]], [['1']], ['ab']])('refuses %j', (input) => {
    expect(() => encoder.bytesToPoints(input)).toThrow(new Error('input must be an array of bytes (between 0 and 255)'));
  });

  it('refuses to decode the point at infinity', () => {
    expect(() => encoder.pointsToBytes([infinityPoint(curve)])).toThrow(new Error('unable to decode infinity point'));
  });
});

describe.each(curves)('Pedersen commitments on %s', (name, curve, reference) => {
  const messages = [randomScalar(reference), randomScalar(reference), 0n];
  const r = randomScalar(reference);

  it('derives generator i from the context, the text of G and i, as the back end does', () => {
    expect(pointToHex(curve.G)).toBe(G_TEXTS[name]);
    for (const [index, context] of [[0, ''], [1, ''], [10, ''], [2, 'label']]) {
      expect(pointToHex(pedersenScheme.baseGenerator(index, context, curve)))
        .toBe(pointText(pedersenGenerator(index, context, reference)));
    }
  });

  it('commits to r·G + Σ m_i·H_i and opens only with the same messages and context', () => {
    const commitment = pedersenScheme.commit(messages.map(scalar), 'ctx', curve, keyPairOf(r, curve));
    const expected = messages.reduce(
      (sum, m, i) => sum.add(multiply(pedersenGenerator(i, 'ctx', reference), m, reference)),
      multiply(reference.G, r, reference),
    );
    expect(commitment.toString()).toBe(pointText(expected));
    expect(pedersenScheme.isValid(commitment, messages.map(scalar), 'ctx', curve)).toBe(true);
    expect(pedersenScheme.isValid(commitment, messages.map(scalar), '', curve)).toBe(false);
    expect(pedersenScheme.isValid(commitment, [scalar(1n)], 'ctx', curve)).toBe(false);
  });

  it('takes one scalar as a list of one', () => {
    const single = pedersenScheme.commit(scalar(messages[0]), '', curve, keyPairOf(r, curve));
    const list = pedersenScheme.commit([scalar(messages[0])], '', curve, keyPairOf(r, curve));
    expect(single.toString()).toBe(list.toString());
  });

  it('refuses to check a commitment without opening or with an opening of n or more', () => {
    const closed = new Commitment(curve.G);
    expect(closed.isOpenable).toBe(false);
    expect(() => pedersenScheme.isValid(closed, [scalar(1n)], '', curve)).toThrow(new Error('commitment must be openable'));
    expect(() => pedersenScheme.isValid(new Commitment(curve.G, scalar(reference.n)), [scalar(1n)], '', curve))
      .toThrow(new Error('privateKey must be lower than the curve order'));
  });
});

// The verification equation recomputed independently: r·G + Σ (z_i·r)·g_i = k + c·X + Σ (z_i·c)·p_i.
function referenceProofIsValid(proof, context, generators, points, X, reference) {
  const [kText, rText] = proof.split(',');
  const k = parsePoint(kText, reference);
  const r = BigInt(`0x${rText}`);
  const pointsString = points.map(pointText).join('-');
  const zs = generators.map((_, i) => hashToScalar(`${pointsString}-${i}`, reference));
  const c = hashToScalar(`${context}-${generators.map(pointText).join('-')}-${pointsString}-${kText}`, reference);
  const lhs = generators.reduce((sum, g, i) => sum.add(multiply(g, mod(zs[i] * r, reference.n), reference)), multiply(reference.G, r, reference));
  const rhs = points.reduce((sum, p, i) => sum.add(multiply(p, mod(zs[i] * c, reference.n), reference)), k.add(multiply(X, c, reference)));
  return lhs.equals(rhs);
}

describe.each(curves)('discrete-logarithm proofs on %s', (name, curve, reference) => {
  const x = randomScalar(reference);
  const X = multiply(reference.G, x, reference);
  const generators = [1n, 2n].map((i) => pedersenGenerator(i, 'proof', reference));
  const points = generators.map((g) => multiply(g, x, reference));
  const kxGenerators = generators.map((g) => kxPoint(g, curve));
  const kxPoints = points.map((p) => kxPoint(p, curve));

  it('proves with generators so that both verifiers accept, under the same context only', () => {
    const proof = discreteLogarithmScheme.prove(scalar(x), 'ctx', curve, kxGenerators);
    expect(referenceProofIsValid(proof.toString(), 'ctx', generators, points, X, reference)).toBe(true);
    expect(discreteLogarithmScheme.isValid(proof, 'ctx', kxGenerators, kxPoints, kxPoint(X, curve), curve)).toBe(true);
    expect(discreteLogarithmScheme.isValid(proof, 'other', kxGenerators, kxPoints, kxPoint(X, curve), curve)).toBe(false);
    const wrongPoints = [kxPoints[0], kxPoint(points[1].add(reference.G), curve)];
    expect(discreteLogarithmScheme.isValid(proof, 'ctx', kxGenerators, wrongPoints, kxPoint(X, curve), curve)).toBe(false);
  });

  it('proves knowledge of x without generators, the challenge text being context, "---" and k', () => {
    const w = randomScalar(reference);
    const proof = discreteLogarithmScheme.prove(scalar(x), '', curve, [], keyPairOf(w, curve));
    const k = pointText(multiply(reference.G, w, reference));
    const c = hashToScalar(`---${k}`, reference);
    expect(proof.toString()).toBe(`${k},${scalarText(mod(w + c * x, reference.n), reference)}`);
    expect(discreteLogarithmScheme.isValid(proof, '', [], [], kxPoint(X, curve), curve)).toBe(true);
    expect(discreteLogarithmScheme.isValid(proof, '', [], [], curve.G, curve)).toBe(false);
  });

  it('refuses generators and points of different lengths', () => {
    const proof = discreteLogarithmScheme.prove(scalar(x), '', curve, kxGenerators);
    expect(() => discreteLogarithmScheme.isValid(proof, '', kxGenerators, kxPoints.slice(1), kxPoint(X, curve), curve))
      .toThrow(new Error('generators and points must have the same size'));
  });

});
