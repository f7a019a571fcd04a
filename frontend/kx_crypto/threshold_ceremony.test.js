import { randomUUID } from 'node:crypto';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { KXCrypto } from './kx_crypto.js';
import sjcl from './sjcl.js';
import { computeLambda } from './threshold.js';
import { ThresholdCeremony } from './threshold_ceremony.js';
import {
  CURVE_NAMES, REFERENCE_CURVES, ReferenceTrustee, hexOf, lagrangeAtZero, mod, multiply, parsePoint,
  pointText, scalarText, trusteeIdOf,
} from './test_support/reference.js';

const ceremony = ThresholdCeremony;

const credentialOf = (uuid, keys, pairs) => ({
  uuid,
  publicKey: keys.publicKey,
  coefficients: pairs.map((pair) => ({ degree: pair.degree, coefficient: pair.public })),
});

// Trustee A computes with kx_crypto; trustees B and C are the independent reference.
async function keyCeremony(name, threshold = 2) {
  const reference = REFERENCE_CURVES[name];
  const crypto = new KXCrypto(name);
  const uuid = randomUUID();
  const keys = crypto.generateKeyPair();
  const pairs = await ceremony.generatePolynomial(crypto, threshold);
  const others = [new ReferenceTrustee(randomUUID(), threshold, reference), new ReferenceTrustee(randomUUID(), threshold, reference)];
  const own = credentialOf(uuid, keys, pairs);
  const credentials = [others[0].credential, own, others[1].credential];
  const toOwn = others.map((other) => other.partialSecretsFor(credentials).find((entry) => entry.toTrusteeUUID === uuid));
  return { reference, crypto, uuid, keys, pairs, others, own, credentials, toOwn };
}

async function receivedByOwn(fixture) {
  const { crypto, uuid, keys, pairs, credentials, toOwn } = fixture;
  const fromOwn = (await ceremony.generatePartialSecrets(crypto, uuid, pairs, keys.privateKey, credentials))
    .find((entry) => entry.toTrusteeUUID === uuid);
  return ceremony.decryptPartialSecrets(crypto, keys.privateKey, [toOwn[0], fromOwn, toOwn[1]]);
}

function validate(fixture, decrypted, credentials = fixture.credentials, pairs = fixture.pairs) {
  return ceremony.validatePartialSecrets(fixture.crypto, decrypted, credentials, fixture.uuid, pairs);
}

