// What a step still in its pause holds of a trustee whose session has ended: nothing of its keys.
// The heap is searched in a file of its own, without a DOM, whose snapshot stays small.
import { randomBytes } from 'node:crypto';
import v8 from 'node:v8';
import vm from 'node:vm';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { REFERENCE_CURVES, ReferenceTrustee } from '../../kx_crypto/test_support/reference.js';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { useUserStore } from '../stores/user.js';
import { startGeneratePartialSecrets, startGeneratePolynomial, startValidatePartialSecrets } from './index.js';

v8.setFlagsFromString('--expose-gc');
const collectGarbage = vm.runInNewContext('gc');

const OWN_UUID = '1b4e28ba-2fa1-41d2-883f-0016d3cca427';
const OTHER_UUID = '6fa459ea-ee8a-4ca4-894e-db77e160355e';

// Which of `texts` the heap holds. They come as bytes, so that the search holds none of them as
// a string while the snapshot is taken. A snapshot gives a string's first 1,024 characters only,
// which may end inside a text: a prefix of 24 hex digits is as good as the whole.
async function foundInHeap(texts) {
  collectGarbage();
  const found = new Set();
  let tail = '';
  for await (const chunk of v8.getHeapSnapshot()) {
    const window = tail + chunk.toString('latin1');
    texts.forEach((bytes, index) => {
      if (window.includes(bytes.toString('latin1', 0, 24))) found.add(index);
    });
    tail = window.slice(-64);
  }
  return [...found].sort();
}

const aTurn = () => new Promise((resolve) => setImmediate(resolve));

// The step to run on a trustee at threshold 2 that has made its shares for itself and one other.
const STEPS = [
  ['the polynomial', () => startGeneratePolynomial(2)],
  ['the partial secrets', ({ credentials }) => startGeneratePartialSecrets(credentials)],
  ['the validation', ({ credentials, other, user }) => {
    user.setTrusteeCredentials(credentials);
    const fromOwn = user.partialSecrets.find((entry) => entry.toTrusteeUUID === OWN_UUID);
    return startValidatePartialSecrets([fromOwn, ...other.partialSecretsFor([credentials[0]])]);
  }],
];

describe('a step in its pause when the trustee session ends', () => {
  let native;

  beforeEach(() => {
    setActivePinia(createPinia());
    native = installNativeStub({ 'plugin:fs|write_text_file': () => null });
    // The pause waits for the test: the page's turns under Node are no timers.
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    vi.spyOn(console, 'debug').mockImplementation(() => {});
  });

  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    native.uninstall();
  });

  it.each(STEPS)('%s: no text of the ended trustee\'s private key, coefficients or share stays reachable', async (_, start) => {
    const user = useUserStore();
    user.setCrypto('secp256k1');
    user.generateKeyPair();
    user.setCurrentUser({ orchestratorId: 5, uuid: OWN_UUID, name: 'Ada', email: '' });
    user.setConnectionFilePath('/keys/own.trustee-key');
    await user.generatePolynomial(2);
    const other = new ReferenceTrustee(OTHER_UUID, 2, REFERENCE_CURVES.secp256k1);
    const credentials = [{ uuid: OWN_UUID, publicKey: user.publicKey, coefficients: user.publicCoefficients }, other.credential];
    await user.generatePartialSecrets(credentials);

    const step = start({ credentials, other, user });
    await user.ceremonyChangesSettled();
    await aTurn();
    // The step's write has landed, and the stub forgets what it was sent.
    await native.settle();
    native.calls.length = 0;
    const secrets = [user.privateKey, ...user.coefficientPairs.map((pair) => pair.secret), user.secretShare]
      .filter(Boolean).map((text) => Buffer.from(text, 'latin1'));
    // A text held as a string throughout: the search finds what is there.
    const canary = randomBytes(32).toString('hex');

    user.resetStore();
    await aTurn();
    try {
      expect(await foundInHeap([Buffer.from(canary, 'latin1'), ...secrets])).toEqual([0]);
      expect(canary).toHaveLength(64);
      expect(console.debug).not.toHaveBeenCalled();
    } finally {
      vi.advanceTimersByTime(5000);
      await step;
    }
  });
});
