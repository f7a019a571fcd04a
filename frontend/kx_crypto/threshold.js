// The share arithmetic of the key ceremony. Trustee j's polynomial is
// f_j(z) = x_j + Σ a_(j,d)·z^d mod n; the share for the trustee with id i is f_j(i).
import sjcl from './sjcl.js';
import {
  addPoints, addScalars, invertScalar, isZeroScalar, multiplyAndSumScalarsAndPoints, multiplyPoint,
  multiplyScalars, negateScalar, pointEquals, reduceScalar, subtractScalars,
} from './utils.js';

// id^1, id^2, ..., id^count, each reduced modulo n.
export function powersOf(id, count, curve) {
  const powers = [];
  let power = reduceScalar(id, curve);
  for (let degree = 1; degree <= count; degree++) {
    powers.push(power);
    power = multiplyScalars(power, id, curve);
  }
  return powers;
}

export function computePartialSecretShare(id, privateKey, coefficients, curve) {
  const powers = powersOf(id, coefficients.length, curve);
  return coefficients.reduce(
    (share, coefficient, i) => addScalars(share, multiplyScalars(coefficient, powers[i], curve), curve),
    reduceScalar(privateKey, curve),
  );
}

function publicShareOf(id, publicKey, publicCoefficients, curve) {
  const powers = powersOf(id, publicCoefficients.length, curve);
  return multiplyAndSumScalarsAndPoints([1, ...powers], [publicKey, ...publicCoefficients]);
}

export function isValidPartialSecretShare(share, id, publicKey, publicCoefficients, curve) {
  return pointEquals(publicShareOf(id, publicKey, publicCoefficients, curve), multiplyPoint(share, curve.G));
}

export function computePublicShare(id, publicKeys, publicCoefficientLists, curve) {
  return addPoints(publicKeys.map(
    (publicKey, j) => publicShareOf(id, publicKey, publicCoefficientLists[j] ?? [], curve),
  ));
}

export function computeLambda(id, otherIds, curve) {
  return otherIds.reduce((lambda, otherId) => {
    const difference = subtractScalars(id, otherId, curve);
    if (isZeroScalar(difference)) {
      throw new Error('trustee ids must be distinct');
    }
    const factor = multiplyScalars(negateScalar(otherId, curve), invertScalar(difference, curve), curve);
    return multiplyScalars(lambda, factor, curve);
  }, reduceScalar(1, curve));
}

const HEX_DIGITS = /^[0-9a-fA-F]+$/;

// A trustee's id is its uuid read as a hexadecimal number. Two trustees with one id, or an id
// of zero, would make a share equal to the sender's private key or to another's share.
export function readTrusteeId(hex, curve, shownAs = hex) {
  if (typeof hex !== 'string' || !HEX_DIGITS.test(hex)) {
    throw new Error(`invalid trustee id: ${shownAs}`);
  }
  const id = new sjcl.bn(hex.toLowerCase()).normalize();
  if (isZeroScalar(id) || id.greaterEquals(curve.order)) {
    throw new Error(`invalid trustee id: ${shownAs}`);
  }
  return id;
}
