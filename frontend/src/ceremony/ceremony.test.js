// @vitest-environment jsdom
import { createPinia, setActivePinia } from 'pinia';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  REFERENCE_CURVES, ReferenceTrustee, decryptText, encryptText, lagrangeAtZero, multiply, parsePoint, pointText,
  randomScalar, scalarText, schnorrSign, trusteeIdOf,
} from '../../kx_crypto/test_support/reference.js';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { actionsUpToMarker } from '../channels/testing/actions_up_to_marker.js';
import { startCableTestOrchestrator } from '../channels/testing/node_cable.js';
import { reconnectWithKeyFile } from '../flows/reconnection.js';
import { registerWithInvitation } from '../flows/registration.js';
import { i18n } from '../services/locale.js';
import { useConnectionStore } from '../stores/connection.js';
import { useErrorStore } from '../stores/error.js';
import { useUserStore } from '../stores/user.js';
import {
  randomDelayMs, startGeneratePartialSecrets, startGeneratePolynomial, startValidatePartialSecrets,
} from './index.js';
import { holdCeremonyPauses } from './testing/holds.js';

const curve = REFERENCE_CURVES.secp256k1;
const WRITE = 'plugin:fs|write_text_file';
const until = (check) => vi.waitFor(check, { timeout: 20000, interval: 20 });
const OWN_UUID = '1b4e28ba-2fa1-41d2-883f-0016d3cca427';
const OTHER_UUIDS = ['6fa459ea-ee8a-4ca4-894e-db77e160355e', '9c858901-8a57-4791-81fe-4c455b099bc9'];

const toWire = (entries) => entries.map(({ fromTrusteeUUID, toTrusteeUUID, cryptogram }) => ({
  fromTrusteeId: fromTrusteeUUID, toTrusteeId: toTrusteeUUID, cryptogram,
}));
const credentialOnWire = ({ uuid, publicKey, coefficients }) => ({ id: uuid, publicKey, coefficients });

it.each([[0, 1000], [0.5, 3000], [0.99999999, 4999]])('a random value of %d pauses %d ms', (random, ms) => {
  expect(randomDelayMs(random)).toBe(ms);
});

