// Pedersen commitments: c = r·G + Σ m_i·H_i with generators H_i hashed from public texts.
import {
  concatForHashing, generateKeyPair, hashIntoPoint, multiplyAndSumScalarsAndPoints, pointEquals,
  pointToHex,
} from './utils.js';

export class Commitment {
  constructor(c, r) {
    this.c = c;
    this.r = r;
  }

  get isOpenable() {
    return this.r !== undefined;
  }

  toString() {
    return pointToHex(this.c);
  }
}

function messageList(messages) {
  return Array.isArray(messages) ? messages : [messages];
}

function baseGenerator(index, context, curve) {
  return hashIntoPoint(concatForHashing([context, pointToHex(curve.G), index]), curve);
}

function commit(messages, context = '', curve, randomness = generateKeyPair(curve)) {
  const scalars = messageList(messages);
  const generators = scalars.map((_, index) => baseGenerator(index, context, curve));
  const c = multiplyAndSumScalarsAndPoints(
    [randomness.privateKey, ...scalars],
    [curve.G, ...generators],
  );
  return new Commitment(c, randomness.privateKey);
}

function isValid(commitment, messages, context = '', curve) {
  if (!commitment.isOpenable) {
    throw new Error('commitment must be openable');
  }
  const reopened = commit(messages, context, curve, generateKeyPair(curve, commitment.r));
  return pointEquals(reopened.c, commitment.c);
}

export const pedersenScheme = { commit, isValid, baseGenerator };
