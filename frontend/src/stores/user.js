// The trustee's own state: identity, key pair, curve and facade, orchestrator address and
// channel token, and the key ceremony's results. Everything that belongs in the key file is
// mirrored into it whenever it changes and a key-file path is set.
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';
import { defineStore } from 'pinia';
import { computed, markRaw, ref, shallowRef, watch } from 'vue';
import { KXCrypto, MAX_TRUSTEES, ThresholdCeremony } from '../../kx_crypto/index.js';
import { serializeKeyFile } from '../key_file/serialize_key_file.js';
import { logError, logInfo } from '../services/log.js';
import { useErrorStore } from './error.js';
import { createTrusteeSessions } from './trustee_session.js';

const CRYPTO_NOT_INITIALIZED = 'Crypto has not been initialized.';

// What a computation of a trustee session that ended meanwhile gives.
const ENDED = Symbol('the trustee session has ended');

const isFilledText = (value) => typeof value === 'string' && value !== '';

// A key-file text as a reset and reopening the file leave it: the share and the election key
// are then empty texts where the file holds null. The serialiser writes these members only in
// the top object, and the sequence cannot stand inside a text (a quote there is escaped), so
// nothing else is replaced.
function asReopened(text) {
  return text.replace(',"secretShare":null,', ',"secretShare":"",')
    .replace(',"electionPublicKey":null,', ',"electionPublicKey":"",');
}

const coefficientsOf = (credential) => credential.coefficients ?? [];

// The credentials as the key file holds them: the members the serialiser writes, in order.
function sameCredentials(held, other) {
  if (held === other) return true;
  return held.length === other.length && held.every((credential, index) => {
    const listed = other[index];
    const [heldCoefficients, listedCoefficients] = [coefficientsOf(credential), coefficientsOf(listed)];
    return credential.uuid === listed.uuid && credential.publicKey === listed.publicKey
      && heldCoefficients.length === listedCoefficients.length
      && heldCoefficients.every((coefficient, at) => coefficient.degree === listedCoefficients[at].degree
        && coefficient.coefficient === listedCoefficients[at].coefficient);
  });
}

function byDegree(first, second) {
  return first.degree - second.degree;
}

// Degrees 1 to count, each once, in any order.
function hasDegreesUpTo(coefficients, count) {
  if (!Array.isArray(coefficients) || coefficients.length !== count) return false;
  const degrees = coefficients.map((coefficient) => coefficient?.degree).sort((a, b) => a - b);
  return degrees.every((degree, index) => degree === index + 1);
}

function sameCoefficients(listed, own) {
  const sortedListed = [...listed].sort(byDegree);
  const sortedOwn = [...own].sort(byDegree);
  return sortedListed.every((coefficient, index) => coefficient.degree === sortedOwn[index].degree
    && coefficient.coefficient === sortedOwn[index].coefficient);
}

