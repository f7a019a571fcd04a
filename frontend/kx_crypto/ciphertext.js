// A text encrypted to the holder of a curve key, and its compact JSON text.
import sjcl from './sjcl.js';
import { IV_BYTE_SIZE, TAG_BYTE_SIZE } from './aes.js';
import { hexToPoint, pointToHex } from './utils.js';

const MEMBERS = ['ciphertext', 'tag', 'iv', 'ephemeralPublicKey'];
const bitArray = sjcl.bitArray;
const base64 = sjcl.codec.base64;

export class Ciphertext {
  constructor(ciphertext, tag, iv, ephemeralPublicKey) {
    if (bitArray.bitLength(tag) !== TAG_BYTE_SIZE * 8) {
      throw new Error(`tag must be a ${TAG_BYTE_SIZE} bytes long BitArray`);
    }
    if (bitArray.bitLength(iv) !== IV_BYTE_SIZE * 8) {
      throw new Error(`iv must be a ${IV_BYTE_SIZE} bytes long BitArray`);
    }
    this.ciphertext = ciphertext;
    this.tag = tag;
    this.iv = iv;
    this.ephemeralPublicKey = ephemeralPublicKey;
  }

  toString() {
    return JSON.stringify({
      ciphertext: base64.fromBits(this.ciphertext),
      tag: base64.fromBits(this.tag),
      iv: base64.fromBits(this.iv),
      ephemeralPublicKey: pointToHex(this.ephemeralPublicKey),
    });
  }
}

function isCiphertextObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value)
    && MEMBERS.every((member) => typeof value[member] === 'string');
}

export function fromString(text, curve) {
  const value = JSON.parse(text);
  if (!isCiphertextObject(value)) {
    throw new Error('ciphertext must be a JSON object with the texts ciphertext, tag, iv and ephemeralPublicKey');
  }
  return new Ciphertext(
    base64.toBits(value.ciphertext),
    base64.toBits(value.tag),
    base64.toBits(value.iv),
    hexToPoint(value.ephemeralPublicKey, curve),
  );
}
