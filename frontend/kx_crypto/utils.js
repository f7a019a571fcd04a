// The curve layer's functions: point and scalar texts, hashing into the group, sums of
// points, key pairs and the scalar arithmetic modulo the group order.
//
// Contract: points are SJCL affine points of the curve given (the identity included); scalars
// are non-negative SJCL big integers. Every scalar these functions return is reduced below n.
// Nothing here is constant-time: SJCL's arithmetic is not.
import sjcl from './sjcl.js';

const HASH_ATTEMPTS = 10000;
const utf8 = new TextEncoder();

// ---- texts

function bigIntegerToHex(value, digits) {
  const hex = new sjcl.bn(value).toString().slice(2).replace(/^0+/, '');
  if (hex.length > digits) {
    throw new Error(`value does not fit in ${digits} hexadecimal digits`);
  }
  return hex.padStart(digits, '0');
}

function fieldByteSize(sjclCurve) {
  return Math.ceil(sjclCurve.field.prototype.exponent / 8);
}

/** The x-coordinate of a finite point, big-endian at the field's full width, as hex. */
export function xCoordinateHex(point) {
  if (point.isIdentity) {
    throw new Error('point at infinity has no x-coordinate');
  }
  return bigIntegerToHex(point.x.fullReduce(), 2 * fieldByteSize(point.curve));
}

export function pointToHex(point) {
  if (point.isIdentity) return '00';
  const flag = (point.y.fullReduce().limbs[0] & 1) === 1 ? '03' : '02';
  return flag + xCoordinateHex(point);
}

function recoverY(x, flag, curve) {
  const Field = curve.curve.field;
  const ySquared = x.square().mul(x).add(curve.a.mul(x)).add(curve.b);
  const exponent = curve.prime.add(1).normalize().halveM().halveM();
  let y = new Field(ySquared).power(exponent).fullReduce();
  if ((y.limbs[0] & 1) !== (flag & 1)) {
    y = new Field(0).sub(y).fullReduce();
  }
  return y;
}

export function hexToPoint(text, curve) {
  if (!curve.pointHexPattern.test(text)) {
    throw new Error(`input must match ${curve.pointHexPattern.source}`);
  }
  if (text === '00') return new sjcl.ecc.point(curve.curve);
  const xValue = new sjcl.bn(text.slice(2));
  // An x at or above p names no field element; reading it modulo p would accept texts that
  // the back end refuses.
  if (xValue.greaterEquals(curve.prime)) {
    throw new Error('not on the curve!');
  }
  const x = new curve.curve.field(xValue);
  const y = recoverY(x, parseInt(text.slice(0, 2), 16), curve);
  const point = new sjcl.ecc.point(curve.curve, x, y);
  if (!point.isValid()) {
    throw new Error('not on the curve!');
  }
  return point;
}

export function scalarToHex(scalar, curve) {
  return bigIntegerToHex(scalar, curve.scalarHexSize);
}

export function hexToScalar(text, curve) {
  if (!curve.scalarHexPattern.test(text)) {
    throw new Error(`input must match ${curve.scalarHexPattern.source}`);
  }
  const value = new sjcl.bn(text);
  if (value.greaterEquals(curve.order)) {
    throw new Error('scalar must be lower than the curve order');
  }
  return value.normalize();
}

function partToText(part) {
  return typeof part === 'string' ? part : String(part);
}

export function concatForHashing(parts) {
  return parts.map(partToText).join('-');
}

// ---- hashing into the group

function digestText(text, curve) {
  return curve.sha.hash(sjcl.codec.bytes.toBits(Array.from(utf8.encode(text))));
}

export function hashIntoScalar(text, curve) {
  for (let attempt = 0; attempt < HASH_ATTEMPTS; attempt++) {
    const value = sjcl.bn.fromBits(digestText(concatForHashing([text, attempt]), curve));
    if (!value.greaterEquals(curve.order)) return value.normalize();
  }
  throw new Error(`unable to hash ${text} into a scalar`);
}

