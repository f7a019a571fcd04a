// Schnorr signatures (e, s) with e = H(R, message) and s = k − e·x, R = k·G.
import {
  concatForHashing, generateKeyPair, hashIntoScalar, hexToScalar, multiplyAndSumScalarsAndPoints,
  multiplyScalars, pointToHex, scalarEquals, scalarToHex, subtractScalars,
} from './utils.js';

export class Signature {
  constructor(e, s, curve) {
    this.e = e;
    this.s = s;
    this.curve = curve;
  }

  toString() {
    return `${scalarToHex(this.e, this.curve)},${scalarToHex(this.s, this.curve)}`;
  }
}

export function pattern(curve) {
  return new RegExp(`^(${curve.scalarHexPrimitive},${curve.scalarHexPrimitive})$`);
}

export function fromString(text, curve) {
  const textPattern = pattern(curve);
  if (!textPattern.test(text)) {
    throw new Error(`input must match ${textPattern.source}`);
  }
  const [e, s] = text.split(',');
  return new Signature(hexToScalar(e, curve), hexToScalar(s, curve), curve);
}

function computeE(noncePoint, message, curve) {
  return hashIntoScalar(concatForHashing([pointToHex(noncePoint), message]), curve);
}

function computeS(k, e, x, curve) {
  return subtractScalars(k, multiplyScalars(e, x, curve), curve);
}

function computeR(signature, publicKey, curve) {
  return multiplyAndSumScalarsAndPoints([signature.s, signature.e], [curve.G, publicKey]);
}

function sign(message, x, curve, randomness = generateKeyPair(curve)) {
  const e = computeE(randomness.publicKey, message, curve);
  return new Signature(e, computeS(randomness.privateKey, e, x, curve), curve);
}

function isValid(signature, message, publicKey, curve) {
  return scalarEquals(computeE(computeR(signature, publicKey, curve), message, curve), signature.e);
}

export const signatureScheme = { sign, isValid };
