// @vitest-environment jsdom
import { createPinia, setActivePinia } from 'pinia';
import v8 from 'node:v8';
import vm from 'node:vm';
import { nextTick, toRaw, watch } from 'vue';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { oddValues } from '../kit/helpers/testing/odd_values.js';
import { useErrorStore } from './error.js';
import { useUserStore } from './user.js';

const WRITE = 'plugin:fs|write_text_file';
const PATH = '/home/trustee/Desktop/ada.trustee-key';

let native;
let written;

beforeEach(() => {
  written = [];
  native = installNativeStub({ [WRITE]: ({ path, contents }) => { written.push({ path, contents }); } });
  setActivePinia(createPinia());
});

afterEach(() => native.uninstall());

// Lets the watcher run and every write it started reach the stub.
async function settle() {
  await nextTick();
  await native.settle();
  await useUserStore().flush().catch(() => {});
}

const lastFile = () => JSON.parse(written.at(-1).contents);

// A trustee with its own key pair and a polynomial, as after registration and the first step.
async function trustee(identity, threshold = 2) {
  const pinia = createPinia();
  setActivePinia(pinia);
  const store = useUserStore();
  store.setCrypto('secp256k1');
  store.generateKeyPair();
  store.setCurrentUser({ orchestratorId: 1, name: identity.slice(0, 4), email: '', ...{ uuid: identity } });
  await store.generatePolynomial(threshold);
  return { pinia, store };
}

// A distinct trustee uuid for each number.
const numberedUuid = (number) => `f0000000-0000-4000-8000-${number.toString(16).padStart(12, '0')}`;

const credentialOf = ({ store }) => ({
  uuid: store.uuid, publicKey: store.publicKey, coefficients: store.publicCoefficients,
});

describe('user store: the key file', () => {
  it('writes nothing before a path is set, and the whole text in the file order once it is', async () => {
    const user = useUserStore();
    user.setCrypto('secp256k1');
    user.generateKeyPair();
    user.setOrchestratorAuthority('https://orchestrator.test/e2e/register');
    await settle();
    expect(written).toEqual([]);

    user.setConnectionFilePath(PATH);
    await user.persistDataInFile();
    expect(written).toHaveLength(1);
    expect(written[0].path).toBe(PATH);
    expect(Object.keys(lastFile())).toEqual([
      'orchestratorId', 'uuid', 'name', 'email', 'privateKey', 'publicKey', 'signature', 'coefficients',
      'trusteeCredentials', 'secretShare', 'electionPublicKey', 'orchestratorAuthority', 'cableToken', 'curveName',
    ]);
    expect(lastFile()).toMatchObject({
      privateKey: user.privateKey, secretShare: null, cableToken: null, curveName: 'secp256k1',
    });
    expect(user.crypto.curve).toBeDefined();
  });

  it.each([
    ['a new name', (user) => user.setCurrentUser({ orchestratorId: 7, uuid: 'u-1', name: 'Grace', email: 'a@b.c' }), 1],
    ['the same record again', (user) => user.setCurrentUser({ orchestratorId: 7, uuid: 'u-1', name: 'Ada', email: 'a@b.c' }), 0],
    ['two changes in one step', (user) => {
      user.setOrchestratorAuthority('https://x.test/e2e/register');
      user.setCurrentUser({ orchestratorId: 7, uuid: 'u-1', name: 'Grace', email: 'a@b.c' });
    }, 1],
    ['a change without effect on the file', (user) => { user.partialSecrets = [{ fromTrusteeUUID: 'a' }]; }, 0],
    ['the reset', (user) => user.resetStore(), 0],
  ])('rewrites the file for %s as often as its text changes', async (_, change, writes) => {
    const user = useUserStore();
    user.setCurrentUser({ orchestratorId: 7, uuid: 'u-1', name: 'Ada', email: 'a@b.c' });
    await settle();
    user.setConnectionFilePath(PATH);
    await settle();
    expect(written).toEqual([]); // setting the path alone changes no text
    change(user);
    await settle();
    expect(written).toHaveLength(writes);
  });

  it('lands the latest text last even when an earlier write is slower', async () => {
    const releases = [];
    native.handle(WRITE, ({ contents }) => new Promise((resolve) => {
      releases.push(() => { written.push({ contents }); resolve(); });
    }));
    const user = useUserStore();
    user.setConnectionFilePath(PATH);
    user.setCurrentUser({ orchestratorId: 1, uuid: 'u', name: 'first', email: '' });
    await nextTick();
    user.setCurrentUser({ orchestratorId: 1, uuid: 'u', name: 'second', email: '' });
    await nextTick();
    const flushed = user.flush();
    // The second write waits for the first: only one is with the native side.
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(releases).toHaveLength(1);
    releases[0]();
    await new Promise((resolve) => setTimeout(resolve, 0));
    releases[1]();
    await flushed;
    expect(written.map(({ contents }) => JSON.parse(contents).name)).toEqual(['first', 'second']);
  });

  it('flush rejects when the latest write failed, reports it, and the next change writes again', async () => {
    native.handle(WRITE, () => {
      throw { code: 'general_error', details: 'disk full' };
    });
    const user = useUserStore();
    user.setConnectionFilePath(PATH);
    user.setCurrentUser({ orchestratorId: 1, uuid: 'u', name: 'Ada', email: '' });
    await expect(user.flush()).rejects.toEqual({ code: 'general_error', details: 'disk full' });
    await native.settle();
    await nextTick();
    expect(useErrorStore().errors).toHaveLength(1);
    expect(user.name).toBe('Ada');

    native.handle(WRITE, ({ contents }) => { written.push({ contents }); });
    user.setCurrentUser({ orchestratorId: 1, uuid: 'u', name: 'Grace', email: '' });
    await expect(user.flush()).resolves.toBeNull();
    expect(lastFile().name).toBe('Grace');
  });

  it('reports a state the file cannot hold like a failed write, and writes nothing', async () => {
    const user = useUserStore();
    user.setConnectionFilePath(PATH);
    await user.persistDataInFile(); // the empty state is writable
    written.length = 0;
    user.setCurrentUser({ orchestratorId: -1, uuid: 'u', name: 'Ada', email: '' });
    await expect(user.flush()).rejects.toThrow(/orchestratorId/);
    await settle();
    expect(written).toEqual([]);
    expect(useErrorStore().errors).toHaveLength(1);
  });
});

