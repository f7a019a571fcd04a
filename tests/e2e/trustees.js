// The two other trustees of the key ceremony, as independent code: the front end's own test
// reference (@noble/curves and node:crypto, written from the algorithms, sharing nothing with
// the application's ceremony code), and the public share that the test checks proofs against.
import {
  REFERENCE_CURVES, ReferenceTrustee, lagrangeAtZero, multiply, parsePoint, pointText, trusteeIdOf,
} from '../../frontend/kx_crypto/test_support/reference.js';

export {
  REFERENCE_CURVES as CURVES, ReferenceTrustee, lagrangeAtZero, multiply, parsePoint, pointText, trusteeIdOf,
};

// The public share of the trustee `uuid`: what the others' shares for it add up to, times G,
// from the public keys and coefficients alone.
export function publicShareOf(uuid, credentials, curve) {
  const id = trusteeIdOf(uuid);
  return credentials.reduce((sum, credential) => credential.coefficients.reduce(
    (inner, { degree, coefficient }) => inner.add(multiply(parsePoint(coefficient, curve), id ** BigInt(degree), curve)),
    sum.add(parsePoint(credential.publicKey, curve)),
  ), curve.ZERO);
}