describe.each(CURVE_NAMES)('a key ceremony of three trustees with threshold 2 on %s', async (name) => {
  const fixture = await keyCeremony(name);
  const { reference, crypto, uuid, keys, pairs, others, own, credentials } = fixture;

  it('makes a polynomial of one coefficient pair whose public half is its secret times G', () => {
    expect(pairs).toHaveLength(1);
    expect(pairs[0].degree).toBe(1);
    expect(pairs[0].public).toBe(pointText(multiply(reference.G, BigInt(`0x${pairs[0].secret}`), reference)));
  });

  it('sends each listed trustee an encrypted share that the trustee decrypts and verifies independently', async () => {
    const partialSecrets = await ceremony.generatePartialSecrets(crypto, uuid, pairs, keys.privateKey, credentials);
    expect(partialSecrets.map((entry) => [entry.fromTrusteeUUID, entry.toTrusteeUUID]))
      .toEqual(credentials.map((credential) => [uuid, credential.uuid]));
    for (const other of others) {
      other.receive(partialSecrets.find((entry) => entry.toTrusteeUUID === other.uuid), own);
    }
  });

  it('validates the shares received, and every pair of shares recombines to the election key', async () => {
    const decrypted = await receivedByOwn(fixture);
    await expect(validate(fixture, decrypted)).resolves.toBeUndefined();
    const ownShare = BigInt(`0x${crypto.computeDecryptionKeyShare(decrypted.map((entry) => entry.partialSecret))}`);

    for (const other of others) {
      for (const sender of [others[0], others[1]]) {
        if (sender !== other) other.receive(sender.partialSecretsFor([other.credential])[0], sender.credential);
      }
      other.receive(other.partialSecretsFor([other.credential])[0], other.credential);
    }
    const electionKey = credentials.reduce((sum, c) => sum.add(parsePoint(c.publicKey, reference)), reference.ZERO);
    expect(crypto.aggregatePublicKeys(credentials.map((credential) => credential.publicKey))).toBe(pointText(electionKey));
    expect(await ceremony.combinePublicKeys(crypto, credentials.map((credential) => credential.publicKey))).toBe(pointText(electionKey));

    const shares = [[uuid, ownShare], ...others.map((other) => [other.uuid, other.secretShare])];
    for (let i = 0; i < shares.length; i++) {
      for (let j = i + 1; j < shares.length; j++) {
        const [idI, idJ] = [trusteeIdOf(shares[i][0]), trusteeIdOf(shares[j][0])];
        const secret = mod(
          lagrangeAtZero(idI, [idJ], reference) * shares[i][1] + lagrangeAtZero(idJ, [idI], reference) * shares[j][1],
          reference.n,
        );
        expect(pointText(multiply(reference.G, secret, reference))).toBe(pointText(electionKey));
        const lambda = computeLambda(new sjcl.bn(idI.toString(16)), [new sjcl.bn(idJ.toString(16))], crypto.curve);
        expect(BigInt(lambda.toString())).toBe(lagrangeAtZero(idI, [idJ], reference));
      }
    }
  });

  it('fails to decrypt a share encrypted to another trustee', async () => {
    const toOther = others[1].partialSecretsFor([others[0].credential])[0];
    await expect(ceremony.decryptPartialSecrets(crypto, keys.privateKey, [toOther])).rejects.toThrow(/^gcm: tag doesn't match$/);
  });

  it('refuses a share one more than the right one', async () => {
    const decrypted = await receivedByOwn(fixture);
    const share = BigInt(`0x${decrypted[0].partialSecret}`);
    decrypted[0] = { ...decrypted[0], partialSecret: scalarText(mod(share + 1n, reference.n), reference) };
    await expect(validate(fixture, decrypted)).rejects.toThrow(`Invalid partial secret from trustee with uuid: ${others[0].uuid}`);
  });

  it.each([
    ['the nil uuid', () => '00000000-0000-0000-0000-000000000000'],
    ['a uuid that is not hexadecimal', () => 'trustee-b'],
    ['a uuid that is partly hexadecimal', () => 'abc-xyz'],
    ['an empty uuid', () => '--'],
    ['a uuid whose number is n', () => hexOf(reference.n, 2 * reference.width)],
    ['a uuid naming the same number as another', () => credentials[0].uuid.toUpperCase()],
    ['a uuid naming the own number', () => `0${uuid}`],
  ])('refuses a credential with %s', async (_, makeUuid) => {
    const bad = makeUuid();
    const listed = [credentials[0], credentials[1], { ...credentials[2], uuid: bad }];
    const error = `invalid trustee id: ${bad}`;
    await expect(ceremony.generatePartialSecrets(crypto, uuid, pairs, keys.privateKey, listed)).rejects.toThrow(error);
    await expect(validate(fixture, await receivedByOwn(fixture), listed)).rejects.toThrow(error);
  });
});

describe('the checks of a validation', async () => {
  const fixture = await keyCeremony('secp256k1');
  const { crypto, uuid, others, credentials } = fixture;
  const decrypted = await receivedByOwn(fixture);
  const withCoefficients = (coefficients) => [{ ...credentials[0], coefficients }, credentials[1], credentials[2]];

  it.each([
    ['no shares at all', [], credentials, 'There are no partial secrets to validate'],
    ['a share from a trustee not listed', decrypted, credentials.slice(1), `Information missing for trustee with uuid: ${others[0].uuid}`],
    ['no share from one listed trustee', decrypted.slice(0, 2), credentials, `Missing partial secret from trustee with uuid: ${others[1].uuid}`],
    ['two shares from one trustee', [...decrypted, decrypted[0]], credentials, `More than one partial secret from trustee with uuid: ${others[0].uuid}`],
    ['a share addressed to another trustee', [{ ...decrypted[0], toTrusteeUUID: others[1].uuid }, ...decrypted.slice(1)], credentials,
      `Partial secret from trustee with uuid: ${others[0].uuid} is addressed to ${others[1].uuid}`],
    ['a sender with more coefficients than the own polynomial', decrypted,
      withCoefficients([...credentials[0].coefficients, { degree: 2, coefficient: credentials[0].publicKey }]),
      `Unexpected coefficient degrees from trustee with uuid: ${others[0].uuid}`],
    ['a sender whose coefficient has degree 2 in place of 1', decrypted,
      withCoefficients([{ ...credentials[0].coefficients[0], degree: 2 }]),
      `Unexpected coefficient degrees from trustee with uuid: ${others[0].uuid}`],
    ['a sender without a coefficient list', decrypted, withCoefficients(undefined),
      `Unexpected coefficient degrees from trustee with uuid: ${others[0].uuid}`],
  ])('refuses %s', async (_, shares, listed, message) => {
    await expect(validate(fixture, shares, listed)).rejects.toThrow(message);
  });

  it('needs the own coefficient pairs to know the degrees to expect', async () => {
    await expect(ceremony.validatePartialSecrets(crypto, decrypted, credentials, uuid))
      .rejects.toThrow('own coefficient pairs must be a list');
  });

  it('refuses an own uuid that names no trustee id', async () => {
    await expect(ceremony.validatePartialSecrets(crypto, decrypted, credentials, 'own', fixture.pairs))
      .rejects.toThrow('invalid trustee id: own');
  });

  it('refuses a uuid that is not a text with an Error', async () => {
    const listed = [{ ...credentials[0], uuid: 5 }, credentials[1]];
    await expect(ceremony.generatePartialSecrets(crypto, uuid, fixture.pairs, fixture.keys.privateKey, listed))
      .rejects.toThrow(new Error('trustee uuid must be a text'));
    expect(() => ceremony.uuidToHex(undefined)).toThrow(new Error('trustee uuid must be a text'));
  });
});

describe('polynomials and shares of higher thresholds', () => {
  it('validates coefficients that arrive as degrees 2 then 1, and sorts the own list before use', async () => {
    const fixture = await keyCeremony('secp256r1', 3);
    const { crypto, uuid, keys, pairs, others, own, credentials } = fixture;
    expect(pairs.map((pair) => pair.degree)).toEqual([1, 2]);
    const reversed = [pairs[1], pairs[0]];
    const [toOther] = await ceremony.generatePartialSecrets(crypto, uuid, reversed, keys.privateKey, [others[0].credential]);
    others[0].receive(toOther, own);
    const listed = credentials.map((credential) => ({ ...credential, coefficients: [...credential.coefficients].reverse() }));
    await expect(validate(fixture, await receivedByOwn(fixture), listed, reversed)).resolves.toBeUndefined();
  });

  it('gives the id 1 the sum of the private key and all coefficients', async () => {
    const crypto = new KXCrypto('secp384r1');
    const reference = REFERENCE_CURVES.secp384r1;
    const keys = crypto.generateKeyPair();
    const pairs = await ceremony.generatePolynomial(crypto, 3);
    const share = crypto.computePartialDecryptionKeyShare('00000000000000000000000000000001', keys.privateKey, pairs.map((pair) => pair.secret));
    const expected = [keys.privateKey, ...pairs.map((pair) => pair.secret)].reduce((sum, text) => sum + BigInt(`0x${text}`), 0n);
    expect(share).toBe(scalarText(mod(expected, reference.n), reference));
  });

  it('makes no coefficients for threshold 1, when every share is the private key', async () => {
    const crypto = new KXCrypto('secp521r1');
    const keys = crypto.generateKeyPair();
    expect(await ceremony.generatePolynomial(crypto, 1)).toEqual([]);
    const share = crypto.computePartialDecryptionKeyShare(randomUUID().replaceAll('-', ''), keys.privateKey, []);
    expect(share).toBe(keys.privateKey);
    expect(crypto.isValidPartialDecryptionKeyShare(share, 'abc', keys.publicKey, [])).toBe(true);
    expect(await ceremony.checkPartialSecretShare(crypto, share, 'abc', keys.publicKey, [])).toBe(true);
  });

  it.each([0, -1])('refuses threshold %i with the bare text', async (threshold) => {
    await expect(ceremony.generatePolynomial(new KXCrypto('secp256k1'), threshold)).rejects.toBe('Threshold must be greater than zero');
  });

  it.each([2.5, '2', Number.NaN])('refuses the threshold %j, which is no integer', async (threshold) => {
    await expect(ceremony.generatePolynomial(new KXCrypto('secp256k1'), threshold)).rejects.toThrow(new Error('Threshold must be an integer'));
  });
});

describe('the facade', () => {
  it.each(CURVE_NAMES)('is made for %s', (name) => {
    expect(new KXCrypto(name).curve.scalarHexSize).toBe(2 * REFERENCE_CURVES[name].width);
  });

  it.each(['P-256', 'SECP256K1', 'secp256k1 ', 'hasOwnProperty', undefined])('refuses the curve name %j', (name) => {
    expect(() => new KXCrypto(name))
      .toThrow(new Error('input must be one of the followings: secp256k1, secp256r1, secp384r1, secp521r1'));
  });

  it.each(['', 'xyz', '12xyz', '0', 'fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141'])(
    'refuses the trustee id %j when computing or checking a share',
    async (id) => {
      const crypto = new KXCrypto('secp256k1');
      const keys = crypto.generateKeyPair();
      expect(() => crypto.computePartialDecryptionKeyShare(id, keys.privateKey, [])).toThrow(`invalid trustee id: ${id}`);
      expect(() => crypto.isValidPartialDecryptionKeyShare(keys.privateKey, id, keys.publicKey, [])).toThrow(`invalid trustee id: ${id}`);
      await expect(ceremony.checkPartialSecretShare(crypto, keys.privateKey, id, keys.publicKey, [])).rejects.toThrow(`invalid trustee id: ${id}`);
    },
  );

  // A caller that writes `if (!crypto.isValidPartialDecryptionKeyShare(...))` must be right.
  it('answers a share check at once with true or false, and throws on a share text it cannot read', async () => {
    const reference = REFERENCE_CURVES.secp256r1;
    const crypto = new KXCrypto('secp256r1');
    const sender = new ReferenceTrustee(randomUUID(), 4, reference);
    const receiver = randomUUID();
    const coefficients = sender.credential.coefficients.map((entry) => entry.coefficient);
    const right = scalarText(sender.shareFor(receiver), reference);
    const wrong = scalarText(mod(sender.shareFor(receiver) + 1n, reference.n), reference);
    const check = (share) => crypto.isValidPartialDecryptionKeyShare(share, ceremony.uuidToHex(receiver), sender.publicKey, coefficients);
    expect([check(right), check(wrong)]).toEqual([true, false]);
    expect(() => check('not a scalar')).toThrow();
    const inTurns = (share) => ceremony.checkPartialSecretShare(crypto, share, ceremony.uuidToHex(receiver), sender.publicKey, coefficients);
    expect([await inTurns(right), await inTurns(wrong)]).toEqual([true, false]);
    await expect(inTurns('not a scalar')).rejects.toThrow();
  });

  it('sums no shares to zero and one share to itself; aggregates one key to itself', () => {
    const crypto = new KXCrypto('secp256k1');
    const keys = crypto.generateKeyPair();
    expect(crypto.computeDecryptionKeyShare([])).toBe('0'.repeat(64));
    expect(crypto.computeDecryptionKeyShare([keys.privateKey])).toBe(keys.privateKey);
    expect(crypto.aggregatePublicKeys([keys.publicKey])).toBe(keys.publicKey);
    expect(() => crypto.aggregatePublicKeys([])).toThrow(new Error('array must not be empty'));
  });
});

describe('the page during long computations', () => {
  const reference = REFERENCE_CURVES.secp256k1;

  // What `start()` resolved with, and how many timer turns the page had until then.
  async function withTurnsOfThePage(start) {
    let turns = 0;
    const timer = setInterval(() => {
      turns += 1;
    }, 0);
    try {
      return { value: await start(), turns };
    } finally {
      clearInterval(timer);
    }
  }

  it.each([
    ['within the check of one share against 40 coefficients', () => {
      const crypto = new KXCrypto('secp256k1');
      const sender = new ReferenceTrustee(randomUUID(), 41, reference);
      const receiver = randomUUID();
      return ceremony.checkPartialSecretShare(
        crypto, scalarText(sender.shareFor(receiver), reference), ceremony.uuidToHex(receiver), sender.publicKey,
        sender.credential.coefficients.map((entry) => entry.coefficient),
      );
    }, true],
    ['between the partial secrets for 20 trustees', async () => {
      const crypto = new KXCrypto('secp256k1');
      const keys = crypto.generateKeyPair();
      const listed = Array.from({ length: 20 }, () => new ReferenceTrustee(randomUUID(), 2, reference).credential);
      return (await ceremony.generatePartialSecrets(crypto, listed[0].uuid, [], keys.privateKey, listed)).length;
    }, 20],
  ])('has its turns %s', async (_, start, expected) => {
    const { value, turns } = await withTurnsOfThePage(start);
    expect(value).toBe(expected);
    // More than the one turn a computation may give at its start.
    expect(turns).toBeGreaterThan(2);
  });
});

// The computations of a key ceremony as a trustee session sees them: while the window is
// minimised the page's timers run once a second, a session that ends must stop them, and the
// view shows how far they are.
describe('a computation over many entries', () => {
  const reference = REFERENCE_CURVES.secp256k1;
  const listed = Array.from({ length: 12 }, () => new ReferenceTrustee(randomUUID(), 2, reference).credential);

  // A facade whose key pairs each take a while, so that the turns between them are due.
  function slowCrypto(name, msPerPair = 8) {
    const crypto = new KXCrypto(name);
    const made = { pairs: 0 };
    const generateKeyPair = crypto.generateKeyPair.bind(crypto);
    crypto.generateKeyPair = () => {
      made.pairs += 1;
      const until = performance.now() + msPerPair;
      while (performance.now() < until);
      return generateKeyPair();
    };
    return { crypto, made };
  }

  afterEach(() => {
    vi.useRealTimers();
  });

  // Timers held as a minimised window holds them: a turn that waited for one would never come.
  it('has its turns without the timers of the page', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval'] });
    const { crypto, made } = slowCrypto('secp256k1');
    const turns = { count: 0 };
    const countTurns = () => {
      turns.count += 1;
      if (made.pairs < 40) setImmediate(countTurns);
    };
    setImmediate(countTurns);
    const pairs = await ceremony.generatePolynomial(crypto, 41);
    expect(pairs).toHaveLength(40);
    expect(turns.count).toBeGreaterThan(2);
  });

  // A page has no setImmediate: its turns are messages of its own, and no timer either.
  it('has its turns without any timer where there is no setImmediate', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'setImmediate'] });
    const held = globalThis.setImmediate;
    delete globalThis.setImmediate;
    try {
      const { crypto, made } = slowCrypto('secp256k1');
      const pairs = await ceremony.generatePolynomial(crypto, 21);
      expect(pairs).toHaveLength(20);
      expect(made.pairs).toBe(20);
    } finally {
      globalThis.setImmediate = held;
    }
  });

  it.each([
    ['the polynomial', ({ crypto }, options) => ceremony.generatePolynomial(crypto, 301, options)],
    ['the partial secrets', ({ crypto, keys }, options) => ceremony.generatePartialSecrets(crypto, listed[0].uuid, [], keys.privateKey, listed, options)],
  ])('stops %s at the next turn once its signal is aborted', async (_, start) => {
    const { crypto, made } = slowCrypto('secp256k1');
    const keys = new KXCrypto('secp256k1').generateKeyPair();
    const encrypted = { count: 0 };
    const encryptText = crypto.encryptText.bind(crypto);
    crypto.encryptText = (...args) => {
      encrypted.count += 1;
      const until = performance.now() + 8;
      while (performance.now() < until);
      return encryptText(...args);
    };
    const controller = new AbortController();
    let done = 0;
    const running = start({ crypto, keys }, { signal: controller.signal, onProgress: (count) => { done = count; } });
    await vi.waitUntil(() => done >= 5, { interval: 1, timeout: 30_000 });
    controller.abort();
    const atAbort = made.pairs + encrypted.count;
    await expect(running).rejects.toMatchObject({ name: 'AbortError' });
    expect(made.pairs + encrypted.count - atAbort).toBeLessThanOrEqual(1);
  });

  // The abort comes from within the check, as the coefficient texts are taken, so that what it
  // does after the abort is counted rather than timed.
  it.each([
    ['while it reads the coefficients', 10],
    ['once it has read them, before the sums', null],
  ])('stops within the check of one share once its signal is aborted %s', async (_, abortAt) => {
    const crypto = new KXCrypto('secp521r1');
    const sender = new ReferenceTrustee(randomUUID(), 60, REFERENCE_CURVES.secp521r1);
    const receiver = randomUUID();
    const texts = sender.credential.coefficients.map((entry) => entry.coefficient);
    const controller = new AbortController();
    const afterAbort = { texts: 0, multiplications: 0 };
    const coefficients = {
      * [Symbol.iterator]() {
        for (const [index, text] of texts.entries()) {
          if (index === abortAt) controller.abort();
          if (controller.signal.aborted) afterAbort.texts += 1;
          yield text;
        }
        if (abortAt === null) controller.abort();
      },
    };
    const { mult } = sjcl.ecc.point.prototype;
    sjcl.ecc.point.prototype.mult = function counted(...args) {
      if (controller.signal.aborted) afterAbort.multiplications += 1;
      return mult.apply(this, args);
    };
    try {
      const check = ceremony.checkPartialSecretShare(
        crypto, scalarText(sender.shareFor(receiver), REFERENCE_CURVES.secp521r1), ceremony.uuidToHex(receiver),
        sender.publicKey, coefficients, { signal: controller.signal },
      );
      await expect(check).rejects.toMatchObject({ name: 'AbortError' });
    } finally {
      sjcl.ecc.point.prototype.mult = mult;
    }
    // One entry at most, however many coefficients are left.
    expect(afterAbort.texts).toBeLessThanOrEqual(1);
    expect(afterAbort.multiplications).toBeLessThanOrEqual(1);
  });

  it('tells how far it is: none done at its start, then each entry', async () => {
    const crypto = new KXCrypto('secp256k1');
    const keys = crypto.generateKeyPair();
    const seen = [];
    const onProgress = (done, total) => seen.push([done, total]);
    await ceremony.generatePolynomial(crypto, 4, { onProgress });
    await ceremony.generatePartialSecrets(crypto, listed[0].uuid, [], keys.privateKey, listed.slice(0, 2), { onProgress });
    expect(seen).toEqual([[0, 3], [1, 3], [2, 3], [3, 3], [0, 2], [1, 2], [2, 2]]);
  });
});

