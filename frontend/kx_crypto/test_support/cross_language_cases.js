// Agreement between kx_crypto and the native library, through korvel-crypto-tool: each side
// reads the point and scalar texts the other writes, both hash the same texts to the same
// scalars, points and commitment generators, each side's signatures verify on the other, and
// shares from a key ceremony made here decrypt natively a board encrypted here.
import { spawnSync } from 'node:child_process';
import { randomBytes, randomUUID } from 'node:crypto';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { pedersenScheme } from '../commitment.js';
import { Encoder } from '../encoder.js';
import { KXCrypto } from '../kx_crypto.js';
import * as proofText from '../proof.js';
import { discreteLogarithmScheme } from '../proof.js';
import { computeLambda, readTrusteeId } from '../threshold.js';
import { ThresholdCeremony } from '../threshold_ceremony.js';
import {
  addPoints, concatForHashing, generateKeyPair, hashIntoPoint, hashIntoScalar, hexToPoint, hexToScalar,
  multiplyAndSumScalarsAndPoints, multiplyPoint, negatePoint, pointToHex, scalarToHex,
} from '../utils.js';
import {
  REFERENCE_CURVES, hashToPointWithAttempt, hexOf, pointText,
} from './reference.js';

const REPO_ROOT = fileURLToPath(new URL('../../..', import.meta.url));
const TOOL = process.env.KORVEL_CRYPTO_TOOL || `${REPO_ROOT}build/bin/korvel-crypto-tool`;

// Without the native side there is nothing to agree with: that is a failure, never a skip.
if (!existsSync(TOOL)) {
  throw new Error(`korvel-crypto-tool not found at ${TOOL}: build the C++ side first `
    + '(scripts/test.sh does) or name the binary in KORVEL_CRYPTO_TOOL');
}

function runTool(subcommand, request) {
  const run = spawnSync(TOOL, [subcommand], { input: JSON.stringify(request), encoding: 'utf8' });
  if (run.error) throw run.error;
  let answer;
  try {
    answer = JSON.parse(run.stdout);
  } catch {
    throw new Error(`${subcommand} ended with status ${run.status} and no JSON answer: ${run.stderr}`);
  }
  if (run.status !== 0) throw new Error(`${subcommand} failed (${run.status}): ${answer.error}`);
  return answer;
}

const MESSAGES = [
  '',
  'mixing proof',
  'a-b,c-0',
  '{\n  "c": "02ab",\n  "f": [\n    "00"\n  ]\n}',
  'café ✓ \u{1F5F3}',
];

const HASHED_TEXTS = ['', 'abc', 'abc-12', '-0', 'café ✓ \u{1F5F3}'];

// A text whose first hashing attempt names no point, found by the independent reference.
function textNeedingSecondTry(reference) {
  for (let i = 0; ; i++) {
    if (hashToPointWithAttempt(`second try ${i}`, reference).attempt > 0) return `second try ${i}`;
  }
}

// The smallest x below p that is no x-coordinate of the curve.
function xWithoutPoint(reference) {
  for (let x = 1n; ; x++) {
    try {
      reference.Point.fromHex(`02${hexOf(x, 2 * reference.width)}`);
    } catch {
      return x;
    }
  }
}

function accepts(read) {
  try {
    read();
    return true;
  } catch {
    return false;
  }
}

// One test file per curve calls this, so that the curves run in parallel.
export function describeAgreement(name) {
  describe(`kx_crypto and the native library agree on ${name}`, () => agreementCases(name));
}