describe('user store: loading a record', () => {
  const keyFile = {
    orchestratorId: 3, uuid: 'u-3', name: 'Ada', email: 'ada@x.test', privateKey: 'p', publicKey: 'P',
    signature: 's', coefficients: [{ degree: 1, secret: 'a', public: 'A' }], trusteeCredentials: [],
    secretShare: 'share', electionPublicKey: 'E', orchestratorAuthority: 'https://x.test/e2e/register',
    cableToken: 'tok', curveName: 'secp384r1',
  };

  it.each([
    ['an answer without cableToken keeps null', { orchestratorId: 2, uuid: 'u', name: 'n', email: 'e' }, { cableToken: null, orchestratorId: 2 }],
    ['empty texts keep the values held', { ...keyFile, secretShare: '', publicKey: '', cableToken: null }, { secretShare: 'held', publicKey: 'held-public' }],
    ['null coefficients keep the list held', { ...keyFile, coefficients: null }, { coefficientPairs: [{ degree: 9 }] }],
    ['an empty coefficient list empties it', { ...keyFile, coefficients: [] }, { coefficientPairs: [] }],
    ['identity members are always taken', { publicKey: 'X' }, { orchestratorId: undefined, uuid: undefined, publicKey: 'X' }],
    ['a full key file is taken whole', keyFile, { ...keyFile, coefficientPairs: keyFile.coefficients, curveName: 'secp384r1' }],
  ])('%s', (_, record, expected) => {
    const user = useUserStore();
    Object.assign(user, { secretShare: 'held', publicKey: 'held-public', coefficientPairs: [{ degree: 9 }] });
    user.setCurrentUser(record);
    const { coefficients, ...state } = expected;
    expect(user.$state).toMatchObject(state);
    if (record.curveName) expect(user.crypto).not.toBeNull();
  });

  it('refuses an unknown curve but keeps the name given', () => {
    const user = useUserStore();
    expect(() => user.setCrypto('P-256')).toThrow(/input must be one of the followings/);
    expect(user.curveName).toBe('P-256');
    expect(user.crypto).toBeNull();
  });

  it('resets to empty texts and lists, and never touches the file', async () => {
    const user = useUserStore();
    user.setCurrentUser(keyFile);
    user.setConnectionFilePath(PATH);
    await settle();
    written.length = 0;
    user.resetStore();
    await settle();
    expect(written).toEqual([]);
    expect(user.$state).toMatchObject({
      connectionFilePath: '', orchestratorId: 0, privateKey: '', secretShare: '', electionPublicKey: '',
      coefficientPairs: [], cableToken: null, orchestratorAuthority: null, curveName: undefined, crypto: null,
    });
  });
});

