// AES-256 in GCM mode with a 12-byte IV, no additional data and a 16-byte tag. Byte strings
// are SJCL bit arrays.
import sjcl from './sjcl.js';

export const KEY_BYTE_SIZE = 32;
export const TAG_BYTE_SIZE = 16;
export const IV_BYTE_SIZE = 12;

const bitArray = sjcl.bitArray;
const utf8Encoder = new TextEncoder();
const utf8Decoder = new TextDecoder('utf-8', { fatal: true });

function cipherFor(key) {
  if (bitArray.bitLength(key) !== KEY_BYTE_SIZE * 8) {
    throw new Error(`key must be a ${KEY_BYTE_SIZE} bytes long BitArray`);
  }
  return new sjcl.cipher.aes(key);
}

export function randomIV() {
  return sjcl.random.randomWords(IV_BYTE_SIZE / 4);
}

export function encrypt(key, message, iv = randomIV()) {
  if (typeof message !== 'string') {
    throw new Error('message must be a text');
  }
  const plaintext = sjcl.codec.bytes.toBits(Array.from(utf8Encoder.encode(message)));
  const sealed = sjcl.mode.gcm.encrypt(cipherFor(key), plaintext, iv, [], TAG_BYTE_SIZE * 8);
  const ciphertextBits = bitArray.bitLength(sealed) - TAG_BYTE_SIZE * 8;
  return {
    ciphertext: bitArray.bitSlice(sealed, 0, ciphertextBits),
    tag: bitArray.bitSlice(sealed, ciphertextBits),
    iv,
  };
}

export function decrypt(key, ciphertext, tag, iv) {
  const sealed = bitArray.concat(ciphertext, tag);
  const plaintext = sjcl.mode.gcm.decrypt(cipherFor(key), sealed, iv, [], TAG_BYTE_SIZE * 8);
  try {
    return utf8Decoder.decode(Uint8Array.from(sjcl.codec.bytes.fromBits(plaintext)));
  } catch {
    throw new Error('decrypted message is not valid UTF-8');
  }
}
