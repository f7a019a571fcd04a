// The page's longest hold during the key ceremony's steps at the bound: the longest gap between
// two turns of the event loop while a step computes and writes its key file, measured with a
// timer that asks for a turn every millisecond. Runs the user store's own actions under Node,
// with the native side replaced by the tests' stub.
//
//   node bench/ceremony_page_hold.mjs [--curve secp256k1] [--trustees 1000]
//     [--cases polynomial,generate,validate,check,largest,refused]
//
// Each case prints one line: what ran, its wall time and the longest hold.
import { parseArgs } from 'node:util';
import { installNativeStub } from '../frontend/src/bridge/testing/native_stub.js';
import { createPinia, setActivePinia } from '../frontend/node_modules/pinia/dist/pinia.mjs';
import { MAX_KEY_FILE_BYTES } from '../frontend/src/key_file/serialize_key_file.js';
import { useUserStore } from '../frontend/src/stores/user.js';
import { KXCrypto, ThresholdCeremony } from '../frontend/kx_crypto/index.js';
import { REFERENCE_CURVES, ReferenceTrustee, scalarText } from '../frontend/kx_crypto/test_support/reference.js';

const { values: options } = parseArgs({
  options: {
    curve: { type: 'string', default: 'secp256k1' },
    trustees: { type: 'string', default: '1000' },
    cases: { type: 'string', default: 'polynomial,generate,validate,check,largest,refused' },
  },
});
const trusteeCount = Number(options.trustees);
const reference = REFERENCE_CURVES[options.curve];

const numberedUuid = (number) => `f0000000-0000-4000-8000-${number.toString(16).padStart(12, '0')}`;

installNativeStub({ 'plugin:fs|write_text_file': () => null });

// The longest gap between two turns of the event loop from start() to stop().
function holdMeter() {
  let last = performance.now();
  let longest = 0;
  const timer = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
  }, 1);
  return () => {
    clearInterval(timer);
    return Math.max(longest, performance.now() - last);
  };
}

async function measure(name, run) {
  // Lets the set-up's own work end before the meter starts.
  await new Promise((resolve) => {
    setTimeout(resolve, 50);
  });
  const stop = holdMeter();
  const started = performance.now();
  const outcome = await run();
  const seconds = (performance.now() - started) / 1000;
  const longest = stop();
  console.log(`${name}: ${seconds.toFixed(1)} s, longest hold ${longest.toFixed(0)} ms${outcome === undefined ? '' : `, ${outcome}`}`);
}

// A trustee with its key file and a polynomial for `threshold`.
async function trusteeStore(threshold) {
  setActivePinia(createPinia());
  const user = useUserStore();
  user.setCrypto(options.curve);
  user.generateKeyPair();
  user.setCurrentUser({ orchestratorId: 1, uuid: numberedUuid(0), name: 'Ada', email: '' });
  await user.generatePolynomial(threshold);
  user.setConnectionFilePath('/keys/bench.trustee-key');
  return user;
}

const ownCredential = (user) => ({ uuid: user.uuid, publicKey: user.publicKey, coefficients: user.publicCoefficients });

// The own credential and count - 1 others that share one key and one polynomial: the cost of
// a step does not depend on the keys being distinct.
function credentialList(user, count) {
  const other = new ReferenceTrustee(numberedUuid(1), user.coefficientPairs.length + 1, reference).credential;
  return [ownCredential(user), ...Array.from({ length: count - 1 }, (_, number) => ({ ...other, uuid: numberedUuid(number + 1) }))];
}

// As the ceremony step runs it: the change, then the wait for the key file.
async function step(user, change) {
  const { result, saved } = await user.applyCeremonyChange(change);
  return `result ${Array.isArray(result) ? result.length : result}, saved ${await saved}`;
}

const CASES = {
  async polynomial() {
    setActivePinia(createPinia());
    const user = useUserStore();
    user.setCrypto(options.curve);
    await measure('generate_polynomial, threshold 1000', () => step(user, async () => {
      await user.generatePolynomial(1000);
      return user.coefficientPairs;
    }));
  },

  async generate() {
    const user = await trusteeStore(2);
    const listed = credentialList(user, trusteeCount);
    await user.flush();
    await measure(`generate_partial_secrets, ${trusteeCount} credentials, threshold 2`, () => step(user, async () => {
      await user.generatePartialSecrets(listed);
      return user.partialSecrets;
    }));
  },

  async validate() {
    const user = await trusteeStore(2);
    const senders = Array.from({ length: trusteeCount - 1 }, (_, number) => new ReferenceTrustee(numberedUuid(number + 1), 2, reference));
    const own = ownCredential(user);
    user.setTrusteeCredentials([own, ...senders.map((sender) => sender.credential)]);
    const [fromOwn] = await ThresholdCeremony.generatePartialSecrets(user.crypto, user.uuid, user.coefficientPairs, user.privateKey, [own]);
    const shares = [fromOwn, ...senders.map((sender) => sender.partialSecretsFor([own])[0])];
    await user.flush();
    await measure(`validate_partial_secrets, ${shares.length} shares, threshold 2`, () => step(user, () => user.validateAndHandlePartialSecrets(shares)));
  },

  async check() {
    const crypto = new KXCrypto(options.curve);
    const sender = new ReferenceTrustee(numberedUuid(1), 172, reference);
    const coefficients = sender.credential.coefficients.map((entry) => entry.coefficient);
    const share = scalarText(sender.shareFor(numberedUuid(0)), reference);
    await measure('one share against 171 coefficients', async () => `valid ${await ThresholdCeremony.checkPartialSecretShare(
      crypto, share, ThresholdCeremony.uuidToHex(numberedUuid(0)), sender.publicKey, coefficients,
    )}`);
  },

  // The most coefficients the key file admits with this many credentials.
  async largest() {
    const perCoefficient = JSON.stringify({ degree: 100, coefficient: '02'.padEnd(2 + 2 * reference.width, '0') }).length + 1;
    const threshold = Math.floor(MAX_KEY_FILE_BYTES / (trusteeCount * perCoefficient)) - 3;
    const user = await trusteeStore(threshold);
    const listed = credentialList(user, trusteeCount);
    await user.flush();
    await measure(`generate_partial_secrets, ${trusteeCount} credentials, threshold ${threshold}`, () => step(user, async () => {
      await user.generatePartialSecrets(listed);
      return `${user.partialSecrets.length}, key file ${(user.userPrivateData.length / 2 ** 20).toFixed(1)} MiB`;
    }));
  },

  async refused() {
    const user = await trusteeStore(180);
    const listed = credentialList(user, trusteeCount);
    await user.flush();
    await measure(`generate_partial_secrets, ${trusteeCount} credentials, threshold 180`, async () => {
      try {
        await user.generatePartialSecrets(listed);
        return 'computed';
      } catch (error) {
        return `refused: ${error.message}`;
      }
    });
  },
};

for (const name of options.cases.split(',')) await CASES[name]();