describe('user store: the key ceremony', () => {
  it('generateKeyPair without a facade throws the bare text', () => {
    expect(() => useUserStore().generateKeyPair()).toThrow('Crypto has not been initialized.');
  });

  // Whatever refuses a ceremony action, the caller sees it one way: the promise rejects.
  const refusalOf = (action) => {
    let refusal;
    expect(() => { refusal = action(); }).not.toThrow();
    expect(refusal).toBeInstanceOf(Promise);
    return refusal;
  };

  it.each(['generatePolynomial', 'generatePartialSecrets', 'validateAndHandlePartialSecrets'])(
    '%s without a facade rejects with the bare text', async (action) => {
      const user = useUserStore();
      await expect(refusalOf(() => user[action]([]))).rejects.toBe('Crypto has not been initialized.');
    },
  );

  it.each([
    [0, 'Threshold must be greater than zero'], [1.5, 'Threshold must be an integer'],
    ['2', 'Threshold must be an integer'], [1001, 'The threshold must not exceed 1000'],
  ])('refuses the threshold %j: %s', async (threshold, message) => {
    const user = useUserStore();
    user.setCrypto('secp256k1');
    await expect(refusalOf(() => user.generatePolynomial(threshold))).rejects.toThrow(message);
    expect(user.coefficientPairs).toEqual([]);
  });

  it.each(oddValues)('refuses a threshold that is %s as no integer', async (_, make) => {
    const user = useUserStore();
    user.setCrypto('secp256k1');
    await expect(refusalOf(() => user.generatePolynomial(make()))).rejects.toThrow(new Error('Threshold must be an integer'));
  });

  it('makes the 999 coefficient pairs of a threshold of exactly 1000, and the page has its turns meanwhile', async () => {
    const user = useUserStore();
    user.setCrypto('secp256k1');
    let turns = 0;
    const timer = setInterval(() => {
      turns += 1;
    }, 0);
    await user.generatePolynomial(1000);
    clearInterval(timer);
    expect(user.coefficientPairs.map((pair) => pair.degree)).toEqual(Array.from({ length: 999 }, (_, index) => index + 1));
    // More than the one turn a computation may give at its start.
    expect(turns).toBeGreaterThan(2);
  });

  it('three trustees with threshold 2 agree on the election key, and each keeps its own share', async () => {
    const trustees = await Promise.all(['00000000-0000-0000-0000-000000000001', '00000000-0000-0000-0000-000000000002',
      '00000000-0000-0000-0000-000000000003'].map((id) => trustee(id)));
    const credentials = trustees.map(credentialOf);
    const sent = [];
    for (const { pinia, store } of trustees) {
      setActivePinia(pinia);
      store.setTrusteeCredentials(credentials);
      await store.generatePartialSecrets();
      sent.push(store.partialSecrets);
    }
    const results = [];
    for (const { pinia, store } of trustees) {
      setActivePinia(pinia);
      results.push(await store.validateAndHandlePartialSecrets(sent.map((list) => list.find((s) => s.toTrusteeUUID === store.uuid))));
    }
    expect(results).toEqual([true, true, true]);
    const keys = new Set(trustees.map(({ store }) => store.electionPublicKey));
    expect(keys.size).toBe(1);
    expect(new Set(trustees.map(({ store }) => store.secretShare)).size).toBe(3);
    expect(trustees.every(({ store }) => store.trusteeCredentials.length === 0)).toBe(true);
  });

  it('refuses credentials whose key file would pass 16 MiB before computing anything, as for 1000 trustees at threshold 200', async () => {
    const { store } = await trustee(numberedUuid(0));
    // Only the texts' form matters here: nothing is computed.
    store.coefficientPairs = Array.from({ length: 199 }, (_, index) => ({
      degree: index + 1, secret: store.privateKey, public: store.publicKey,
    }));
    const listed = Array.from({ length: 1000 }, (_, number) => ({
      uuid: numberedUuid(number), publicKey: store.publicKey, coefficients: store.publicCoefficients,
    }));
    const encrypt = vi.spyOn(store.crypto, 'encryptText');
    const tooLarge = 'Cannot write the key file: it would be larger than 16 MiB, and a larger key file cannot be opened again';

    expect(() => store.setTrusteeCredentials(listed)).toThrow(tooLarge);
    await expect(refusalOf(() => store.generatePartialSecrets(listed))).rejects.toThrow(tooLarge);
    expect(encrypt).not.toHaveBeenCalled();
    expect([store.trusteeCredentials, store.partialSecrets]).toEqual([[], []]);
  });

  describe('with the shares of two other trustees', () => {
    let own;
    let others;
    let credentials;
    beforeEach(async () => {
      const ids = ['00000000-0000-0000-0000-00000000000a', '00000000-0000-0000-0000-00000000000b',
        '00000000-0000-0000-0000-00000000000c'];
      const all = await Promise.all(ids.map((id) => trustee(id)));
      [own, ...others] = all;
      credentials = all.map(credentialOf);
      for (const { pinia, store } of others) {
        setActivePinia(pinia);
        store.setTrusteeCredentials(credentials);
        await store.generatePartialSecrets();
      }
      setActivePinia(own.pinia);
      own.store.setTrusteeCredentials(credentials);
      await own.store.generatePartialSecrets();
    });

    const sharesFor = (uuid) => [own, ...others].map(({ store }) => store.partialSecrets.find((s) => s.toTrusteeUUID === uuid));

    it.each([
      ['a share that fails its check', (shares) => {
        const forge = others[0].store.crypto;
        shares[1] = { ...shares[1], cryptogram: forge.encryptText('01', own.store.publicKey) };
      }],
      ['a share that cannot be decrypted', (shares) => {
        shares[1] = sharesFor(others[1].store.uuid)[1];
        shares[1] = { ...shares[1], toTrusteeUUID: own.store.uuid };
      }],
      ['a missing share', (shares) => { shares.pop(); }],
      ['a sender not among the credentials', (shares) => { shares[2] = { ...shares[2], fromTrusteeUUID: 'ffff' }; }],
    ])('answers false for %s and changes nothing', async (_, spoil) => {
      const shares = sharesFor(own.store.uuid);
      spoil(shares);
      expect(await own.store.validateAndHandlePartialSecrets(shares)).toBe(false);
      expect(own.store.secretShare).toBeNull();
      expect(own.store.trusteeCredentials).toHaveLength(3);
    });

    const errorLines = () => native.callsOf('plugin:log|log').filter((args) => args.level === 5).map((args) => args.message);

    it.each([
      ['more than 1000 shares', (shares) => Array.from({ length: 1001 }, (_, number) => ({
        ...shares[1], fromTrusteeUUID: numberedUuid(number),
      })), () => 'Error: The partial secrets must not exceed 1000'],
      ['1000 shares from senders not among the credentials', (shares) => Array.from({ length: 1000 }, (_, number) => ({
        ...shares[1], fromTrusteeUUID: numberedUuid(number),
      })), () => `Error: Information missing for trustee with uuid: ${numberedUuid(0)}`],
      ['no share from one listed trustee', (shares) => shares.slice(0, 2),
        () => `Error: Missing partial secret from trustee with uuid: ${others[1].store.uuid}`],
      ['a share sent twice ahead of one that cannot be decrypted', (shares) => [
        shares[1], shares[1], { ...shares[2], cryptogram: 'not a cryptogram' },
      ], () => `Error: More than one partial secret from trustee with uuid: ${others[0].store.uuid}`],
      // As many as the bound admits: the repeated sender, found next, spares the decryptions.
      ['exactly 1000 shares, the first sender again last', (shares) => Array.from({ length: 1000 }, (_, number) => ({
        ...shares[1], fromTrusteeUUID: numberedUuid(number % 999),
      })), () => `Error: More than one partial secret from trustee with uuid: ${numberedUuid(0)}`],
    ])('answers false for %s, decrypting no share', async (_, spoil, line) => {
      const decrypt = vi.spyOn(own.store.crypto, 'decryptText');
      expect(await own.store.validateAndHandlePartialSecrets(spoil(sharesFor(own.store.uuid)))).toBe(false);
      expect(decrypt).not.toHaveBeenCalled();
      await native.settle();
      expect(errorLines()).toEqual([line()]);
      expect(own.store.trusteeCredentials).toHaveLength(3);
    });

    it('answers false when the threshold exceeds the number of trustees', async () => {
      const lone = await trustee('00000000-0000-0000-0000-00000000000d', 4);
      expect(lone.store.publicCoefficients).toHaveLength(3);
      lone.store.setTrusteeCredentials([credentialOf(lone)]);
      await lone.store.generatePartialSecrets();
      expect(await lone.store.validateAndHandlePartialSecrets(lone.store.partialSecrets)).toBe(false);
    });

    const substitute = (list, changes) => list.map((entry) => (entry.uuid === own.store.uuid ? { ...entry, ...changes } : entry));
    it.each([
      ['without this trustee', () => credentials.slice(1)],
      ['with another public key for this trustee', () => substitute(credentials, { publicKey: others[0].store.publicKey })],
      ['with other coefficients for this trustee', () => substitute(credentials, { coefficients: others[0].store.publicCoefficients })],
      ['with this trustee twice', () => [...credentials, credentials[0]]],
      ['with coefficients of another degree', () => credentials.map((entry) => ({ ...entry, coefficients: [...entry.coefficients, { degree: 2, coefficient: entry.publicKey }] }))],
      ['with degrees missing', () => credentials.map((entry) => ({ ...entry, coefficients: [] }))],
      ['that are not a list', () => ({})],
      ['listing more than 1000 trustees', () => [
        ...credentials, ...Array.from({ length: 998 }, (_, number) => ({ ...credentials[1], uuid: numberedUuid(number) })),
      ]],
    ])('refuses credentials %s, also as the list to compute the partial secrets for', async (_, make) => {
      own.store.trusteeCredentials = [];
      own.store.partialSecrets = [];
      expect(() => own.store.setTrusteeCredentials(make())).toThrow();
      await expect(refusalOf(() => own.store.generatePartialSecrets(make()))).rejects.toThrow();
      expect([own.store.trusteeCredentials, own.store.partialSecrets]).toEqual([[], []]);
    });

    it.each([
      ['the polynomial', () => own.store.generatePolynomial(3)],
      ['the partial secrets', () => own.store.generatePartialSecrets(credentials)],
      ['the validation', () => own.store.validateAndHandlePartialSecrets(sharesFor(own.store.uuid))],
    ])('%s, computed on while a reset starts the next trustee session, change nothing of it', async (_, start) => {
      const computing = start();
      own.store.resetStore();
      await computing;
      const { coefficientPairs, trusteeCredentials, partialSecrets, secretShare, electionPublicKey } = own.store;
      expect([coefficientPairs, trusteeCredentials, partialSecrets, secretShare, electionPublicKey]).toEqual([[], [], [], '', '']);
    });

    it('takes credentials listing exactly 1000 trustees', () => {
      own.store.trusteeCredentials = [];
      const listed = [...credentials, ...Array.from({ length: 997 }, (_, number) => ({ ...credentials[1], uuid: numberedUuid(number) }))];
      own.store.setTrusteeCredentials(listed);
      expect(own.store.trusteeCredentials).toHaveLength(1000);
    });

    // Every value `stepProgress` takes while `run` computes, and the one it holds at the end.
    async function progressOf(run) {
      const seen = [];
      const stop = watch(() => own.store.stepProgress, (value) => seen.push(value), { flush: 'sync' });
      const result = await run();
      stop();
      return { seen, result, last: own.store.stepProgress };
    }

    it.each([
      ['the polynomial', 'polynomial', () => own.store.generatePolynomial(5), 4],
      ['the partial secrets', 'partialSecrets', () => own.store.generatePartialSecrets(credentials), 3],
      ['the validation', 'validation', () => own.store.validateAndHandlePartialSecrets(sharesFor(own.store.uuid)), 3],
    ])('shows how far %s is, from none done to all, and nothing once it ends', async (_, step, run, total) => {
      const { seen, last } = await progressOf(run);
      expect(seen.at(-1)).toBeNull();
      const shown = seen.slice(0, -1);
      expect(shown[0]).toEqual({ step, done: 0, total });
      expect(shown.at(-1)).toEqual({ step, done: total, total });
      expect(shown.every((value, index) => value.step === step && value.total === total
        && (index === 0 || value.done >= shown[index - 1].done))).toBe(true);
      expect(last).toBeNull();
    });

    it.each([
      ['a validation that fails', () => {
        const shares = sharesFor(own.store.uuid);
        shares[1] = { ...shares[1], cryptogram: others[0].store.crypto.encryptText('01', own.store.publicKey) };
        return own.store.validateAndHandlePartialSecrets(shares);
      }],
      ['partial secrets for a key that is no point', () => own.store.generatePartialSecrets(
        credentials.map((entry, index) => (index === 2 ? { ...entry, publicKey: 'ff' } : entry)),
      ).catch(() => 'rejected')],
    ])('shows nothing once %s has ended', async (_, run) => {
      const { seen, result, last } = await progressOf(run);
      expect(result === false || result === 'rejected').toBe(true);
      expect(seen.length).toBeGreaterThan(1);
      expect([seen.at(-1), last]).toEqual([null, null]);
    });
  });
});