// The validation as a trustee runs it: the senders checked, the shares decrypted and checked,
// and the trustee's share and the election key summed.
describe('the check and combine of the shares received', async () => {
  const fixture = await keyCeremony('secp256k1');
  const { reference, crypto, uuid, keys, pairs, others, credentials, toOwn } = fixture;
  const fromOwn = (await ceremony.generatePartialSecrets(crypto, uuid, pairs, keys.privateKey, credentials))
    .find((entry) => entry.toTrusteeUUID === uuid);
  const received = [toOwn[0], fromOwn, toOwn[1]];
  const own = { uuid, privateKey: keys.privateKey, coefficientPairs: pairs, credentials };

  // Counts the calls of one of the facade's methods on a copy of it, and calls `onCall` after each.
  function counted(method, onCall = () => {}) {
    const copy = Object.create(crypto);
    const calls = { count: 0 };
    copy[method] = (...args) => {
      calls.count += 1;
      const result = crypto[method](...args);
      onCall(calls.count);
      return result;
    };
    return { copy, calls };
  }

  it('gives the sum of the shares sent to this trustee and the sum of the listed keys', async () => {
    const id = trusteeIdOf(uuid);
    const ownShare = mod(BigInt(`0x${keys.privateKey}`) + BigInt(`0x${pairs[0].secret}`) * id, reference.n);
    const share = others.reduce((sum, other) => mod(sum + other.shareFor(uuid), reference.n), ownShare);
    const electionKey = credentials.reduce((sum, c) => sum.add(parsePoint(c.publicKey, reference)), reference.ZERO);
    expect(await ceremony.checkAndCombine(crypto, received, own)).toEqual({
      valid: true, share: scalarText(share, reference), electionKey: pointText(electionKey),
    });
  });

  it('tells how far it is: half a share for its decryption and half for its check, and the last whole only once it is checked', async () => {
    const seen = [];
    await ceremony.checkAndCombine(crypto, received, own, { onProgress: (done, total) => seen.push([done, total]) });
    // The three decryptions, then the three checks; each reports none done at its start.
    expect(seen).toEqual([0, 0, 1, 1, 1, 2, 2, 3].map((done) => [done, 3]));
  });

  const unlisted = new ReferenceTrustee(randomUUID(), 2, reference);
  it.each([
    ['a sender not listed, before any decryption', () => [...received, ...unlisted.partialSecretsFor([fixture.own])], own,
      `Information missing for trustee with uuid: ${unlisted.uuid}`, 0],
    ['a threshold above the trustees listed, before any decryption', () => received, { ...own, credentials: credentials.slice(0, 1) },
      'The threshold 2 exceeds the 1 trustees listed', 0],
    ['more shares than a ceremony may have, before any decryption', () => Array.from({ length: 1001 }, () => fromOwn), own,
      'The partial secrets must not exceed 1000', 0],
    ['a share one more than the right one', () => [received[0], {
      ...fromOwn,
      cryptogram: crypto.encryptText(scalarText(mod(BigInt(`0x${crypto.decryptText(fromOwn.cryptogram, keys.privateKey)}`) + 1n, reference.n), reference), keys.publicKey),
    }, received[2]], own, `Invalid partial secret from trustee with uuid: ${uuid}`, 3],
    ['a share encrypted to another trustee', () => [others[1].partialSecretsFor([others[0].credential])[0], fromOwn, toOwn[0]]
      .map((entry, index) => ({ ...entry, fromTrusteeUUID: credentials[index].uuid, toTrusteeUUID: uuid })), own,
    "gcm: tag doesn't match", 1],
  ])('does not check out with %s, and says why', async (_, shares, holder, reason, decryptions) => {
    const { copy, calls } = counted('decryptText');
    const checked = await ceremony.checkAndCombine(copy, shares(), holder);
    expect(checked).toEqual({ valid: false, reason: expect.any(Error) });
    expect(checked.reason.message).toBe(reason);
    expect(calls.count).toBe(decryptions);
  });

  it.each([
    ['while it decrypts', 'decryptText'],
    ['as it sums the shares, before the election key', 'computeDecryptionKeyShare'],
  ])('rejects, and stops at its next turn, once its signal is aborted %s', async (_, method) => {
    const controller = new AbortController();
    const { copy, calls } = counted(method, () => controller.abort());
    await expect(ceremony.checkAndCombine(copy, received, own, { signal: controller.signal })).rejects.toMatchObject({ name: 'AbortError' });
    expect(calls.count).toBe(1);
  });

  it('stops summing keys at the next group of them once its signal is aborted', async () => {
    const controller = new AbortController();
    const { copy, calls } = counted('aggregatePublicKeys', () => controller.abort());
    const manyKeys = Array.from({ length: 100 }, (_, index) => credentials[index % 3].publicKey);
    await expect(ceremony.combinePublicKeys(copy, manyKeys, { signal: controller.signal })).rejects.toMatchObject({ name: 'AbortError' });
    expect(calls.count).toBe(1);
  });
});
