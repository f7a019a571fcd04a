// Encryption of a text to a curve public key: an ephemeral Diffie-Hellman exchange, HKDF to
// an AES-256 key, AES-GCM.
import * as aes from './aes.js';
import { Ciphertext } from './ciphertext.js';
import { hkdf } from './key_derivation.js';
import sjcl from './sjcl.js';
import { generateKeyPair, multiplyPoint, xCoordinateHex } from './utils.js';

function deriveKey(secret, point) {
  if (point.isIdentity) {
    throw new Error('point at infinity has no x-coordinate');
  }
  const shared = xCoordinateHex(multiplyPoint(secret, point));
  return hkdf(sjcl.codec.hex.toBits(shared), aes.KEY_BYTE_SIZE);
}

function encrypt(message, encryptionKey, curve) {
  const ephemeral = generateKeyPair(curve);
  const key = deriveKey(ephemeral.privateKey, encryptionKey);
  const { ciphertext, tag, iv } = aes.encrypt(key, message);
  return new Ciphertext(ciphertext, tag, iv, ephemeral.publicKey);
}

function decrypt(ciphertext, secret) {
  const key = deriveKey(secret, ciphertext.ephemeralPublicKey);
  return aes.decrypt(key, ciphertext.ciphertext, ciphertext.tag, ciphertext.iv);
}

export const symmetricEncryptionScheme = { encrypt, decrypt };
