import { hkdfSync, pbkdf2Sync } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import * as aes from './aes.js';
import { Ciphertext, fromString } from './ciphertext.js';
import { hkdf, pbkdf2 } from './key_derivation.js';
import { KXCrypto } from './kx_crypto.js';
import sjcl from './sjcl.js';
import {
  CURVE_NAMES, REFERENCE_CURVES, decryptText, encryptText, multiply, pointText, randomScalar, scalarText,
} from './test_support/reference.js';

const curves = CURVE_NAMES.map((name) => [name, new KXCrypto(name), REFERENCE_CURVES[name]]);

function keyPair(reference) {
  const secret = randomScalar(reference);
  return { secret, secretText: scalarText(secret, reference), publicText: pointText(multiply(reference.G, secret, reference)) };
}

// Changes one byte of a Base64 member of a ciphertext text.
function tamper(text, member) {
  const value = JSON.parse(text);
  const bytes = Buffer.from(value[member], 'base64');
  bytes[0] ^= 1;
  return JSON.stringify({ ...value, [member]: bytes.toString('base64') });
}

describe.each(curves)('text encryption on %s', (name, crypto, reference) => {
  const recipient = keyPair(reference);
  const share = scalarText(randomScalar(reference), reference);

  it('encrypts so that an independent implementation decrypts, with the sizes of a share', () => {
    const text = crypto.encryptText(share, recipient.publicText);
    expect(decryptText(text, recipient.secret, reference)).toBe(share);
    const value = JSON.parse(text);
    expect(Object.keys(value)).toEqual(['ciphertext', 'tag', 'iv', 'ephemeralPublicKey']);
    expect(value.ciphertext).toHaveLength(Math.ceil((2 * reference.width) / 3) * 4);
    expect([value.tag.length, value.iv.length]).toEqual([24, 16]);
    expect(value.ephemeralPublicKey).toHaveLength(2 * reference.width + 2);
    expect(text).not.toMatch(/\s/);
  });

  it('decrypts what an independent implementation encrypted', () => {
    const message = `${share} Wahl ✓`;
    expect(crypto.decryptText(encryptText(message, recipient.publicText, reference), recipient.secretText)).toBe(message);
  });

  it('encrypts the same text differently each time', () => {
    const first = crypto.encryptText(share, recipient.publicText);
    const second = crypto.encryptText(share, recipient.publicText);
    expect(JSON.parse(first).iv).not.toBe(JSON.parse(second).iv);
    expect(JSON.parse(first).ephemeralPublicKey).not.toBe(JSON.parse(second).ephemeralPublicKey);
    expect([crypto.decryptText(first, recipient.secretText), crypto.decryptText(second, recipient.secretText)])
      .toEqual([share, share]);
  });

  it('fails with a wrong key or any changed byte', () => {
    const text = crypto.encryptText(share, recipient.publicText);
    const tagError = /^gcm: tag doesn't match$/;
    expect(() => crypto.decryptText(text, keyPair(reference).secretText)).toThrow(tagError);
    for (const member of ['ciphertext', 'tag', 'iv']) {
      expect(() => crypto.decryptText(tamper(text, member), recipient.secretText)).toThrow(tagError);
    }
  });

  it('encrypts the empty text to an empty ciphertext', () => {
    const text = crypto.encryptText('', recipient.publicText);
    expect(JSON.parse(text).ciphertext).toBe('');
    expect(crypto.decryptText(text, recipient.secretText)).toBe('');
  });

  it('reads members in any order and with blanks, and writes the compact form', () => {
    const text = crypto.encryptText(share, recipient.publicText);
    const value = JSON.parse(text);
    const loose = `{ "iv": "${value.iv}", "ephemeralPublicKey": "${value.ephemeralPublicKey}",\n "tag": "${value.tag}", "ciphertext": "${value.ciphertext}" }`;
    expect(crypto.decryptText(loose, recipient.secretText)).toBe(share);
    expect(fromString(loose, crypto.curve).toString()).toBe(text);
  });

  it('refuses a key or ephemeral key at infinity with an error', () => {
    const infinity = new Error('point at infinity has no x-coordinate');
    expect(() => crypto.encryptText(share, '00')).toThrow(infinity);
    const text = crypto.encryptText(share, recipient.publicText);
    const atInfinity = JSON.stringify({ ...JSON.parse(text), ephemeralPublicKey: '00' });
    expect(() => crypto.decryptText(atInfinity, recipient.secretText)).toThrow(infinity);
    expect(() => crypto.decryptText(text, '0'.repeat(2 * reference.width))).toThrow(infinity);
  });
});

