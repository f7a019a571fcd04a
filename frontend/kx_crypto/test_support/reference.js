// An independent implementation of what the tests check kx_crypto against: curve arithmetic
// from @noble/curves, digests, key derivation, AES-GCM and randomness from node:crypto,
// written from the algorithms themselves. It shares no code with kx_crypto.
import { p256, p384, p521 } from '@noble/curves/nist.js';
import { secp256k1 } from '@noble/curves/secp256k1.js';
import {
  createCipheriv, createDecipheriv, createHash, hkdfSync, randomBytes,
} from 'node:crypto';

function describe(name, noble, width, digest) {
  const { Point } = noble;
  const { n, p } = Point.CURVE();
  return { name, Point, n, p, width, digest, G: Point.BASE, ZERO: Point.ZERO };
}

export const REFERENCE_CURVES = {
  secp256k1: describe('secp256k1', secp256k1, 32, 'sha256'),
  secp256r1: describe('secp256r1', p256, 32, 'sha256'),
  secp384r1: describe('secp384r1', p384, 48, 'sha384'),
  secp521r1: describe('secp521r1', p521, 66, 'sha512'),
};

export const CURVE_NAMES = Object.keys(REFERENCE_CURVES);

// ---- numbers and texts

export const mod = (value, modulus) => ((value % modulus) + modulus) % modulus;

export function hexOf(value, digits) {
  return value.toString(16).padStart(digits, '0');
}

export function scalarText(value, curve) {
  return hexOf(value, 2 * curve.width);
}

export function pointText(point) {
  return point.equals(point.constructor.ZERO) ? '00' : point.toHex(true);
}

export function parsePoint(text, curve) {
  return text === '00' ? curve.ZERO : curve.Point.fromHex(text);
}

export function multiply(point, scalar, curve) {
  const k = mod(scalar, curve.n);
  return k === 0n || point.equals(curve.ZERO) ? curve.ZERO : point.multiply(k);
}

export function randomScalar(curve) {
  for (;;) {
    const value = BigInt(`0x${randomBytes(curve.width).toString('hex')}`);
    if (value > 0n && value < curve.n) return value;
  }
}

export function invert(value, modulus) {
  let [a, b, x, y] = [mod(value, modulus), modulus, 1n, 0n];
  while (b !== 0n) {
    const q = a / b;
    [a, b, x, y] = [b, a - q * b, y, x - q * y];
  }
  if (a !== 1n) throw new Error('not invertible');
  return mod(x, modulus);
}

// ---- hashing into the group

export function digestHex(text, curve) {
  return createHash(curve.digest).update(Buffer.from(text, 'utf8')).digest('hex');
}

export function hashToScalar(text, curve) {
  for (let attempt = 0; attempt < 10000; attempt++) {
    const value = BigInt(`0x${digestHex(`${text}-${attempt}`, curve)}`);
    if (value < curve.n) return value;
  }
  throw new Error('no scalar');
}

export function hashToPointWithAttempt(text, curve) {
  const padding = curve.name === 'secp521r1' ? '0000' : '';
  for (let attempt = 0; attempt < 10000; attempt++) {
    try {
      const point = curve.Point.fromHex(`02${padding}${digestHex(`${text}-${attempt}`, curve)}`);
      return { point, attempt };
    } catch {
      // not an x-coordinate of the curve
    }
  }
  throw new Error('no point');
}

export function hashToPoint(text, curve) {
  return hashToPointWithAttempt(text, curve).point;
}

export function pedersenGenerator(index, label, curve) {
  return hashToPoint(`${label}-${pointText(curve.G)}-${index}`, curve);
}

// ---- Schnorr

export function schnorrSign(message, x, curve, k = randomScalar(curve)) {
  const R = multiply(curve.G, k, curve);
  const e = hashToScalar(`${pointText(R)}-${message}`, curve);
  const s = mod(k - e * x, curve.n);
  return `${scalarText(e, curve)},${scalarText(s, curve)}`;
}

export function schnorrVerify(signature, message, publicKeyText, curve) {
  const [eText, sText] = signature.split(',');
  const e = BigInt(`0x${eText}`);
  const s = BigInt(`0x${sText}`);
  const R = multiply(curve.G, s, curve).add(multiply(parsePoint(publicKeyText, curve), e, curve));
  return hashToScalar(`${pointText(R)}-${message}`, curve) === e;
}

