import { afterEach, describe, expect, it, vi } from 'vitest';
import { Curve } from './curve.js';
import { SUPPORTED_ELLIPTIC_CURVE_NAMES } from './kx_crypto.js';
import { SHA384 } from './sha384.js';
import sjcl from './sjcl.js';
import {
  addPoints, concatForHashing, generateKeyPair, hashIntoPoint, hashIntoScalar, hexToPoint,
  hexToScalar, infinityPoint, multiplyAndSumScalarsAndPoints, pointEquals, pointToHex,
  scalarToHex,
} from './utils.js';
import {
  CURVE_NAMES, REFERENCE_CURVES, digestHex, hashToPointWithAttempt, hashToScalar, hexOf, multiply,
  parsePoint, pointText, randomScalar, scalarText,
} from './test_support/reference.js';

const curves = CURVE_NAMES.map((name) => [name, new Curve(SUPPORTED_ELLIPTIC_CURVE_NAMES[name]), REFERENCE_CURVES[name]]);

const scalar = (value) => new sjcl.bn(value.toString(16));
const bigint = (kxScalar, curve) => BigInt(`0x${scalarToHex(kxScalar, curve)}`);
const kxPoint = (referencePoint, curve) => hexToPoint(pointText(referencePoint), curve);

// The smallest positive x that names a point of the curve.
function smallValidX(reference) {
  for (let x = 1n; ; x++) {
    try {
      reference.Point.fromHex(`02${hexOf(x, 2 * reference.width)}`);
      return x;
    } catch {
      // next
    }
  }
}