export function hashIntoPoint(text, curve) {
  const padding = curve.degree === 521 ? '0000' : '';
  for (let attempt = 0; attempt < HASH_ATTEMPTS; attempt++) {
    const digest = digestText(concatForHashing([text, attempt]), curve);
    try {
      return hexToPoint(`02${padding}${sjcl.codec.hex.fromBits(digest)}`, curve);
    } catch {
      // About half of all x-coordinates name no point: the next counter is tried.
    }
  }
  throw new Error(`unable to hash ${text} into a point on the curve`);
}

// ---- points

export function infinityPoint(curve) {
  return new sjcl.ecc.point(curve.curve);
}

export function isZeroScalar(scalar) {
  return new sjcl.bn(scalar).normalize().trim().limbs.every((limb) => limb === 0);
}

function multiply(scalar, point) {
  if (point.isIdentity || isZeroScalar(scalar)) return new sjcl.ecc.point(point.curve);
  return point.mult(scalar);
}

export function multiplyPoint(scalar, point) {
  return multiply(scalar, point);
}

export function negatePoint(point) {
  return point.isIdentity ? point : point.negate();
}

export function addPoints(points) {
  if (points.length === 0) {
    throw new Error('array must not be empty');
  }
  let sum = points[0].toJac();
  for (const point of points.slice(1)) {
    sum = sum.add(point);
  }
  return sum.toAffine();
}

export function multiplyAndSumScalarsAndPoints(scalars, points) {
  if (scalars.length !== points.length) {
    throw new Error('scalars and points must have the same size');
  }
  if (points.length === 0) {
    throw new Error('array must not be empty');
  }
  let sum = multiply(scalars[0], points[0]).toJac();
  for (let i = 1; i < points.length; i++) {
    sum = sum.add(multiply(scalars[i], points[i]));
  }
  return sum.toAffine();
}

export function pointEquals(first, second) {
  if (first.isIdentity || second.isIdentity) {
    return first.isIdentity === second.isIdentity;
  }
  return first.x.equals(second.x) && first.y.equals(second.y);
}

// ---- scalars modulo n

export function reduceScalar(value, curve) {
  return new sjcl.bn(value).mod(curve.order);
}

export function addScalars(first, second, curve) {
  return first.add(second).mod(curve.order);
}

export function negateScalar(scalar, curve) {
  const reduced = reduceScalar(scalar, curve);
  return isZeroScalar(reduced) ? reduced : curve.order.sub(reduced).normalize();
}

export function subtractScalars(first, second, curve) {
  return addScalars(first, negateScalar(second, curve), curve);
}

export function multiplyScalars(first, second, curve) {
  return first.mulmod(second, curve.order);
}

export function invertScalar(scalar, curve) {
  const reduced = reduceScalar(scalar, curve);
  if (isZeroScalar(reduced)) {
    throw new Error('zero has no inverse');
  }
  return reduced.inverseMod(curve.order).mod(curve.order);
}

export function sumScalars(scalars, curve) {
  return scalars.reduce((sum, scalar) => addScalars(sum, scalar, curve), new sjcl.bn(0));
}

export function scalarEquals(first, second) {
  return new sjcl.bn(first).equals(new sjcl.bn(second));
}

// ---- key pairs

// A secret drawn uniformly from [1, n): a zero key, nonce or ephemeral key would give the
// identity as its public point.
function randomNonZeroScalar(curve) {
  for (;;) {
    const candidate = sjcl.bn.random(curve.order);
    if (!isZeroScalar(candidate)) return candidate.normalize();
  }
}

export function generateKeyPair(curve, privateKey) {
  if (privateKey !== undefined && new sjcl.bn(privateKey).greaterEquals(curve.order)) {
    throw new Error('privateKey must be lower than the curve order');
  }
  const secret = privateKey === undefined
    ? randomNonZeroScalar(curve)
    : new sjcl.bn(privateKey).normalize();
  return { privateKey: secret, publicKey: multiply(secret, curve.G) };
}
