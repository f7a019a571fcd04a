// The front end's election cryptography. The application needs only the facade and the
// ceremony; the schemes below them are imported from their own modules.
export { KXCrypto, SUPPORTED_ELLIPTIC_CURVE_NAMES, hexDigest } from './kx_crypto.js';
export { MAX_TRUSTEES, ThresholdCeremony } from './threshold_ceremony.js';