// A text whose first hashing attempt names no point, so that the hash must move on.
function textNeedingRetry(reference) {
  for (let i = 0; ; i++) {
    if (hashToPointWithAttempt(`retry ${i}`, reference).attempt > 0) return `retry ${i}`;
  }
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('Curve', () => {
  it.each([
    ['secp256k1', 256, 32, 64, 'SHA-256'],
    ['secp256r1', 256, 32, 64, 'SHA-256'],
    ['secp384r1', 384, 48, 96, 'SHA-384'],
    ['secp521r1', 521, 66, 132, 'SHA-512'],
  ])('%s has degree %i, %i-byte scalars of %i digits', (name, degree, bytes, digits) => {
    const curve = new Curve(SUPPORTED_ELLIPTIC_CURVE_NAMES[name]);
    expect([curve.degree, curve.scalarByteSize, curve.scalarHexSize]).toEqual([degree, bytes, digits]);
    expect(curve.order.toString()).toBe(`0x${REFERENCE_CURVES[name].n.toString(16)}`);
    expect(curve.prime.toString()).toBe(`0x${REFERENCE_CURVES[name].p.toString(16)}`);
  });

  it('uses the digest that belongs to the curve', () => {
    const digests = curves.map(([, curve]) => sjcl.codec.hex.fromBits(curve.sha.hash('abc')));
    expect(digests).toEqual(curves.map(([, , reference]) => digestHex('abc', reference)));
  });

  it.each(['c192', 'k224', 'secp256k1', 'toString', ''])('refuses the key %j', (key) => {
    expect(() => new Curve(key)).toThrow(new Error('curve name is invalid'));
  });

  it('writes the point pattern of a 256-bit curve as the text the errors show', () => {
    expect(curves[0][1].pointHexPattern.source).toBe('^((?:02|03)([a-f0-9]{64})|00)$');
  });
});

describe('SHA384 adapter', () => {
  it('hashes texts as UTF-8 and bit arrays as their bytes, across updates', () => {
    const reference = REFERENCE_CURVES.secp384r1;
    const text = 'Wahl ✓ – 選挙';
    expect(sjcl.codec.hex.fromBits(SHA384.hash(text))).toBe(digestHex(text, reference));
    const running = new SHA384().update('Wahl ').update(sjcl.codec.utf8String.toBits('✓ – 選挙'));
    expect(sjcl.codec.hex.fromBits(running.finalize())).toBe(digestHex(text, reference));
    expect(sjcl.codec.hex.fromBits(running.update('abc').finalize())).toBe(digestHex('abc', reference));
  });
});

describe.each(curves)('point and scalar texts on %s', (name, curve, reference) => {
  it('writes and reads random points as the compressed SEC 1 text', () => {
    for (let i = 0; i < 4; i++) {
      const point = multiply(reference.G, randomScalar(reference), reference);
      const text = pointToHex(kxPoint(point, curve));
      expect(text).toBe(point.toHex(true));
      expect(pointToHex(hexToPoint(text, curve))).toBe(text);
    }
  });

  it('reads "00" as the point at infinity and writes it back as "00"', () => {
    expect(hexToPoint('00', curve).isIdentity).toBe(true);
    expect(pointToHex(infinityPoint(curve))).toBe('00');
  });

  it.each([
    ['the identity followed by digits', () => '0000'],
    ['upper-case digits', (g) => g.toUpperCase()],
    ['the uncompressed form', () => reference.G.toHex(false)],
    ['a digit short', (g) => g.slice(0, -1)],
    ['a digit long', (g) => `${g}0`],
    ['a tag other than 02 and 03', (g) => `05${g.slice(2)}`],
    ['the empty text', () => ''],
  ])('refuses %s with the pattern', (_, makeText) => {
    const text = makeText(pointText(reference.G));
    expect(() => hexToPoint(text, curve)).toThrow(new Error(`input must match ${curve.pointHexPattern.source}`));
  });

  it('refuses an x-coordinate at or above the field prime, as the back end does', () => {
    const digits = 2 * reference.width;
    const x = smallValidX(reference);
    expect(pointToHex(hexToPoint(`02${hexOf(x, digits)}`, curve))).toBe(`02${hexOf(x, digits)}`);
    for (const value of [reference.p, reference.p + x]) {
      expect(() => hexToPoint(`02${hexOf(value, digits)}`, curve)).toThrow(new Error('not on the curve!'));
    }
  });

  it('refuses an x-coordinate without a square root', () => {
    let x = 1n;
    for (;;) {
      try {
        reference.Point.fromHex(`02${hexOf(x, 2 * reference.width)}`);
        x++;
      } catch {
        break;
      }
    }
    expect(() => hexToPoint(`03${hexOf(x, 2 * reference.width)}`, curve)).toThrow(new Error('not on the curve!'));
  });

  it('reads scalar texts below n and refuses n, upper case and other lengths', () => {
    const digits = 2 * reference.width;
    expect(scalarToHex(hexToScalar('0'.repeat(digits), curve), curve)).toBe('0'.repeat(digits));
    expect(scalarToHex(hexToScalar(hexOf(reference.n - 1n, digits), curve), curve)).toBe(hexOf(reference.n - 1n, digits));
    expect(() => hexToScalar(hexOf(reference.n, digits), curve)).toThrow(new Error('scalar must be lower than the curve order'));
    const patternError = new Error(`input must match ${curve.scalarHexPattern.source}`);
    for (const text of ['ab'.repeat(reference.width).toUpperCase(), '1'.repeat(digits - 1), '1'.repeat(digits + 1), '']) {
      expect(() => hexToScalar(text, curve)).toThrow(patternError);
    }
  });

  it('writes scalars at full width with leading zeros', () => {
    const value = randomScalar(reference) >> 40n;
    expect(scalarToHex(scalar(value), curve)).toBe(scalarText(value, reference));
    expect(scalarToHex(scalar(0xabn), curve)).toBe(`${'0'.repeat(2 * reference.width - 2)}ab`);
  });
});

describe.each(curves)('hashing into the group on %s', (name, curve, reference) => {
  const texts = ['abc', '', 'a-b-1', 'Wahl ✓ – 選挙', textNeedingRetry(reference)];

  it.each(texts)('hashes %j to the same scalar as the reference', (text) => {
    expect(scalarToHex(hashIntoScalar(text, curve), curve)).toBe(scalarText(hashToScalar(text, reference), reference));
  });

  it.each(texts)('hashes %j to the same point as the reference, with even y', (text) => {
    const { point } = hashToPointWithAttempt(text, reference);
    const hashed = pointToHex(hashIntoPoint(text, curve));
    expect(hashed).toBe(point.toHex(true));
    expect(hashed.startsWith(name === 'secp521r1' ? '020000' : '02')).toBe(true);
  });

  it('takes the first digest of the text, "-" and the counter', () => {
    const prefix = name === 'secp521r1' ? '0000' : '';
    const firstTry = `02${prefix}${digestHex('abc-0', reference)}`;
    const { attempt } = hashToPointWithAttempt('abc', reference);
    expect(pointToHex(hashIntoPoint('abc', curve)) === firstTry).toBe(attempt === 0);
    expect(scalarToHex(hashIntoScalar('abc', curve), curve)).toBe(`${prefix}${digestHex('abc-0', reference)}`);
  });
});

describe.each(curves)('sums of points on %s', (name, curve, reference) => {
  const P = multiply(reference.G, randomScalar(reference), reference);
  const Q = multiply(reference.G, randomScalar(reference), reference);

  it('adds like the reference, with the identity neutral and P + (−P) the identity', () => {
    const sum = addPoints([kxPoint(P, curve), kxPoint(Q, curve), infinityPoint(curve)]);
    expect(pointToHex(sum)).toBe(pointText(P.add(Q)));
    expect(pointToHex(addPoints([kxPoint(P, curve)]))).toBe(pointText(P));
    expect(pointToHex(addPoints([kxPoint(P, curve), kxPoint(P.negate(), curve)]))).toBe('00');
    expect(pointToHex(addPoints([kxPoint(P, curve), kxPoint(P, curve)]))).toBe(pointText(P.double()));
    expect(() => addPoints([])).toThrow(new Error('array must not be empty'));
  });

  it('sums products of scalars and points like the reference', () => {
    const a = randomScalar(reference);
    const b = randomScalar(reference);
    const result = multiplyAndSumScalarsAndPoints(
      [scalar(a), scalar(b), scalar(0n), scalar(5n)],
      [kxPoint(P, curve), kxPoint(Q, curve), kxPoint(P, curve), infinityPoint(curve)],
    );
    expect(pointToHex(result)).toBe(pointText(multiply(P, a, reference).add(multiply(Q, b, reference))));
    expect(() => multiplyAndSumScalarsAndPoints([scalar(a)], [])).toThrow(
      new Error('scalars and points must have the same size'),
    );
  });

  it('compares points by coordinates, the identity equal only to itself', () => {
    const point = kxPoint(P, curve);
    expect(pointEquals(point, hexToPoint(pointText(P), curve))).toBe(true);
    expect(pointEquals(point, kxPoint(P.negate(), curve))).toBe(false);
    expect(pointEquals(point, infinityPoint(curve))).toBe(false);
    expect(pointEquals(infinityPoint(curve), infinityPoint(curve))).toBe(true);
  });
});

describe.each(curves)('key pairs on %s', (name, curve, reference) => {
  it('makes the public point of a given secret and refuses a secret of n or more', () => {
    const secret = randomScalar(reference);
    expect(pointToHex(generateKeyPair(curve, scalar(secret)).publicKey)).toBe(pointText(multiply(reference.G, secret, reference)));
    expect(pointToHex(generateKeyPair(curve, scalar(0n)).publicKey)).toBe('00');
    expect(() => generateKeyPair(curve, scalar(reference.n))).toThrow(new Error('privateKey must be lower than the curve order'));
  });

  it('draws a fresh secret from [1, n), drawing again when the generator gives zero', () => {
    const draw = vi.spyOn(sjcl.bn, 'random');
    draw.mockReturnValueOnce(new sjcl.bn(0));
    const { privateKey, publicKey } = generateKeyPair(curve);
    expect(draw).toHaveBeenCalledTimes(2);
    const secret = bigint(privateKey, curve);
    expect(secret > 0n && secret < reference.n).toBe(true);
    expect(pointToHex(publicKey)).toBe(pointText(multiply(reference.G, secret, reference)));
  });
});

describe('concatForHashing', () => {
  it.each([
    [[], ''],
    [['abc', 0], 'abc-0'],
    [['', '', 'x'], '--x'],
    [['a', 12, { toString: () => 'obj' }], 'a-12-obj'],
  ])('joins %j as %j', (parts, text) => {
    expect(concatForHashing(parts)).toBe(text);
  });
});

describe('scalar and point texts meet the reference on their widths', () => {
  it('writes P-521 texts with 00 or 01 as their first scalar digits', () => {
    const [, curve, reference] = curves[3];
    const point = multiply(reference.G, randomScalar(reference), reference);
    expect(['00', '01']).toContain(pointToHex(kxPoint(point, curve)).slice(2, 4));
    expect(['00', '01']).toContain(scalarToHex(generateKeyPair(curve).privateKey, curve).slice(0, 2));
    expect(parsePoint(pointToHex(kxPoint(point, curve)), reference).equals(point)).toBe(true);
  });
});
