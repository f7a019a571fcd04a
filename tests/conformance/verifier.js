// An independent verifier of the native library's public texts, written from the
// verification equations: texts of points and scalars, hashing into the group, the Pedersen
// generators, Schnorr signatures and the batched discrete-logarithm-equality proof.
import { p256, p384, p521 } from '@noble/curves/nist.js';
import { secp256k1 } from '@noble/curves/secp256k1.js';
import { sha256, sha384, sha512 } from '@noble/hashes/sha2.js';
import { bytesToHex, concatBytes, utf8ToBytes } from '@noble/hashes/utils.js';

const TRIES = 10000;

export const CURVES = [
  { name: 'secp256k1', point: secp256k1.Point, digest: sha256, width: 32 },
  { name: 'secp256r1', point: p256.Point, digest: sha256, width: 32 },
  { name: 'secp384r1', point: p384.Point, digest: sha384, width: 48 },
  { name: 'secp521r1', point: p521.Point, digest: sha512, width: 66 },
];

const bytesOf = (text) => (typeof text === 'string' ? utf8ToBytes(text) : text);
const bigFromBytes = (bytes) => (bytes.length === 0 ? 0n : BigInt('0x' + bytesToHex(bytes)));

export class Verifier {
  constructor(curve) {
    this.curve = curve;
    this.Point = curve.point;
    this.n = curve.point.Fn.ORDER;
    this.p = curve.point.Fp.ORDER;
  }

  // Point text: compressed SEC 1 in lowercase hex, "00" for the identity (which noble cannot
  // encode or decode itself).
  pointText(point) {
    return point.equals(this.Point.ZERO) ? '00' : point.toHex(true);
  }

  pointFromText(text) {
    if (text === '00') return this.Point.ZERO;
    if (text.length !== 2 + 2 * this.curve.width || !/^0[23][0-9a-f]+$/.test(text)) {
      throw new Error(`not a canonical point text: ${text}`);
    }
    return this.Point.fromHex(text);
  }

  scalarText(value) {
    return value.toString(16).padStart(2 * this.curve.width, '0');
  }

  scalarFromText(text) {
    if (text.length !== 2 * this.curve.width || !/^[0-9a-f]+$/.test(text)) {
      throw new Error(`not a canonical scalar text: ${text}`);
    }
    const value = BigInt('0x' + text);
    if (value >= this.n) throw new Error(`scalar not below the order: ${text}`);
    return value;
  }

  mul(point, scalar) {
    return point.multiplyUnsafe(((scalar % this.n) + this.n) % this.n);
  }

  base(scalar) {
    return this.mul(this.Point.BASE, scalar);
  }

  // The digest of the transcript bytes, "-" and the try counter, read as an integer, for the
  // first counter that gives a value below n.
  hashToScalar(transcript) {
    const prefix = bytesOf(transcript);
    for (let i = 0; i < TRIES; i++) {
      const value = bigFromBytes(this.curve.digest(concatBytes(prefix, utf8ToBytes(`-${i}`))));
      if (value < this.n) return value;
    }
    throw new Error('no scalar in 10,000 tries');
  }

  // The point with even y whose x is the digest of "text-i", for the first i that gives one.
  hashToPoint(text) {
    const { Fp } = this.Point;
    const { a, b } = this.Point.CURVE();
    const prefix = bytesOf(text);
    for (let i = 0; i < TRIES; i++) {
      const x = bigFromBytes(this.curve.digest(concatBytes(prefix, utf8ToBytes(`-${i}`))));
      if (x >= this.p) continue;
      const rhs = Fp.add(Fp.add(Fp.mul(Fp.sqr(x), x), Fp.mul(a, x)), b);
      let y;
      try {
        y = Fp.sqrt(rhs);
      } catch {
        continue;
      }
      if (y & 1n) y = Fp.neg(y);
      const point = this.Point.fromAffine({ x, y });
      point.assertValidity();
      return point;
    }
    throw new Error('no point in 10,000 tries');
  }

  pedersenGenerators(count, label = '') {
    const gText = this.pointText(this.Point.BASE);
    return Array.from({ length: count }, (_, i) => this.hashToPoint(`${label}-${gText}-${i}`));
  }

  // Accepts (e, s) over the message bytes for the public key Y when the challenge of
  // R = s·G + e·Y and the message is e.
  verifySignature(publicKey, message, signatureText) {
    const parts = signatureText.split(',');
    if (parts.length !== 2) return false;
    const [e, s] = parts.map((t) => this.scalarFromText(t));
    const r = this.base(s).add(this.mul(publicKey, e));
    const transcript = concatBytes(utf8ToBytes(this.pointText(r) + '-'), bytesOf(message));
    return this.hashToScalar(transcript) === e;
  }

  // Accepts the proof (k, r) that D_i = x·g_i for all i and X = x·G when
  //   r·G + Σ (z_i·r)·g_i = k + c·X + Σ (z_i·c)·D_i
  // with z_i = H(T_0-...-T_(m-1)-i) and c = H(label-G_0-...-G_(m-1)-T_0-...-T_(m-1)-K).
  verifyDleq(publicShare, points, generators, proofText, label = '') {
    if (points.length !== generators.length) return false;
    const parts = proofText.split(',');
    if (parts.length !== 2) return false;
    const k = this.pointFromText(parts[0]);
    const r = this.scalarFromText(parts[1]);
    const statement = points.map((d) => this.pointText(d)).join('-');
    const gTexts = generators.map((g) => this.pointText(g)).join('-');
    const c = this.hashToScalar(`${label}-${gTexts}-${statement}-${this.pointText(k)}`);
    let left = this.base(r);
    let right = k.add(this.mul(publicShare, c));
    points.forEach((d, i) => {
      const z = this.hashToScalar(`${statement}-${i}`);
      left = left.add(this.mul(generators[i], (z * r) % this.n));
      right = right.add(this.mul(d, (z * c) % this.n));
    });
    return left.equals(right);
  }

  randomScalar() {
    for (;;) {
      const bytes = crypto.getRandomValues(new Uint8Array(this.curve.width + 8));
      const value = bigFromBytes(bytes) % this.n;
      if (value !== 0n) return value;
    }
  }
}