function agreementCases(name) {
  const reference = REFERENCE_CURVES[name];
  const crypto = new KXCrypto(name);
  const { curve } = crypto;
  const digits = 2 * reference.width;
  const request = (fields) => ({ curve: name, ...fields });

  it('reads the key pairs that the native side makes, whose public point is the secret times G', () => {
    for (let i = 0; i < 4; i++) {
      const { secret, public: publicKey } = runTool('keygen', request({}));
      const x = hexToScalar(secret, curve);
      expect(scalarToHex(x, curve)).toBe(secret);
      expect(pointToHex(hexToPoint(publicKey, curve))).toBe(publicKey);
      expect(pointToHex(generateKeyPair(curve, x).publicKey)).toBe(publicKey);
    }
  });

  it('has the native reader give back every text the script side writes, "00" and zero included', () => {
    const pairs = Array.from({ length: 6 }, () => crypto.generateKeyPair());
    const oddAndEven = [curve.G, negatePoint(curve.G)].map(pointToHex);
    const points = ['00', ...oddAndEven, ...pairs.map((pair) => pair.publicKey)];
    const scalars = [
      '0'.repeat(digits),
      scalarToHex(curve.order.sub(1), curve),
      ...pairs.map((pair) => pair.privateKey),
    ];
    expect(oddAndEven.map((text) => text.slice(0, 2)).sort()).toEqual(['02', '03']);

    const answer = runTool('read-texts', request({ points, scalars }));
    expect(answer.points).toEqual(points.map((text) => ({ text })));
    expect(answer.scalars).toEqual(scalars.map((text) => ({ text })));
  });

  // The native reader takes any case and the uncompressed and compact point forms, which the
  // script side refuses; everything else that one side refuses, the other refuses too.
  it('refuses on both sides the texts that name no point or scalar', () => {
    const g = reference.G.toAffine();
    const gText = pointText(reference.G);
    const eitherRoot = [gText, pointText(reference.G.negate())];
    const pointCases = [
      { text: gText.toUpperCase(), native: gText, script: false },
      { text: reference.G.toHex(false), native: gText, script: false },
      { text: `05${hexOf(g.x, digits)}`, native: eitherRoot, script: false },
      { text: `02${hexOf(reference.p, digits)}`, native: false, script: false },
      { text: `03${hexOf(reference.p + 1n, digits)}`, native: false, script: false },
      { text: `02${hexOf(xWithoutPoint(reference), digits)}`, native: false, script: false },
      { text: '0000', native: false, script: false },
      { text: gText.slice(0, -2), native: false, script: false },
      { text: '', native: false, script: false },
    ];
    const scalarCases = [
      { text: hexOf(reference.n, digits), native: false, script: false },
      { text: hexOf(reference.n - 1n, digits).toUpperCase(), native: hexOf(reference.n - 1n, digits), script: false },
      { text: '0'.repeat(digits - 2), native: false, script: false },
    ];
    const answer = runTool('read-texts', request({
      points: pointCases.map((c) => c.text),
      scalars: scalarCases.map((c) => c.text),
    }));

    pointCases.forEach(({ text, native, script }, i) => {
      const read = answer.points[i];
      if (native === false) expect(read, text).toHaveProperty('error');
      else if (Array.isArray(native)) expect(native, text).toContain(read.text);
      else expect(read, text).toEqual({ text: native });
      expect(accepts(() => hexToPoint(text, curve)), text).toBe(script);
    });
    scalarCases.forEach(({ text, native, script }, i) => {
      const read = answer.scalars[i];
      if (native === false) expect(read, text).toHaveProperty('error');
      else expect(read, text).toEqual({ text: native });
      expect(accepts(() => hexToScalar(text, curve)), text).toBe(script);
    });
    expect(answer.points[3].error).toBe('Failed to decode to valid point on the curve');
    expect(() => hexToPoint(pointCases[3].text, curve)).toThrow(new Error('not on the curve!'));
  });

  it('hashes the same joined texts into the same scalars', () => {
    const lists = [[], [''], ['abc'], ['3f', 'a0', '7'], ['x-y', 'é'], [pointToHex(curve.G), ...MESSAGES]];
    for (const texts of lists) {
      const { scalar } = runTool('hash-to-scalar', request({ texts }));
      expect(scalar, JSON.stringify(texts)).toBe(scalarToHex(hashIntoScalar(concatForHashing(texts), curve), curve));
    }
  });

  it('hashes the same texts into the same points, also where the first try names no point', () => {
    const retry = textNeedingSecondTry(reference);
    for (const text of [...HASHED_TEXTS, retry]) {
      const { point } = runTool('hash-to-point', request({ text }));
      expect(point, text).toBe(pointToHex(hashIntoPoint(text, curve)));
    }
  });

  it('derives the same commitment generators', () => {
    const { points } = runTool('generators', request({ count: 12 }));
    const scriptSide = Array.from({ length: 12 }, (_, i) => pedersenScheme.baseGenerator(i, '', curve));
    expect(points).toEqual(scriptSide.map(pointToHex));
  });

  it('verifies native signatures on the script side, and refuses them altered', () => {
    const keys = runTool('keygen', request({}));
    const stranger = crypto.generateKeyPair().publicKey;
    for (const message of MESSAGES) {
      const { signature } = runTool('sign', request({ key: keys.secret, message }));
      const [e, s] = signature.split(',');
      const bumped = scalarToHex(hexToScalar(s, curve).add(1).mod(curve.order), curve);
      expect(crypto.isValidSignature(signature, message, keys.public), message).toBe(true);
      expect(crypto.isValidSignature(signature, `${message} `, keys.public), message).toBe(false);
      expect(crypto.isValidSignature(signature, message, stranger), message).toBe(false);
      expect(crypto.isValidSignature(`${e},${bumped}`, message, keys.public), message).toBe(false);
    }
  });

  it('verifies script signatures on the native side, and refuses them altered', () => {
    const keys = crypto.generateKeyPair();
    const stranger = crypto.generateKeyPair().publicKey;
    const verify = (fields) => runTool('verify-signature', request(fields)).valid;
    for (const message of MESSAGES) {
      const signature = crypto.sign(message, keys.privateKey);
      const [e, s] = signature.split(',');
      expect(verify({ public: keys.publicKey, message, signature }), message).toBe(true);
      expect(verify({ public: keys.publicKey, message: `${message} `, signature }), message).toBe(false);
      expect(verify({ public: stranger, message, signature }), message).toBe(false);
      expect(verify({ public: keys.publicKey, message, signature: `${s},${e}` }), message).toBe(false);
    }
    // A zero key has the identity as its public point: both sides read it as "00".
    const zeroKeySignature = crypto.sign('m', '0'.repeat(digits));
    expect(verify({ public: '00', message: 'm', signature: zeroKeySignature })).toBe(true);
    expect(() => verify({ public: keys.publicKey, message: 'm', signature: 'e,s' }))
      .toThrow(/Failed to parse signature/);
  });

  // The facade checks no decryption proof (it has no verifier of the batched transcript), so
  // kx_crypto's own discrete-logarithm scheme checks the native proofs here.
  it('decrypts natively a board encrypted here with the shares of a ceremony made here', { timeout: 120_000 }, async () => {
    const trustees = await Promise.all(Array.from({ length: 3 }, async () => {
      const facade = new KXCrypto(name);
      const keys = facade.generateKeyPair();
      const pairs = await ThresholdCeremony.generatePolynomial(facade, 2);
      return { facade, uuid: randomUUID(), keys, pairs };
    }));
    const credentials = trustees.map(({ uuid, keys, pairs }) => ({
      uuid,
      publicKey: keys.publicKey,
      coefficients: pairs.map((pair) => ({ degree: pair.degree, coefficient: pair.public })),
    }));
    const sent = (await Promise.all(trustees.map(({ facade, uuid, keys, pairs }) =>
      ThresholdCeremony.generatePartialSecrets(facade, uuid, pairs, keys.privateKey, credentials)))).flat();
    for (const trustee of trustees) {
      const { facade, uuid, keys, pairs } = trustee;
      const received = await ThresholdCeremony.decryptPartialSecrets(
        facade, keys.privateKey, sent.filter((entry) => entry.toTrusteeUUID === uuid));
      await ThresholdCeremony.validatePartialSecrets(facade, received, credentials, uuid, pairs);
      trustee.share = facade.computeDecryptionKeyShare(received.map((entry) => entry.partialSecret));
      trustee.id = readTrusteeId(ThresholdCeremony.uuidToHex(uuid), curve);
      trustee.publicShare = multiplyPoint(hexToScalar(trustee.share, curve), curve.G);
    }
    const electionKey = crypto.aggregatePublicKeys(credentials.map((credential) => credential.publicKey));

    const encoder = new Encoder(curve);
    const vote = [...randomBytes(2 * encoder.pointEncodingByteSize + 3)];
    const padded = [...vote, ...new Array(encoder.pointEncodingByteSize - 3).fill(0)];
    const board = [
      crypto.encryptVote(vote, electionKey).cryptograms,
      crypto.encryptTransparentVote(vote, electionKey).cryptograms,
    ];
    expect(board[1].every((text) => text.startsWith('00,'))).toBe(true);
    const cryptograms = board.flat().map((text) => text.split(',').map((point) => hexToPoint(point, curve)));
    const generators = cryptograms.map(([r]) => r);

    for (const trustee of trustees) {
      const answer = runTool('decrypt', request({ key: trustee.share, board: JSON.stringify(board) }));
      trustee.decryptions = JSON.parse(answer.decryptions).flat().map((text) => hexToPoint(text, curve));
      const proof = proofText.fromString(answer.proof, curve);
      const proves = (publicShare) =>
        discreteLogarithmScheme.isValid(proof, '', generators, trustee.decryptions, publicShare, curve);
      expect(proves(trustee.publicShare)).toBe(true);
      expect(proves(trustees.find((other) => other !== trustee).publicShare)).toBe(false);
    }

    for (let i = 0; i < trustees.length; i++) {
      for (let j = i + 1; j < trustees.length; j++) {
        const pair = [trustees[i], trustees[j]];
        const lambdas = pair.map((trustee, k) => computeLambda(trustee.id, [pair[1 - k].id], curve));
        const messages = cryptograms.map(([, c], index) => addPoints([
          c,
          negatePoint(multiplyAndSumScalarsAndPoints(lambdas, pair.map((trustee) => trustee.decryptions[index]))),
        ]));
        const rows = [messages.slice(0, board[0].length), messages.slice(board[0].length)];
        expect(rows.map((row) => encoder.pointsToBytes(row)), `trustees ${i} and ${j}`).toEqual([padded, padded]);
      }
    }
  });
}
