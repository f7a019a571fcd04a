// One of the four supported curves, with the widths and text patterns derived from it.
//
// Points are SJCL affine points (the identity has no coordinates); scalars are SJCL big
// integers. Everything above this layer reaches the curve through this class and utils.js.
import sjcl from './sjcl.js';
import { SHA384 } from './sha384.js';

const SUPPORTED_CURVE_KEYS = ['k256', 'c256', 'c384', 'c521'];

// SJCL rounds bit lengths up to whole bytes, which makes P-521's prime 528 bits long.
const ROUNDED_DEGREES = { 528: 521 };

export class Curve {
  constructor(key) {
    if (!SUPPORTED_CURVE_KEYS.includes(key)) {
      throw new Error('curve name is invalid');
    }
    this._curve = sjcl.ecc.curves[key];
    const bitLength = this._curve.field.modulus.bitLength();
    this._degree = ROUNDED_DEGREES[bitLength] ?? bitLength;
    this._scalarByteSize = Math.ceil(this._degree / 8);
    const digits = 2 * this._scalarByteSize;
    this._scalarHexPrimitive = `([a-f0-9]{${digits}})`;
    this._pointHexPrimitive = `((?:02|03)${this._scalarHexPrimitive}|00)`;
    this._scalarHexPattern = new RegExp(`^${this._scalarHexPrimitive}$`);
    this._pointHexPattern = new RegExp(`^${this._pointHexPrimitive}$`);
  }

  get curve() { return this._curve; }
  get order() { return this._curve.r; }
  get prime() { return this._curve.field.modulus; }
  get degree() { return this._degree; }
  get a() { return this._curve.a; }
  get b() { return this._curve.b; }
  get G() { return this._curve.G; }
  get sha() {
    if (this._degree === 521) return sjcl.hash.sha512;
    if (this._degree === 384) return SHA384;
    return sjcl.hash.sha256;
  }
  get pointHexPattern() { return this._pointHexPattern; }
  get scalarHexPattern() { return this._scalarHexPattern; }
  get pointHexPrimitive() { return this._pointHexPrimitive; }
  get scalarHexPrimitive() { return this._scalarHexPrimitive; }
  get scalarByteSize() { return this._scalarByteSize; }
  get scalarHexSize() { return 2 * this._scalarByteSize; }
}