// Counts the calls of one of a facade's methods, and calls `onCall` with the count after each.
// Holds nothing of the facade itself, so that a test can see whether anything else still does.
function countCalls(facade, method, onCall = () => {}) {
  const calls = { count: 0 };
  const original = facade[method];
  facade[method] = function counted(...args) {
    calls.count += 1;
    const result = original.apply(this, args);
    onCall(calls.count);
    return result;
  };
  return calls;
}

v8.setFlagsFromString('--expose-gc');
const collectGarbage = vm.runInNewContext('gc');

describe('user store: the end of a trustee session ends its computations', () => {
  const ENTRIES = 300;

  // Each computation of a step over ENTRIES entries, the facade method it calls once an entry,
  // and what it gives when its session ends meanwhile.
  const COMPUTATIONS = [
    ['the polynomial', 'generateKeyPair', undefined, ({ store }) => () => store.generatePolynomial(ENTRIES + 1)],
    ['the partial secrets', 'encryptText', undefined, ({ store, listed }) => () => store.generatePartialSecrets(listed)],
    ['the validation', 'decryptText', false, ({ store, listed, shares }) => {
      store.setTrusteeCredentials(listed);
      return () => store.validateAndHandlePartialSecrets(shares);
    }],
  ];

  // A trustee with ENTRIES trustees listed and a share from each of them: copies of one
  // other trustee's credential, and the trustee's own share to itself in every entry.
  async function trusteeAmongMany() {
    const other = await trustee(numberedUuid(ENTRIES));
    const own = await trustee(numberedUuid(0));
    const [fromOwn] = await own.store.generatePartialSecrets([credentialOf(own)]);
    const listed = [credentialOf(own), ...Array.from({ length: ENTRIES - 1 }, (_, number) => ({
      ...credentialOf(other), uuid: numberedUuid(number + 1),
    }))];
    const shares = listed.map((entry) => ({ ...fromOwn, fromTrusteeUUID: entry.uuid }));
    return { ...own, listed, shares };
  }

  it.each(COMPUTATIONS)(
    '%s, when a reset comes five entries in, stops within a turn or two and then holds nothing of the trustee',
    async (_, method, endedResult, prepare) => {
      const own = await trusteeAmongMany();
      const start = prepare(own);
      const ended = own.store.currentSession();
      const held = {
        facade: new WeakRef(own.store.crypto), coefficientPairs: new WeakRef(toRaw(own.store.coefficientPairs)),
      };
      // The reset comes in a turn of the page, as a reconnection's does.
      let atReset;
      const calls = countCalls(own.store.crypto, method, (count) => {
        if (count === 5) {
          setTimeout(() => {
            atReset = calls.count;
            own.store.resetStore();
          }, 0);
        }
      });

      const result = await start();
      expect(atReset).toBeLessThan(ENTRIES);
      expect(calls.count - atReset).toBeLessThanOrEqual(2);
      expect(result).toBe(endedResult);
      expect(own.store.stepProgress).toBeNull();

      // What the ended computation held, while the ended session is still held as a step in its
      // pause holds it.
      await new Promise((resolve) => setTimeout(resolve, 0));
      collectGarbage();
      expect([held.facade.deref(), held.coefficientPairs.deref()]).toEqual([undefined, undefined]);
      expect(ended.ended).toBe(true);
    },
  );

  // A reset from within an entry (as a handler the computation calls could make it): the entry's
  // progress comes after the session has ended, and must not land in the next trustee's store.
  it.each(COMPUTATIONS)('%s shows no progress once a reset came within an entry', async (_, method, endedResult, prepare) => {
    const own = await trusteeAmongMany();
    const start = prepare(own);
    const afterReset = [];
    countCalls(own.store.crypto, method, (count) => {
      if (count !== 5) return;
      own.store.resetStore();
      watch(() => own.store.stepProgress, (value) => afterReset.push(value), { flush: 'sync' });
    });

    expect(await start()).toBe(endedResult);
    expect([own.store.stepProgress, afterReset]).toEqual([null, []]);
  });

  it('the progress shown after a reset is only that of the next trustee\'s computation', async () => {
    const own = await trusteeAmongMany();
    const seen = [];
    let next;
    countCalls(own.store.crypto, 'generateKeyPair', (count) => {
      if (count !== 5) return;
      setTimeout(() => {
        own.store.resetStore();
        watch(() => own.store.stepProgress, (value) => seen.push(value), { flush: 'sync' });
        own.store.setCrypto('secp256k1');
        next = own.store.generatePolynomial(4);
      }, 0);
    });

    await own.store.generatePolynomial(ENTRIES + 1);
    await vi.waitFor(() => expect(next).toBeDefined());
    await next;
    expect(seen).toEqual([0, 1, 2, 3].map((done) => ({ step: 'polynomial', done, total: 3 })).concat(null));
    expect(own.store.coefficientPairs).toHaveLength(3);
  });
});

