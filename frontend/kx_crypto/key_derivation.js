// Key derivation: HKDF-SHA256 for the keys of text encryption, PBKDF2-HMAC-SHA256 for keys
// made from codes that a person types. Byte strings are SJCL bit arrays.
import { hkdf as nobleHkdf } from '@noble/hashes/hkdf.js';
import { sha256 } from '@noble/hashes/sha2.js';
import sjcl from './sjcl.js';

const PBKDF2_ITERATIONS = 10000;

export function hkdf(inputKey, length) {
  const inputBytes = Uint8Array.from(sjcl.codec.bytes.fromBits(inputKey));
  const output = nobleHkdf(sha256, inputBytes, new Uint8Array(0), new Uint8Array(0), length);
  return sjcl.codec.bytes.toBits(Array.from(output));
}

export function pbkdf2(password, length) {
  return sjcl.misc.pbkdf2(password, '', PBKDF2_ITERATIONS, length * 8);
}
