// The batched discrete-logarithm proof: one secret x gives X = x·G and p_i = x·g_i for every
// generator g_i. Without generators it is a plain proof of knowledge of x.
import {
  addPoints, concatForHashing, generateKeyPair, hashIntoScalar, hexToPoint, hexToScalar,
  multiplyAndSumScalarsAndPoints, multiplyPoint, multiplyScalars, addScalars, pointEquals,
  pointToHex, scalarToHex,
} from './utils.js';

export class Proof {
  constructor(k, r, curve) {
    this.k = k;
    this.r = r;
    this.curve = curve;
  }

  toString() {
    return `${pointToHex(this.k)},${scalarToHex(this.r, this.curve)}`;
  }
}

export function pattern(curve) {
  return new RegExp(`^(${curve.pointHexPrimitive},${curve.scalarHexPrimitive})$`);
}

export function fromString(text, curve) {
  const textPattern = pattern(curve);
  if (!textPattern.test(text)) {
    throw new Error(`input must match ${textPattern.source}`);
  }
  const [k, r] = text.split(',');
  return new Proof(hexToPoint(k, curve), hexToScalar(r, curve), curve);
}

function concatHexedPoints(points) {
  return points.map(pointToHex).join('-');
}

function computeZi(pointsString, count, curve) {
  return Array.from({ length: count }, (_, i) => hashIntoScalar(concatForHashing([pointsString, i]), curve));
}

function computeCommitment(w, generators, zs, curve) {
  return multiplyAndSumScalarsAndPoints(
    [w, ...zs.map((z) => multiplyScalars(z, w, curve))],
    [curve.G, ...generators],
  );
}

function computeChallenge(context, generators, pointsString, k, curve) {
  return hashIntoScalar(
    concatForHashing([context, concatHexedPoints(generators), pointsString, pointToHex(k)]),
    curve,
  );
}

function prove(
  x,
  context = '',
  curve,
  generators = [],
  randomness = generateKeyPair(curve),
  points = generators.map((generator) => multiplyPoint(x, generator)),
) {
  const pointsString = concatHexedPoints(points);
  const zs = computeZi(pointsString, generators.length, curve);
  const k = computeCommitment(randomness.privateKey, generators, zs, curve);
  const c = computeChallenge(context, generators, pointsString, k, curve);
  const r = addScalars(randomness.privateKey, multiplyScalars(c, x, curve), curve);
  return new Proof(k, r, curve);
}

function computeLHS(proof, generators, zs, curve) {
  return multiplyAndSumScalarsAndPoints(
    [proof.r, ...zs.map((z) => multiplyScalars(z, proof.r, curve))],
    [curve.G, ...generators],
  );
}

function computeRHS(proof, c, points, publicKey, zs, curve) {
  const terms = multiplyAndSumScalarsAndPoints(
    [c, ...zs.map((z) => multiplyScalars(z, c, curve))],
    [publicKey, ...points],
  );
  return addPoints([proof.k, terms]);
}

function isValid(proof, context = '', generators = [], points = [], publicKey, curve) {
  if (generators.length !== points.length) {
    throw new Error('generators and points must have the same size');
  }
  const pointsString = concatHexedPoints(points);
  const zs = computeZi(pointsString, generators.length, curve);
  const c = computeChallenge(context, generators, pointsString, proof.k, curve);
  return pointEquals(computeLHS(proof, generators, zs, curve), computeRHS(proof, c, points, publicKey, zs, curve));
}

export const discreteLogarithmScheme = { prove, isValid };