// ---- text encryption to a public key

function sharedKey(secret, point, curve) {
  const shared = multiply(point, secret, curve).toAffine();
  const ikm = Buffer.from(hexOf(shared.x, 2 * curve.width), 'hex');
  return Buffer.from(hkdfSync('sha256', ikm, Buffer.alloc(0), Buffer.alloc(0), 32));
}

export function encryptText(message, publicKeyText, curve) {
  const ephemeral = randomScalar(curve);
  const key = sharedKey(ephemeral, parsePoint(publicKeyText, curve), curve);
  const iv = randomBytes(12);
  const cipher = createCipheriv('aes-256-gcm', key, iv);
  const ciphertext = Buffer.concat([cipher.update(message, 'utf8'), cipher.final()]);
  return JSON.stringify({
    ciphertext: ciphertext.toString('base64'),
    tag: cipher.getAuthTag().toString('base64'),
    iv: iv.toString('base64'),
    ephemeralPublicKey: pointText(multiply(curve.G, ephemeral, curve)),
  });
}

export function decryptText(text, secret, curve) {
  const value = JSON.parse(text);
  const key = sharedKey(secret, parsePoint(value.ephemeralPublicKey, curve), curve);
  const decipher = createDecipheriv('aes-256-gcm', key, Buffer.from(value.iv, 'base64'));
  decipher.setAuthTag(Buffer.from(value.tag, 'base64'));
  return Buffer.concat([decipher.update(Buffer.from(value.ciphertext, 'base64')), decipher.final()]).toString('utf8');
}

// ---- a trustee of the key ceremony

export function trusteeIdOf(uuid) {
  return BigInt(`0x${uuid.replaceAll('-', '')}`);
}

export class ReferenceTrustee {
  constructor(uuid, threshold, curve) {
    this.uuid = uuid;
    this.curve = curve;
    this.privateKey = randomScalar(curve);
    this.publicKey = pointText(multiply(curve.G, this.privateKey, curve));
    this.coefficients = Array.from({ length: threshold - 1 }, () => randomScalar(curve));
    this.received = [];
  }

  get credential() {
    return {
      uuid: this.uuid,
      publicKey: this.publicKey,
      coefficients: this.coefficients.map((a, i) => ({
        degree: i + 1,
        coefficient: pointText(multiply(this.curve.G, a, this.curve)),
      })),
    };
  }

  shareFor(uuid) {
    const id = trusteeIdOf(uuid);
    return this.coefficients.reduce(
      (sum, a, i) => mod(sum + a * (id ** BigInt(i + 1)), this.curve.n),
      this.privateKey,
    );
  }

  partialSecretsFor(credentials) {
    return credentials.map((credential) => ({
      fromTrusteeUUID: this.uuid,
      toTrusteeUUID: credential.uuid,
      cryptogram: encryptText(scalarText(this.shareFor(credential.uuid), this.curve), credential.publicKey, this.curve),
    }));
  }

  // Decrypts a share and checks it against the sender's public key and coefficients.
  receive(entry, senderCredential) {
    const share = BigInt(`0x${decryptText(entry.cryptogram, this.privateKey, this.curve)}`);
    const id = trusteeIdOf(this.uuid);
    const expected = senderCredential.coefficients.reduce(
      (sum, { degree, coefficient }) => sum.add(multiply(parsePoint(coefficient, this.curve), id ** BigInt(degree), this.curve)),
      parsePoint(senderCredential.publicKey, this.curve),
    );
    if (!expected.equals(multiply(this.curve.G, share, this.curve))) {
      throw new Error(`bad share from ${entry.fromTrusteeUUID}`);
    }
    this.received.push(share);
  }

  get secretShare() {
    return this.received.reduce((sum, share) => mod(sum + share, this.curve.n), 0n);
  }
}

export function lagrangeAtZero(id, otherIds, curve) {
  return otherIds.reduce(
    (lambda, other) => mod(lambda * mod(-other, curve.n) * invert(id - other, curve.n), curve.n),
    1n,
  );
}