describe('user store: one trustee session after another', () => {
  const OTHER_PATH = '/media/stick/grace.trustee-key';
  const identity = (uuid) => ({ orchestratorId: 1, uuid, name: uuid, email: '' });
  const landedOn = (path) => written.filter((entry) => entry.path === path).map((entry) => JSON.parse(entry.contents).uuid);

  // Writes to PATH wait for the test; any other path takes them at once.
  function holdWritesTo(path) {
    const held = [];
    native.handle(WRITE, (args) => {
      if (args.path !== path) return written.push(args);
      return new Promise((resolve) => held.push(() => resolve(written.push(args))));
    });
    return held;
  }

  it('a write held back for one file holds back no write to another after a reset, only those to the same file', async () => {
    const held = holdWritesTo(PATH);
    const user = useUserStore();
    user.setConnectionFilePath(PATH);
    user.setCurrentUser(identity('first'));
    await vi.waitFor(() => expect(held).toHaveLength(1));

    user.resetStore();
    user.setConnectionFilePath(OTHER_PATH);
    user.setCurrentUser(identity('second'));
    await user.flush();
    expect(landedOn(OTHER_PATH)).toEqual(['second']);

    user.resetStore();
    user.setConnectionFilePath(PATH);
    user.setCurrentUser(identity('third'));
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(held).toHaveLength(1);
    held[0]();
    await vi.waitFor(() => expect(held).toHaveLength(2));
    held[1]();
    await user.flush();
    expect(landedOn(PATH)).toEqual(['first', 'third']);
  });

  it('a change that computes across awaits runs to its end before the next change starts', async () => {
    const user = useUserStore();
    user.setCrypto('secp256k1');
    const order = [];
    const first = user.applyCeremonyChange(async () => {
      order.push('first starts');
      await new Promise((resolve) => setTimeout(resolve, 10));
      await user.generatePolynomial(2);
      order.push('first ends');
    });
    const second = user.applyCeremonyChange(() => order.push('second'));
    expect(await (await first).saved).toBe(true);
    expect(await (await second).saved).toBe(true);
    expect(order).toEqual(['first starts', 'first ends', 'second']);
  });

  it('a change whose session ends while it computes is dropped, whatever it throws, and nothing is written for it', async () => {
    const user = useUserStore();
    user.setCrypto('secp256k1');
    user.setConnectionFilePath(PATH);
    const session = user.currentSession();
    let resume;
    const change = user.applyCeremonyChange(async () => {
      await new Promise((resolve) => { resume = resolve; });
      if (!user.isCurrentSession(session)) throw new Error('the session has ended');
      await user.generatePolynomial(2);
    });
    user.resetStore();
    user.setConnectionFilePath(OTHER_PATH);
    resume();
    const { result, saved } = await change;
    expect([result, await saved]).toEqual([undefined, false]);
    await settle();
    expect(user.coefficientPairs).toEqual([]);
    expect(written.map(({ path, contents }) => [path, JSON.parse(contents).coefficients])).toEqual([[OTHER_PATH, []]]);
  });
});

