// ElGamal ciphertexts of curve points, with their text "r,c".
import {
  addPoints, generateKeyPair, hexToPoint, multiplyPoint, negatePoint, pointToHex,
} from './utils.js';

export class Cryptogram {
  constructor(r, c) {
    this.r = r;
    this.c = c;
  }

  toString() {
    return `${pointToHex(this.r)},${pointToHex(this.c)}`;
  }
}

export function pattern(curve) {
  return new RegExp(`^(${curve.pointHexPrimitive},${curve.pointHexPrimitive})$`);
}

export function fromString(text, curve) {
  const textPattern = pattern(curve);
  if (!textPattern.test(text)) {
    throw new Error(`input must match ${textPattern.source}`);
  }
  const [r, c] = text.split(',');
  return new Cryptogram(hexToPoint(r, curve), hexToPoint(c, curve));
}

function encrypt(message, encryptionKey, curve, randomness = generateKeyPair(curve)) {
  const c = addPoints([multiplyPoint(randomness.privateKey, encryptionKey), message]);
  return new Cryptogram(randomness.publicKey, c);
}

function decrypt(cryptogram, secret) {
  return addPoints([cryptogram.c, negatePoint(multiplyPoint(secret, cryptogram.r))]);
}

function homomorphicallyAdd(cryptograms) {
  return new Cryptogram(
    addPoints(cryptograms.map((cryptogram) => cryptogram.r)),
    addPoints(cryptograms.map((cryptogram) => cryptogram.c)),
  );
}

export const elGamalScheme = { encrypt, decrypt, homomorphicallyAdd };