describe('the key ceremony of three trustees, two of them independent code', { timeout: 60000 }, () => {
  let orchestrator;
  let trustee;
  let native;
  let user;
  let others;

  const logged = (level) => native.callsOf('plugin:log|log').filter((args) => args.level === level).map((args) => args.message);
  const send = (message) => orchestrator.transmit('TrusteeChannel', trustee.cableToken, message);

  // The answers received so far, up to a marker sent last on the same socket.
  const answersSoFar = () => actionsUpToMarker(
    orchestrator,
    () => useConnectionStore().subscription.confirmStartMixing('marker'),
    { id: 'marker', action: 'confirm_start_mixing' },
  );

  async function nextAnswer(action) {
    const found = await vi.waitFor(async () => {
      const match = (await orchestrator.actions()).map((entry) => entry.data).find((data) => data.action === action);
      expect(match).toBeDefined();
      return match;
    }, { timeout: 20000, interval: 20 });
    await orchestrator.clearLog();
    return found;
  }

  // Polynomial and partial secrets; resolves with the credentials of all three and the
  // partial secrets this trustee sent.
  async function throughPartialSecrets(threshold = 2) {
    send({ type: 'generate_polynomial', threshold });
    const coefficients = await nextAnswer('submit_coefficients');
    others = OTHER_UUIDS.map((uuid) => new ReferenceTrustee(uuid, threshold, curve));
    const credentials = [
      { uuid: OWN_UUID, publicKey: user.publicKey, coefficients: coefficients.publicCoefficients },
      ...others.map((other) => other.credential),
    ];
    send({ type: 'generate_partial_secrets', trusteeCredentials: credentials.map(credentialOnWire) });
    const { partialSecrets } = await nextAnswer('submit_partial_secrets');
    return { coefficients, credentials, partialSecrets };
  }

  function sharesForOwnTrustee(credentials, ownPartialSecrets) {
    const own = credentials[0];
    const fromOwn = ownPartialSecrets.find((entry) => entry.toTrusteeId === OWN_UUID);
    return [
      { fromTrusteeId: OWN_UUID, toTrusteeId: OWN_UUID, cryptogram: fromOwn.cryptogram },
      ...others.map((other) => toWire(other.partialSecretsFor([own]))[0]),
    ];
  }

  beforeAll(async () => {
    orchestrator = await startCableTestOrchestrator();
  });

  afterAll(async () => {
    await orchestrator?.close();
  });

  beforeEach(async () => {
    setActivePinia(createPinia());
    native = installNativeStub({ [WRITE]: () => null });
    // The shortest pause: the steps still wait, on the real clock.
    vi.spyOn(Math, 'random').mockReturnValue(0);
    vi.spyOn(console, 'debug').mockImplementation(() => {});
    vi.spyOn(console, 'table').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    trustee = await orchestrator.addTrustee({ orchestratorId: 5, uuid: OWN_UUID });
    user = useUserStore();
    user.setOrchestratorAuthority(`${orchestrator.url}/e2e/register`);
    user.setCrypto('secp256k1');
    user.generateKeyPair();
    user.setCurrentUser({ ...trustee });
    user.setConnectionFilePath('/keys/own.trustee-key');
    await useConnectionStore().subscribeToTrusteeChannel();
    await until(() => expect(logged(3)).toContain('TrusteeChannel connected'));
    await orchestrator.clearLog();
  });

  afterEach(async () => {
    await useConnectionStore().resetStore({ orchestratorAuthority: user.orchestratorAuthority, cableToken: trustee.cableToken });
    vi.restoreAllMocks();
    native.uninstall();
  });

  it('answers every step, and its share combines with the others into the election key', async () => {
    const { coefficients, credentials, partialSecrets } = await throughPartialSecrets();
    expect(coefficients.publicCoefficients).toEqual([{ degree: 1, coefficient: user.coefficientPairs[0].public }]);
    expect(partialSecrets.map(({ fromTrusteeId, toTrusteeId }) => [fromTrusteeId, toTrusteeId]))
      .toEqual([OWN_UUID, ...OTHER_UUIDS].map((uuid) => [OWN_UUID, uuid]));
    // The independent trustees accept the shares this trustee made for them.
    others.forEach((other, index) => other.receive(
      { ...partialSecrets[index + 1], fromTrusteeUUID: OWN_UUID }, credentials[0],
    ));

    send({ type: 'validate_partial_secrets', partialSecrets: sharesForOwnTrustee(credentials, partialSecrets) });
    expect(await nextAnswer('submit_validation_result')).toEqual({ validationResult: true, action: 'submit_validation_result' });

    const electionKey = credentials.reduce((sum, credential) => sum.add(parsePoint(credential.publicKey, curve)), curve.ZERO);
    expect(user.electionPublicKey).toBe(pointText(electionKey));
    expect(user.trusteeCredentials).toEqual([]);
    // Its share: the sum of the three shares sent to it, its own decrypted independently.
    const fromOwn = partialSecrets.find((entry) => entry.toTrusteeId === OWN_UUID);
    const ownShare = BigInt(`0x${decryptText(fromOwn.cryptogram, BigInt(`0x${user.privateKey}`), curve)}`);
    expect(user.secretShare).toBe(scalarText(others.reduce((sum, other) => sum + other.shareFor(OWN_UUID), ownShare) % curve.n, curve));
    // The first independent trustee completes its own share; any two shares give the key.
    const [first, second] = others;
    first.receive(second.partialSecretsFor([first.credential])[0], second.credential);
    first.receive(first.partialSecretsFor([first.credential])[0], first.credential);
    const ownId = trusteeIdOf(OWN_UUID);
    const firstId = trusteeIdOf(first.uuid);
    const combined = (BigInt(`0x${user.secretShare}`) * lagrangeAtZero(ownId, [firstId], curve)
      + first.secretShare * lagrangeAtZero(firstId, [ownId], curve)) % curve.n;
    expect(pointText(multiply(curve.G, combined, curve))).toBe(user.electionPublicKey);
    const written = JSON.parse(native.callsOf(WRITE).at(-1).contents);
    expect(written).toMatchObject({ secretShare: user.secretShare, electionPublicKey: user.electionPublicKey, trusteeCredentials: [] });
  });

  it.each([
    ['an invalid share', (shares, own) => {
      shares[1].cryptogram = encryptText(scalarText(randomScalar(curve), curve), own.publicKey, curve);
    }],
    ['a missing share', (shares) => { shares.splice(2, 1); }],
    ['a share encrypted to another trustee', (shares) => {
      shares[1].cryptogram = encryptText(scalarText(randomScalar(curve), curve), others[1].publicKey, curve);
    }],
  ])('answers false for %s and keeps the store as it was', async (_, tamper) => {
    const { credentials, partialSecrets } = await throughPartialSecrets();
    const shares = sharesForOwnTrustee(credentials, partialSecrets);
    tamper(shares, credentials[0]);
    const writes = native.callsOf(WRITE).length;

    await startValidatePartialSecrets(shares.map(({ fromTrusteeId, toTrusteeId, cryptogram }) => ({
      fromTrusteeUUID: fromTrusteeId, toTrusteeUUID: toTrusteeId, cryptogram,
    })));

    expect(await answersSoFar()).toEqual([{ validationResult: false, action: 'submit_validation_result' }]);
    expect(user.secretShare).toBeNull();
    expect(user.electionPublicKey).toBeNull();
    expect(user.trusteeCredentials).toHaveLength(3);
    expect(native.callsOf(WRITE)).toHaveLength(writes);
    expect(logged(5)).toHaveLength(1);
  });

  it('answers false when the threshold exceeds the trustees listed', async () => {
    const { credentials, partialSecrets } = await throughPartialSecrets(4);
    send({ type: 'validate_partial_secrets', partialSecrets: sharesForOwnTrustee(credentials, partialSecrets) });
    expect(await nextAnswer('submit_validation_result')).toEqual({ validationResult: false, action: 'submit_validation_result' });
    expect(user.secretShare).toBeNull();
  });

  it('answers a threshold of 1 with no coefficients', async () => {
    await startGeneratePolynomial(1);
    expect(await answersSoFar()).toEqual([{ publicCoefficients: [], action: 'submit_coefficients' }]);
  });

  it.each([0, 'abc', 1001, 2.5])('computes and sends nothing for the threshold %s, and shows why', async (threshold) => {
    await startGeneratePolynomial(threshold);
    expect(await answersSoFar()).toEqual([]);
    expect(user.coefficientPairs).toEqual([]);
    expect(useErrorStore().errors).toMatchObject([{
      message: i18n.global.t('error_messages.general_error'),
      source: i18n.global.t('error_messages.source.application'),
    }]);
    expect(logged(5)).toHaveLength(1);
  });

  // Each step with what it needs in the store beforehand, and what it must answer and write.
  const STEPS = [
    ['submit_coefficients', {
      start: () => startGeneratePolynomial(2),
      answer: () => ({ publicCoefficients: user.publicCoefficients, action: 'submit_coefficients' }),
      written: (file) => expect(file.coefficients).toEqual(user.coefficientPairs),
    }],
    ['submit_partial_secrets', {
      prepare: () => ownAndOtherCredentials(),
      start: (credentials) => startGeneratePartialSecrets(credentials),
      answer: () => ({ partialSecrets: toWire(user.partialSecrets), action: 'submit_partial_secrets' }),
      written: (file) => expect(file.trusteeCredentials.map((entry) => entry.uuid)).toEqual([OWN_UUID, ...OTHER_UUIDS]),
    }],
    ['submit_validation_result', {
      prepare: async () => {
        const credentials = await ownAndOtherCredentials();
        user.setTrusteeCredentials(credentials);
        await user.generatePartialSecrets();
        return [
          user.partialSecrets.find((entry) => entry.toTrusteeUUID === OWN_UUID),
          ...others.map((other) => other.partialSecretsFor([credentials[0]])[0]),
        ];
      },
      start: (shares) => startValidatePartialSecrets(shares),
      answer: () => ({ validationResult: true, action: 'submit_validation_result' }),
      written: (file) => expect(file).toMatchObject({ secretShare: user.secretShare, trusteeCredentials: [] }),
    }],
  ];

  // This trustee with a polynomial of threshold 2, and two independent trustees beside it.
  async function ownAndOtherCredentials() {
    await user.generatePolynomial(2);
    others = OTHER_UUIDS.map((uuid) => new ReferenceTrustee(uuid, 2, curve));
    return [
      { uuid: OWN_UUID, publicKey: user.publicKey, coefficients: user.publicCoefficients },
      ...others.map((other) => other.credential),
    ];
  }

  // Writes that reach the native side but finish only when the test lets them.
  function holdWrites() {
    const held = [];
    native.handle(WRITE, ({ contents }) => new Promise((resolve) => {
      held.push(() => resolve(contents));
    }));
    return held;
  }

  const failWrites = () => native.handle(WRITE, () => {
    throw { code: 'general_error', details: 'disk full' };
  });

  const pausesEnded = (count) => until(() => expect(
    console.debug.mock.calls.filter(([text]) => String(text).startsWith('Resolved in')),
  ).toHaveLength(count));

  async function prepared({ prepare }) {
    const input = await prepare?.();
    await user.flush();
    return input;
  }

  it.each(STEPS)('answers %s only once the key file holds what the step computed', async (_, step) => {
    const input = await prepared(step);
    const held = holdWrites();
    const running = step.start(input);
    await pausesEnded(1);
    expect(held).toHaveLength(1);
    expect(await answersSoFar()).toEqual([]);

    held[0]();
    await running;
    expect(await answersSoFar()).toEqual([step.answer()]);
    step.written(JSON.parse(native.callsOf(WRITE).at(-1).contents));
  });

  it.each(STEPS)('sends no %s when the key file cannot be written, and shows why', async (_, step) => {
    const input = await prepared(step);
    failWrites();
    await step.start(input);

    expect(await answersSoFar()).toEqual([]);
    expect(useErrorStore().errors).toMatchObject([{
      message: i18n.global.t('error_messages.general_error'),
      source: i18n.global.t('error_messages.source.application'),
    }]);
    expect(logged(5)).toHaveLength(1);
  });

  it('writes the key file again when a step runs again after its write failed, and then answers', async () => {
    const credentials = await prepared({ prepare: ownAndOtherCredentials });
    failWrites();
    await startGeneratePartialSecrets(credentials);
    expect(await answersSoFar()).toEqual([]);

    native.handle(WRITE, () => null);
    await startGeneratePartialSecrets(credentials);
    expect(await answersSoFar()).toEqual([{ partialSecrets: toWire(user.partialSecrets), action: 'submit_partial_secrets' }]);
    expect(JSON.parse(native.callsOf(WRITE).at(-1).contents).trusteeCredentials).toHaveLength(3);
  });

  // What the steps change in the store, the partial secrets among it although the file lacks them.
  const ceremonyState = () => JSON.parse(JSON.stringify({
    coefficientPairs: user.coefficientPairs,
    trusteeCredentials: user.trusteeCredentials,
    partialSecrets: user.partialSecrets,
    secretShare: user.secretShare,
    electionPublicKey: user.electionPublicKey,
  }));

  const WRITE_FAILURE = 'failed to write file at path: /keys/own.trustee-key with error: No space left on device';

  // A disk that refuses every write until it is back up; one that holds its writes refuses each
  // only when the test says so.
  function failingDisk({ hold = false } = {}) {
    const disk = { up: false, held: [] };
    native.handle(WRITE, () => {
      if (disk.up) return null;
      if (!hold) throw WRITE_FAILURE;
      return new Promise((_, reject) => {
        disk.held.push(() => reject(WRITE_FAILURE));
      });
    });
    return disk;
  }

  // When the orchestrator, without an answer, sends the message of the first run again.
  const RESENT = [
    ['after the first run gave up', {}, async ({ disk, first, again, before }) => {
      await first;
      expect(ceremonyState()).toEqual(before);
      disk.up = true;
      await again();
    }],
    ['during the first run\'s pause', {}, async ({ disk, first, again }) => {
      await until(() => expect(useErrorStore().errors).toHaveLength(1));
      disk.up = true;
      await Promise.all([first, again()]);
    }],
    ['while the first run\'s write is on its way', { hold: true }, async ({ disk, first, again }) => {
      await until(() => expect(disk.held).toHaveLength(1));
      const second = again();
      disk.up = true;
      disk.held[0]();
      await Promise.all([first, second]);
    }],
  ];

  it.each(STEPS.flatMap(([action, step]) => RESENT.map(([when, options, resend]) => [action, when, step, options, resend])))(
    'answers %s once, as without a failure, when the message whose write failed comes again %s',
    async (_, __, step, options, resend) => {
      const input = await prepared(step);
      const before = ceremonyState();
      const disk = failingDisk(options);
      await resend({ disk, first: step.start(input), again: () => step.start(input), before });

      expect(await answersSoFar()).toEqual([step.answer()]);
      const file = JSON.parse(native.callsOf(WRITE).at(-1).contents);
      step.written(file);
      expect(file).toEqual(JSON.parse(user.userPrivateData));
      expect(logged(5)).toEqual([WRITE_FAILURE]);
    },
  );

  it('writes a key file that lags behind for a step that leaves its text as it is, and then answers', async () => {
    const credentials = await prepared({ prepare: ownAndOtherCredentials });
    user.setTrusteeCredentials(credentials);
    await user.flush();
    const disk = failingDisk();
    user.name = 'Renamed';
    await expect(user.flush()).rejects.toBe(WRITE_FAILURE);

    disk.up = true;
    await startGeneratePartialSecrets(credentials);
    expect(await answersSoFar()).toEqual([{ partialSecrets: toWire(user.partialSecrets), action: 'submit_partial_secrets' }]);
    expect(JSON.parse(native.callsOf(WRITE).at(-1).contents).name).toBe('Renamed');
  });

  it('answers only once the key file also holds what a repeated step changed meanwhile', async () => {
    const held = holdWrites();
    const first = startGeneratePolynomial(2);
    await pausesEnded(1);
    // The first step now waits for its write; the second changes the store again.
    const second = startGeneratePolynomial(2);

    held[0]();
    await until(() => expect(held).toHaveLength(2));
    expect(await answersSoFar()).toEqual([]);

    held[1]();
    await Promise.all([first, second]);
    const answer = { publicCoefficients: user.publicCoefficients, action: 'submit_coefficients' };
    expect(await answersSoFar()).toEqual([answer, answer]);
    expect(JSON.parse(native.callsOf(WRITE).at(-1).contents).coefficients).toEqual(user.coefficientPairs);
  });

  it('applies a step that comes while another computes only once that one has changed the store', async () => {
    const credentials = await prepared({ prepare: ownAndOtherCredentials });
    // Long enough to take several turns of the page.
    const listed = [...credentials, ...Array.from({ length: 20 }, (_, number) => ({
      ...credentials[1], uuid: `f0000000-0000-4000-8000-${number.toString(16).padStart(12, '0')}`,
    }))];
    const partialSecretsAtPolynomial = [];
    user.$onAction(({ name }) => {
      if (name === 'generatePolynomial') partialSecretsAtPolynomial.push(user.partialSecrets.length);
    });

    await Promise.all([startGeneratePartialSecrets(listed), startGeneratePolynomial(3)]);

    expect(partialSecretsAtPolynomial).toEqual([listed.length]);
    expect(JSON.parse(native.callsOf(WRITE).at(-1).contents)).toEqual(JSON.parse(user.userPrivateData));
  });

  it('sends nothing when the trustee channel is gone at the end of the pause', async () => {
    const step = startGeneratePolynomial(2);
    await until(() => expect(user.coefficientPairs).toHaveLength(1));
    const connection = useConnectionStore();
    const channel = connection.subscription;
    connection.subscription = null;
    await step;
    connection.subscription = channel;
    expect(await answersSoFar()).toEqual([]);
  });

  describe('a switch of trustee while a step is under way', () => {
    const OWN_PATH = '/keys/own.trustee-key';
    const NEXT_PATH = '/keys/next.trustee-key';
    const NEXT_UUID = '3f2504e0-4f89-41d3-9a0c-0305e82c3301';
    let nextTrustee;

    // Writes to this trustee's file reach the native side and end only when the test says;
    // writes to any other file land at once.
    function holdOwnWrites() {
      const held = [];
      native.handle(WRITE, ({ path }) => {
        if (path !== OWN_PATH) return null;
        return new Promise((resolve, reject) => {
          held.push({ land: () => resolve(null), fail: () => reject(WRITE_FAILURE) });
        });
      });
      return held;
    }

    // The next trustee's key file, in the middle of its own ceremony: polynomial, share and key.
    function nextKeyFile() {
      const keys = new ReferenceTrustee(nextTrustee.uuid, 2, curve);
      return {
        orchestratorId: nextTrustee.orchestratorId, uuid: nextTrustee.uuid, name: nextTrustee.name, email: nextTrustee.email,
        privateKey: scalarText(keys.privateKey, curve), publicKey: keys.publicKey,
        signature: schnorrSign('', keys.privateKey, curve),
        coefficients: keys.coefficients.map((secret, index) => ({
          degree: index + 1, secret: scalarText(secret, curve), public: keys.credential.coefficients[index].coefficient,
        })),
        trusteeCredentials: [],
        secretShare: scalarText(randomScalar(curve), curve),
        electionPublicKey: pointText(multiply(curve.G, randomScalar(curve), curve)),
        orchestratorAuthority: `${orchestrator.url}/e2e/register`, cableToken: nextTrustee.cableToken, curveName: 'secp256k1',
      };
    }

    // Each switch resolves with the next trustee's channel token.
    const SWITCHES = {
      'reconnects with another key file': async () => {
        await reconnectWithKeyFile(NEXT_PATH, nextKeyFile());
        return nextTrustee.cableToken;
      },
      'registers anew': async () => {
        await registerWithInvitation({ token: 'invite-next', orchestratorAuthority: orchestrator.url, curveName: 'secp256k1' });
        return user.cableToken;
      },
    };

    const fileTexts = (path) => native.callsOf(WRITE).filter((args) => args.path === path).map((args) => JSON.parse(args.contents));

    beforeEach(async () => {
      nextTrustee = await orchestrator.addTrustee({ orchestratorId: 6, uuid: NEXT_UUID });
      native.handle('plugin:path|resolve_directory', () => '/keys');
      native.handle('plugin:dialog|save', () => NEXT_PATH);
    });

    async function switchTrustee(how) {
      const token = await SWITCHES[how]();
      await until(() => expect(logged(3).filter((line) => line === 'TrusteeChannel connected')).toHaveLength(2));
      return { token, file: JSON.parse(user.userPrivateData), ceremony: ceremonyState() };
    }

    // The next trustee's store and file hold what they held at the switch, every file only its
    // own trustee's texts, and the next trustee's own messages are answered as usual.
    async function expectNextTrusteeUntouched(next) {
      await user.flush();
      expect(ceremonyState()).toEqual(next.ceremony);
      expect(JSON.parse(user.userPrivateData)).toEqual(next.file);
      expect(fileTexts(NEXT_PATH).at(-1)).toEqual(next.file);
      expect(fileTexts(NEXT_PATH).map((file) => file.uuid)).toEqual(fileTexts(NEXT_PATH).map(() => next.file.uuid));
      expect(fileTexts(OWN_PATH).map((file) => file.uuid)).toEqual(fileTexts(OWN_PATH).map(() => OWN_UUID));
      expect(await answersSoFar()).toEqual([]);

      await orchestrator.transmit('TrusteeChannel', next.token, { type: 'generate_polynomial', threshold: 3 });
      expect(await nextAnswer('submit_coefficients')).toEqual({ publicCoefficients: user.publicCoefficients, action: 'submit_coefficients' });
      expect(user.coefficientPairs).toHaveLength(2);
      expect(fileTexts(NEXT_PATH).at(-1)).toEqual({ ...next.file, coefficients: user.coefficientPairs });
    }

    // What of this trustee is under way at the switch: `start` gives its steps once they are
    // there, `end` lets them go on after the switch, and `ownFile` tells what this trustee's
    // file is last sent (the text from before the step, or the step's own).
    const UNDER_WAY = [
      ['a step whose key-file write then fails', {
        start: (held, credentials) => [startGeneratePartialSecrets(credentials)],
        end: (held) => held[0].fail(),
        ownFile: 'before',
      }],
      ['a step whose key-file write then lands', {
        start: (held, credentials) => [startGeneratePartialSecrets(credentials)],
        end: (held) => held[0].land(),
        ownFile: 'step',
      }],
      ['a re-sent step queued behind a write that then fails', {
        start: async (held, credentials) => {
          const first = startGeneratePartialSecrets(credentials);
          await until(() => expect(held).toHaveLength(1));
          return [first, startGeneratePolynomial(2)];
        },
        end: (held) => held[0].fail(),
        ownFile: 'before',
      }],
      ['a step in its pause', {
        start: async (held) => {
          const step = startGeneratePolynomial(2);
          await until(() => expect(held).toHaveLength(1));
          held[0].land();
          await native.settle();
          return [step];
        },
        end: () => {},
        ownFile: 'step',
      }],
    ];

    it.each([
      ...UNDER_WAY.map(([what, work]) => ['reconnects with another key file', what, work]),
      ['registers anew', ...UNDER_WAY[0]],
    ])('when the trustee %s during %s, nothing of the next trustee is touched', async (how, _, work) => {
      const credentials = await prepared({ prepare: ownAndOtherCredentials });
      const ownBefore = JSON.parse(user.userPrivateData);
      const held = holdOwnWrites();
      // However long the switch takes, it comes during the steps' pauses.
      const pauses = holdCeremonyPauses();
      const steps = await work.start(held, credentials);
      await until(() => expect(held).toHaveLength(1));
      const ownStep = JSON.parse(native.callsOf(WRITE).at(-1).contents);

      const next = await switchTrustee(how);
      expect(console.debug).not.toHaveBeenCalled();
      pauses.release();
      work.end(held);
      await Promise.all(steps);

      await expectNextTrusteeUntouched(next);
      expect(fileTexts(OWN_PATH).at(-1)).toEqual(work.ownFile === 'before' ? ownBefore : ownStep);
    });

    // The ceremony's results as the key file holds them: no partial secrets, and a share or key
    // that is not there yet the same whether it is null or, after a reset, an empty text.
    const inKeyFile = ({ partialSecrets, secretShare, electionPublicKey, ...results }) => ({
      ...results, secretShare: secretShare || null, electionPublicKey: electionPublicKey || null,
    });

    // Who opens a key file during a step's pause, once the step's write is on its way (the file
    // read is the text that write carries, or the one before it), and whether the step's answer
    // then goes out.
    const REOPENED = [
      ['the same trustee, its own key file as the step wrote it', (written) => reconnectWithKeyFile(OWN_PATH, written), true],
      ['the same trustee, its own key file read before the step\'s write landed',
        (written, before) => reconnectWithKeyFile(OWN_PATH, before), false],
      ['another trustee', () => reconnectWithKeyFile(NEXT_PATH, nextKeyFile()), false],
    ];

    it.each(STEPS.flatMap(([action, step]) => REOPENED.map(([who, reopen, answered]) => [action, who, step, reopen, answered])))(
      'answers %s once, or not at all, as the trustee that reopens a key file during the step\'s pause is %s',
      async (_, __, step, reopen, answered) => {
        const input = await prepared(step);
        const before = JSON.parse(user.userPrivateData);
        const held = holdOwnWrites();
        const running = step.start(input);
        await until(() => expect(held).toHaveLength(1));
        const written = JSON.parse(native.callsOf(WRITE).at(-1).contents);
        const answer = step.answer();
        const computed = inKeyFile(ceremonyState());

        await reopen(written, before);
        await until(() => expect(logged(3).filter((line) => line === 'TrusteeChannel connected')).toHaveLength(2));
        const reopened = ceremonyState();
        native.handle(WRITE, () => null);
        held[0].land();
        await running;

        expect(await answersSoFar()).toEqual(answered ? [answer] : []);
        if (answered) {
          // The trustee that got the answer holds what the step computed, and so does its file.
          expect(inKeyFile(ceremonyState())).toEqual(computed);
          step.written(fileTexts(OWN_PATH).at(-1));
        } else {
          expect(ceremonyState()).toEqual(reopened);
        }
      },
    );

    it('answers only the later step when the trustee reopens its own key file and the step comes again for another list', async () => {
      const credentials = await prepared({ prepare: ownAndOtherCredentials });
      // Long enough to take several turns of the page.
      const longer = [...credentials, ...Array.from({ length: 30 }, (_, number) => ({
        ...credentials[1], uuid: `f0000000-0000-4000-8000-${number.toString(16).padStart(12, '0')}`,
      }))];
      const held = holdOwnWrites();
      const first = startGeneratePartialSecrets(credentials);
      await until(() => expect(held).toHaveLength(1));
      await reconnectWithKeyFile(OWN_PATH, JSON.parse(native.callsOf(WRITE).at(-1).contents));
      await pausesEnded(1);
      native.handle(WRITE, () => null);
      // The orchestrator sends the step again, for a longer list, as the first one's write lands:
      // the first step finds the store as it wrote it, and then the later step's change under way.
      const second = startGeneratePartialSecrets(longer);
      held[0].land();
      await Promise.all([first, second]);

      expect(await answersSoFar()).toEqual([{ partialSecrets: toWire(user.partialSecrets), action: 'submit_partial_secrets' }]);
      expect(user.partialSecrets).toHaveLength(longer.length);
      expect(fileTexts(OWN_PATH).at(-1).trusteeCredentials).toHaveLength(longer.length);
    });

    it('a write of the trustee before that never settles holds back nothing of the next trustee', async () => {
      const held = holdOwnWrites();
      startGeneratePolynomial(2);
      await until(() => expect(held).toHaveLength(1));

      await expectNextTrusteeUntouched(await switchTrustee('reconnects with another key file'));
    });

    it('a step still computing at the switch writes nothing and answers nothing once it ends', async () => {
      await prepared({});
      const ownWrites = fileTexts(OWN_PATH).length;
      const pauses = holdCeremonyPauses();
      let computed = false;
      // Some 200 key pairs: long enough to span the switch, which runs in the page's turns.
      const step = startGeneratePolynomial(200).then(() => {
        computed = true;
      });

      const next = await switchTrustee('reconnects with another key file');
      expect(computed).toBe(false);
      pauses.release();
      await step;

      expect(fileTexts(OWN_PATH)).toHaveLength(ownWrites);
      await expectNextTrusteeUntouched(next);
    });
  });
});
