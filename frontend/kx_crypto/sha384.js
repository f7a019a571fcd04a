// SHA-384 from @noble/hashes behind the interface of SJCL's hashes, so that the curve layer
// can use every digest the same way.
import { sha384 } from '@noble/hashes/sha2.js';
import sjcl from './sjcl.js';

const utf8 = new TextEncoder();

function toBytes(data) {
  return typeof data === 'string'
    ? utf8.encode(data)
    : Uint8Array.from(sjcl.codec.bytes.fromBits(data));
}

export class SHA384 {
  constructor() {
    this.reset();
  }

  static hash(data) {
    return new SHA384().update(data).finalize();
  }

  reset() {
    this._state = sha384.create();
    return this;
  }

  update(data) {
    this._state.update(toBytes(data));
    return this;
  }

  finalize() {
    const digest = this._state.digest();
    this.reset();
    return sjcl.codec.bytes.toBits(Array.from(digest));
  }
}