export const useUserStore = defineStore('user', () => {
  const connectionFilePath = ref('');
  const orchestratorId = ref(0);
  const privateKey = ref('');
  const publicKey = ref('');
  const signature = ref('');
  const uuid = ref('');
  const name = ref('');
  const email = ref('');
  const coefficientPairs = ref([]);
  // Always replaced whole. A list at the bound holds up to 16 MiB of texts, which the key file's
  // text reads at every change: through deep reactivity that read took a large part of a second.
  const trusteeCredentials = shallowRef([]);
  const partialSecrets = ref([]);
  const secretShare = ref(null);
  const electionPublicKey = ref(null);
  const orchestratorAuthority = ref(null);
  const cableToken = ref(null);
  const curveName = ref(undefined);
  // How far this trustee's own computation of a ceremony step is: null while none runs, else
  // { step: 'polynomial' | 'partialSecrets' | 'validation', done, total }.
  const stepProgress = ref(null);
  // The facade holds curve tables: reactivity inside it would only cost time.
  const crypto = shallowRef(null);

  function keyFileState() {
    return {
      orchestratorId: orchestratorId.value,
      uuid: uuid.value,
      name: name.value,
      email: email.value,
      privateKey: privateKey.value,
      publicKey: publicKey.value,
      signature: signature.value,
      coefficientPairs: coefficientPairs.value,
      trusteeCredentials: trusteeCredentials.value,
      secretShare: secretShare.value,
      electionPublicKey: electionPublicKey.value,
      orchestratorAuthority: orchestratorAuthority.value,
      cableToken: cableToken.value,
      curveName: curveName.value,
    };
  }

  // The key-file text, or null while the state cannot be written (persistDataInFile says why).
  const userPrivateData = computed(() => {
    try {
      return serializeKeyFile(keyFileState());
    } catch {
      return null;
    }
  });

  const publicCoefficients = computed(() => coefficientPairs.value.map((pair) => ({
    degree: pair.degree,
    coefficient: pair.public,
  })));

  function requireCrypto() {
    // The bare text is what callers and their logs have always seen.
    if (!crypto.value) throw CRYPTO_NOT_INITIALIZED;
    return crypto.value;
  }

  function setCrypto(newCurveName) {
    curveName.value = newCurveName;
    crypto.value = markRaw(new KXCrypto(newCurveName));
  }

  function setOrchestratorAuthority(value) {
    orchestratorAuthority.value = value;
  }

  function setConnectionFilePath(value) {
    connectionFilePath.value = value;
  }

  function generateKeyPair() {
    const facade = requireCrypto();
    const keyPair = facade.generateKeyPair();
    publicKey.value = keyPair.publicKey;
    privateKey.value = keyPair.privateKey;
    signature.value = facade.sign('', keyPair.privateKey);
    logInfo('Generated keypair');
  }

  function sign(message) {
    return requireCrypto().sign(message, privateKey.value);
  }

  function setCurrentUser(record) {
    orchestratorId.value = record.orchestratorId;
    uuid.value = record.uuid;
    name.value = record.name;
    email.value = record.email;
    const texts = {
      publicKey, cableToken, privateKey, signature, orchestratorAuthority, secretShare, electionPublicKey,
    };
    for (const [member, target] of Object.entries(texts)) {
      if (isFilledText(record[member])) target.value = record[member];
    }
    if (Array.isArray(record.coefficients)) coefficientPairs.value = record.coefficients;
    if (Array.isArray(record.trusteeCredentials)) trusteeCredentials.value = record.trusteeCredentials;
    if (isFilledText(record.curveName)) setCrypto(record.curveName);
  }

  // The orchestrator chooses whose shares this trustee computes and checks. A list without
  // this trustee's own key and coefficients would let it substitute a key of its own, and
  // coefficients of another degree would break the threshold. A list that the key file could not
  // hold is refused before its partial secrets are computed: the write would fail after minutes
  // of computing, and again at every re-send.
  function checkTrusteeCredentials(credentials) {
    if (!Array.isArray(credentials)) throw new Error('The trustee credentials must be a list');
    if (credentials.length > MAX_TRUSTEES) throw new Error(`The trustee credentials must not exceed ${MAX_TRUSTEES}`);
    const degreeCount = coefficientPairs.value.length;
    for (const credential of credentials) {
      if (!hasDegreesUpTo(credential?.coefficients, degreeCount)) {
        throw new Error(`Unexpected coefficient degrees from trustee with uuid: ${credential?.uuid}`);
      }
    }
    const own = credentials.filter((credential) => credential.uuid === uuid.value);
    if (own.length !== 1) {
      throw new Error('The trustee credentials must list this trustee exactly once');
    }
    if (own[0].publicKey !== publicKey.value || !sameCoefficients(own[0].coefficients, publicCoefficients.value)) {
      throw new Error("The trustee credentials do not hold this trustee's own public key and coefficients");
    }
    serializeKeyFile({ ...keyFileState(), trusteeCredentials: credentials });
  }

  function setTrusteeCredentials(credentials) {
    checkTrusteeCredentials(credentials);
    trusteeCredentials.value = credentials;
  }

  // Runs a computation of the trustee session now, which gives the page its turns, with the
  // session's signal (a reset stops it at its next turn) and its progress shown as `step`'s. Gives
  // ENDED when the session ended meanwhile: the result then belongs to no one.
  async function computeInSession(step, compute) {
    const owner = currentSession();
    const onProgress = (done, total) => {
      if (!owner.ended) stepProgress.value = { step, done, total };
    };
    try {
      const result = await compute({ signal: owner.signal, onProgress });
      return owner.ended ? ENDED : result;
    } catch (error) {
      if (owner.ended) return ENDED;
      throw error;
    } finally {
      if (!owner.ended) stepProgress.value = null;
    }
  }

  // Resolves once the polynomial is made and held: up to 999 key pairs, which take seconds, so
  // the page gets its turns meanwhile.
  async function generatePolynomial(threshold) {
    const facade = requireCrypto();
    // The ceremony refuses thresholds below 1 and those that are no integer. Only a number is
    // compared: a list from the orchestrator would be written out first.
    if (typeof threshold === 'number' && threshold > MAX_TRUSTEES) {
      throw new Error(`The threshold must not exceed ${MAX_TRUSTEES}`);
    }
    const pairs = await computeInSession('polynomial', (options) => ThresholdCeremony.generatePolynomial(facade, threshold, options));
    if (pairs === ENDED) return;
    coefficientPairs.value = pairs;
    logInfo('Generated polynomial');
  }

  // Resolves with the partial secrets for `credentials` (checked first; by default the list held)
  // once they are computed and the store holds both. The computation gives the page its turns, so
  // it works on what the store held at its start and changes the store only at its end, all at once.
  async function generatePartialSecrets(credentials) {
    const facade = requireCrypto();
    if (credentials !== undefined) checkTrusteeCredentials(credentials);
    const listed = credentials ?? trusteeCredentials.value;
    const computed = await computeInSession('partialSecrets', (options) => ThresholdCeremony.generatePartialSecrets(
      facade, uuid.value, coefficientPairs.value, privateKey.value, listed, options,
    ));
    if (computed === ENDED) return undefined;
    trusteeCredentials.value = listed;
    partialSecrets.value = computed;
    return computed;
  }

  // Resolves with true when every received share checks out; the store then holds this
  // trustee's share of the election key. A share that cannot be decrypted or checked gives false.
  async function validateAndHandlePartialSecrets(receivedPartialSecrets) {
    const facade = requireCrypto();
    const own = {
      uuid: uuid.value, privateKey: privateKey.value, coefficientPairs: coefficientPairs.value, credentials: trusteeCredentials.value,
    };
    const kept = await computeInSession('validation', async (options) => {
      const checked = await ThresholdCeremony.checkAndCombine(facade, receivedPartialSecrets, own, options);
      if (!checked.valid) logError(String(checked.reason));
      return checked;
    });
    if (kept === ENDED || !kept.valid) return false;
    secretShare.value = kept.share;
    electionPublicKey.value = kept.electionKey;
    trusteeCredentials.value = [];
    return true;
  }

  function reportWriteFailure(error) {
    return useErrorStore().reportError('application', error);
  }

  // What the ceremony steps change, the partial secrets among it although the file lacks them.
  const ceremonyRefs = { coefficientPairs, trusteeCredentials, partialSecrets, secretShare, electionPublicKey };

  const sessions = createTrusteeSessions({
    keyFilePath: () => connectionFilePath.value,
    keyFileText: () => userPrivateData.value,
    keyFileMark,
    serializeKeyFile: () => serializeKeyFile(keyFileState()),
    ceremonyState: () => Object.fromEntries(Object.entries(ceremonyRefs).map(([member, target]) => [member, target.value])),
    restoreCeremonyState: (state) => {
      for (const [member, value] of Object.entries(state)) ceremonyRefs[member].value = value;
    },
    reportWriteFailure,
  });

  // A token of the session now, for work that spans awaits: `isCurrentSession(token)` is false
  // once the store was reset, and the work then touches nothing of the store.
  function currentSession() {
    return sessions.current;
  }

  function isCurrentSession(token) {
    return token === sessions.current;
  }

  function persistDataInFile(options) {
    return sessions.current.write(options);
  }

  function flush() {
    return sessions.current.flush();
  }

  function ceremonyChangesSettled() {
    return sessions.current.changesSettled();
  }

  function applyCeremonyChange(change) {
    return sessions.current.applyChange(change);
  }

  // What tells the key file the store holds from another, without holding its keys: a digest
  // of the file's text without the credentials, as reopening the file gives it back (the
  // trustee's identity, keys, channel token and results), and the credentials listed, which are
  // public. A digest of a list at the bound would hold the page for half a second; compared
  // member by member it takes milliseconds. Null while the state is one the file cannot hold.
  function keyFileMark() {
    if (userPrivateData.value === null) return null;
    const withoutCredentials = serializeKeyFile({ ...keyFileState(), trusteeCredentials: [] });
    return { digest: bytesToHex(sha256(utf8ToBytes(asReopened(withoutCredentials)))), credentials: trusteeCredentials.value };
  }

  // Whether the store holds the key file that `keyFileMark()` gave `mark` for: the same trustee
  // at the same orchestrator, with the same keys and the same results of the ceremony.
  function holdsKeyFile(mark) {
    const held = keyFileMark();
    if (!mark || held === null) return false;
    return held.digest === mark.digest && sameCredentials(held.credentials, mark.credentials);
  }

  watch(userPrivateData, () => {
    sessions.current.writeIfNew();
  });

  function generateSnapshot() {
    return {
      orchestratorId: orchestratorId.value,
      uuid: uuid.value,
      name: name.value,
      email: email.value,
      publicKey: publicKey.value,
      trusteeCredentials: trusteeCredentials.value,
      electionPublicKey: electionPublicKey.value,
      orchestratorAuthority: orchestratorAuthority.value,
      curveName: curveName.value,
      publicCoefficients: publicCoefficients.value,
    };
  }

  function resetStore() {
    sessions.begin();
    connectionFilePath.value = '';
    orchestratorId.value = 0;
    privateKey.value = '';
    publicKey.value = '';
    signature.value = '';
    uuid.value = '';
    name.value = '';
    email.value = '';
    partialSecrets.value = [];
    coefficientPairs.value = [];
    trusteeCredentials.value = [];
    secretShare.value = '';
    electionPublicKey.value = '';
    orchestratorAuthority.value = null;
    cableToken.value = null;
    curveName.value = undefined;
    crypto.value = null;
    stepProgress.value = null;
  }

  return {
    connectionFilePath,
    orchestratorId,
    privateKey,
    publicKey,
    signature,
    uuid,
    name,
    email,
    coefficientPairs,
    trusteeCredentials,
    partialSecrets,
    secretShare,
    electionPublicKey,
    orchestratorAuthority,
    cableToken,
    curveName,
    crypto,
    stepProgress,
    userPrivateData,
    publicCoefficients,
    setCrypto,
    setOrchestratorAuthority,
    setConnectionFilePath,
    generateKeyPair,
    sign,
    setCurrentUser,
    setTrusteeCredentials,
    generatePolynomial,
    generatePartialSecrets,
    validateAndHandlePartialSecrets,
    persistDataInFile,
    flush,
    ceremonyChangesSettled,
    currentSession,
    isCurrentSession,
    applyCeremonyChange,
    keyFileMark,
    holdsKeyFile,
    generateSnapshot,
    resetStore,
  };
});