describe('Ciphertext texts', () => {
  const crypto = new KXCrypto('secp256k1');
  const reference = REFERENCE_CURVES.secp256k1;
  const valid = JSON.parse(crypto.encryptText('x', keyPair(reference).publicText));
  const withMember = (member, value) => JSON.stringify({ ...valid, [member]: value });

  it.each([
    ['an IV of 16 bytes', withMember('iv', Buffer.alloc(16).toString('base64')), 'iv must be a 12 bytes long BitArray'],
    ['a tag of 12 bytes', withMember('tag', Buffer.alloc(12).toString('base64')), 'tag must be a 16 bytes long BitArray'],
    ['a character outside Base64', withMember('tag', '*'.repeat(24)), "this isn't base64!"],
    ['an ephemeral key that is no point text', withMember('ephemeralPublicKey', '04'), `input must match ${crypto.curve.pointHexPattern.source}`],
  ])('refuses %s', (_, text, message) => {
    expect(() => fromString(text, crypto.curve)).toThrow(message);
  });

  it.each([
    ['null'], ['[]'], ['"text"'], ['5'],
    [withMember('tag', 5)], [withMember('iv', null)],
    [JSON.stringify({ ciphertext: valid.ciphertext, tag: valid.tag, iv: valid.iv })],
  ])('refuses %s as not an object of four texts, with an Error', (text) => {
    let thrown;
    try {
      crypto.decryptText(text, '1'.repeat(64));
    } catch (error) {
      thrown = error;
    }
    expect(thrown).toBeInstanceOf(Error);
    expect(thrown).not.toBeInstanceOf(TypeError);
    expect(thrown.message).toBe('ciphertext must be a JSON object with the texts ciphertext, tag, iv and ephemeralPublicKey');
  });

  it('lets a JSON syntax error through', () => {
    expect(() => crypto.decryptText('{', '1'.repeat(64))).toThrow(SyntaxError);
  });

  it('checks the tag and IV lengths in its constructor', () => {
    const bits = (count) => sjcl.random.randomWords(count / 4);
    expect(() => new Ciphertext([], bits(16), bits(16), crypto.curve.G)).toThrow('iv must be a 12 bytes long BitArray');
    expect(new Ciphertext([], bits(16), bits(12), crypto.curve.G).toString()).toContain('"ciphertext":""');
  });
});

describe('AES-GCM and key derivation', () => {
  const toBytes = (bits) => Buffer.from(sjcl.codec.bytes.fromBits(bits));

  it('derives keys by HKDF-SHA256 with empty salt and info, as RFC 5869 does', () => {
    const input = Buffer.from('0b'.repeat(22), 'hex');
    const expected = Buffer.from(hkdfSync('sha256', input, Buffer.alloc(0), Buffer.alloc(0), 32));
    expect(toBytes(hkdf(sjcl.codec.bytes.toBits([...input]), 32))).toEqual(expected);
  });

  it('derives keys by PBKDF2-HMAC-SHA256 with an empty salt and 10,000 iterations', () => {
    expect(toBytes(pbkdf2('Wahlcode ✓', 66))).toEqual(pbkdf2Sync(Buffer.from('Wahlcode ✓'), Buffer.alloc(0), 10000, 66, 'sha256'));
  });

  it('refuses a key of the wrong size and a message that is not a text', () => {
    const key = sjcl.random.randomWords(8);
    expect(() => aes.encrypt(sjcl.random.randomWords(4), 'm')).toThrow('key must be a 32 bytes long BitArray');
    expect(() => aes.encrypt(key, undefined)).toThrow('message must be a text');
    const { ciphertext, tag, iv } = aes.encrypt(key, 'm');
    expect(aes.decrypt(key, ciphertext, tag, iv)).toBe('m');
  });
});
