// The two other trustees of the key ceremony, as independent code: curve arithmetic from
// @noble/curves, key derivation, AES-GCM and randomness from node:crypto, written from the
// algorithms themselves (nothing of the application's own ceremony code).
import { p256, p384, p521 } from '@noble/curves/nist.js';
import { secp256k1 } from '@noble/curves/secp256k1.js';
import { createCipheriv, createDecipheriv, hkdfSync, randomBytes } from 'node:crypto';

function describe(name, noble, width) {
  const { Point } = noble;
  const { n, p } = Point.CURVE();
  return { name, Point, n, p, width, G: Point.BASE, ZERO: Point.ZERO };
}

export const CURVES = {
  secp256k1: describe('secp256k1', secp256k1, 32),
  secp256r1: describe('secp256r1', p256, 32),
  secp384r1: describe('secp384r1', p384, 48),
  secp521r1: describe('secp521r1', p521, 66),
};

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

// The public share of the trustee `uuid`: what the others' shares for it add up to, times G,
// from the public keys and coefficients alone.
export function publicShareOf(uuid, credentials, curve) {
  const id = trusteeIdOf(uuid);
  return credentials.reduce((sum, credential) => credential.coefficients.reduce(
    (inner, { degree, coefficient }) => inner.add(multiply(parsePoint(coefficient, curve), id ** BigInt(degree), curve)),
    sum.add(parsePoint(credential.publicKey, curve)),
  ), curve.ZERO);
}
