import { createHash, pbkdf2Sync } from 'node:crypto';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { KXCrypto, hexDigest } from './kx_crypto.js';
import sjcl from './sjcl.js';
import {
  CURVE_NAMES, REFERENCE_CURVES, hashToScalar, mod, multiply, parsePoint, pedersenGenerator, pointText,
  randomScalar, scalarText, schnorrSign, schnorrVerify,
} from './test_support/reference.js';

const curves = CURVE_NAMES.map((name) => [name, new KXCrypto(name), REFERENCE_CURVES[name]]);
const bigint = (text) => BigInt(`0x${text}`);

afterEach(() => {
  vi.restoreAllMocks();
});

describe.each(curves)('the facade on %s', (name, crypto, reference) => {
  const keys = crypto.generateKeyPair();
  const zero = '0'.repeat(2 * reference.width);

  it('makes key pairs whose public key is the private key times G', () => {
    expect(keys.privateKey).toMatch(crypto.curve.scalarHexPattern);
    expect(keys.publicKey).toBe(pointText(multiply(reference.G, bigint(keys.privateKey), reference)));
  });

  it('signs the empty message so that an independent verifier accepts, and verifies independent signatures', () => {
    expect(schnorrVerify(crypto.sign('', keys.privateKey), '', keys.publicKey, reference)).toBe(true);
    const signature = schnorrSign('proof', bigint(keys.privateKey), reference);
    expect(crypto.isValidSignature(signature, 'proof', keys.publicKey)).toBe(true);
    expect(crypto.isValidSignature(signature, 'proof!', keys.publicKey)).toBe(false);
  });

  it('never signs or encrypts with a zero nonce or ephemeral key', () => {
    vi.spyOn(sjcl.bn, 'random').mockReturnValueOnce(new sjcl.bn(0));
    const signature = crypto.sign('m', keys.privateKey);
    expect(bigint(signature.split(',')[0])).not.toBe(hashToScalar('00-m', reference));
    expect(schnorrVerify(signature, 'm', keys.publicKey, reference)).toBe(true);
    vi.spyOn(sjcl.bn, 'random').mockReturnValueOnce(new sjcl.bn(0));
    expect(JSON.parse(crypto.encryptText('m', keys.publicKey)).ephemeralPublicKey).not.toBe('00');
  });

  it('encrypts a vote point by point and reverts it with the board and voter randomizers', () => {
    const vote = Array.from({ length: 70 }, (_, i) => (i * 7) % 256);
    const { cryptograms, randomizers } = crypto.encryptVote(vote, keys.publicKey);
    const perPoint = Math.floor(crypto.curve.degree / 8) - 1;
    expect(cryptograms).toHaveLength(Math.ceil(vote.length / perPoint));
    const boardRandomizers = randomizers.map(() => scalarText(randomScalar(reference), reference));
    const Y = parsePoint(keys.publicKey, reference);
    const combined = cryptograms.map((text, i) => {
      const server = `${pointText(multiply(reference.G, bigint(boardRandomizers[i]), reference))},${pointText(multiply(Y, bigint(boardRandomizers[i]), reference))}`;
      return crypto.combineCryptograms(text, server);
    });
    const reverted = crypto.revertEncryption(combined, boardRandomizers, randomizers, keys.publicKey);
    expect(reverted.slice(0, vote.length)).toEqual(vote);
  });

  it('encrypts a transparent vote with zero randomness', () => {
    const { cryptograms, randomizers } = crypto.encryptTransparentVote([1, 2, 3], keys.publicKey);
    expect(cryptograms[0].startsWith('00,02')).toBe(true);
    expect(randomizers).toEqual([zero]);
    expect(crypto.revertEncryption(cryptograms, randomizers, randomizers, keys.publicKey).slice(0, 3)).toEqual([1, 2, 3]);
  });

  it('proves knowledge of a randomizer', () => {
    const randomizer = scalarText(randomScalar(reference), reference);
    const [kText, rText] = crypto.generateProofOfCorrectEncryption(randomizer).split(',');
    const c = hashToScalar(`---${kText}`, reference);
    const X = multiply(reference.G, bigint(randomizer), reference);
    expect(multiply(reference.G, bigint(rText), reference).equals(parsePoint(kText, reference).add(multiply(X, c, reference)))).toBe(true);
  });

  it('commits to randomizers under a context of joined parts and checks the opening', () => {
    const randomizers = [1n, 2n].map((v) => scalarText(v, reference));
    const { commitment, privateCommitmentRandomizer } = crypto.commit(randomizers, ['election', 7]);
    const expected = [1n, 2n].reduce(
      (sum, m, i) => sum.add(multiply(pedersenGenerator(i, 'election-7', reference), m, reference)),
      multiply(reference.G, bigint(privateCommitmentRandomizer), reference),
    );
    expect(commitment).toBe(pointText(expected));
    expect(crypto.isValidCommitment(commitment, privateCommitmentRandomizer, randomizers, 'election-7')).toBe(true);
    expect(crypto.isValidCommitment(commitment, privateCommitmentRandomizer, randomizers, '')).toBe(false);
  });
});

describe('voter-side helpers', () => {
  it('derives the key of election codes from their PBKDF2 values', () => {
    const crypto = new KXCrypto('secp256r1');
    const reference = REFERENCE_CURVES.secp256r1;
    const codes = ['1234-5678', 'Wahl ✓'];
    const { privateKey, publicKey, proof } = crypto.generateProofOfElectionCodes(codes);
    const expected = codes.reduce(
      (sum, code) => mod(sum + bigint(pbkdf2Sync(Buffer.from(code), Buffer.alloc(0), 10000, 32, 'sha256').toString('hex')), reference.n),
      0n,
    );
    expect(privateKey).toBe(scalarText(expected, reference));
    expect(publicKey).toBe(pointText(multiply(reference.G, expected, reference)));
    expect(proof).toMatch(/^0[23][0-9a-f]{64},[0-9a-f]{64}$/);
  });

  it('digests texts with SHA-256 as lowercase hex', () => {
    expect(hexDigest('Wahl ✓')).toBe(createHash('sha256').update('Wahl ✓').digest('hex'));
  });
});