describe('user store: telling the key file it holds from another', () => {
  // A trustee in the middle of its ceremony: polynomial, credentials and channel token.
  async function midCeremony() {
    const other = await trustee(numberedUuid(2));
    const own = await trustee(numberedUuid(1));
    own.store.setCurrentUser({ ...identityOf(own.store), cableToken: 'token-1', orchestratorAuthority: 'https://orchestrator.test/e2e/register' });
    await own.store.generatePartialSecrets([credentialOf(own), credentialOf(other)]);
    return own.store;
  }
  const identityOf = (store) => ({ orchestratorId: store.orchestratorId, uuid: store.uuid, name: store.name, email: store.email });
  const otherScalar = (text) => `${text.slice(0, -1)}${text.endsWith('0') ? '1' : '0'}`;
  // The file with the other trustee's credential (the second listed) changed by `edit`(credential, file).
  const inOtherCredential = (edit) => (file) => ({
    ...file, trusteeCredentials: file.trusteeCredentials.map((credential, index) => (index === 1 ? edit(credential, file) : credential)),
  });
  const withCoefficients = (edit) => (credential) => ({
    ...credential, coefficients: credential.coefficients.map((entry) => edit(entry, credential)),
  });

  // How the file read back differs from the one the mark was taken of, and whether the store
  // then holds that file still.
  it.each([
    // The file's share and key are null, which the reset leaves empty texts in the store.
    ['not at all', (file) => file, true],
    ['in the private key', (file) => ({ ...file, privateKey: otherScalar(file.privateKey) }), false],
    ['in a coefficient\'s secret only', (file) => ({
      ...file, coefficients: file.coefficients.map((pair) => ({ ...pair, secret: otherScalar(pair.secret) })),
    }), false],
    ['in the channel token', (file) => ({ ...file, cableToken: 'token-2' }), false],
    ['in the share', (file) => ({ ...file, secretShare: otherScalar(file.privateKey) }), false],
    ['by a credential fewer', (file) => ({ ...file, trusteeCredentials: file.trusteeCredentials.slice(1) }), false],
    // A second signature of the same key: the file is another one all the same.
    ['in the signature alone', (file, store) => ({ ...file, signature: store.sign('') }), false],
    ['in the orchestrator address', (file) => ({ ...file, orchestratorAuthority: 'https://other.test/e2e/register' }), false],
    ['in the election key', (file) => ({ ...file, electionPublicKey: file.publicKey }), false],
    ['in a credential\'s coefficient', inOtherCredential(withCoefficients((entry, credential) => ({ ...entry, coefficient: credential.publicKey }))), false],
    ['in a credential\'s coefficient degree', inOtherCredential(withCoefficients((entry) => ({ ...entry, degree: entry.degree + 1 }))), false],
    ['in a credential\'s public key', inOtherCredential((credential, file) => ({ ...credential, publicKey: file.publicKey })), false],
    ['in a credential\'s uuid', inOtherCredential((credential) => ({ ...credential, uuid: numberedUuid(3) })), false],
  ])('differing %s', async (_, change, holds) => {
    const store = await midCeremony();
    const mark = store.keyFileMark();
    const file = change(JSON.parse(store.userPrivateData), store);
    // The mark holds the keys neither as texts nor inside a text.
    const markText = JSON.stringify(mark);
    expect([store.privateKey, ...store.coefficientPairs.map((pair) => pair.secret), 'token-1'].filter((secret) => markText.includes(secret)))
      .toEqual([]);

    store.resetStore();
    store.setCurrentUser(file);
    expect(store.holdsKeyFile(mark)).toBe(holds);
    expect(store.holdsKeyFile(null)).toBe(false);
  });
});
