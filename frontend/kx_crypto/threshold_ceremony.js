// The three computations of the key ceremony over a KXCrypto facade: the secret polynomial,
// the encrypted shares for the listed trustees, and the check of the shares received with the
// trustee's share of the election key and the election key that they give. Those
// over a list run for seconds, minutes at the bound, so they give the page its turns, stop at
// the next turn once their `signal` is aborted, and tell `onProgress(done, total)` how far
// they are: once with 0 at the start, then after each entry.
import { givePageItsTurn } from './page_turns.js';
import { powersOf, readTrusteeId } from './threshold.js';
import { hexToPoint, hexToScalar, multiplyPoint, pointEquals } from './utils.js';

// The most trustees a ceremony may have: the threshold, the credentials listed and the shares
// received. The computations give the page its turns, but beyond it one would compute for hours.
export const MAX_TRUSTEES = 1000;

function uuidToHex(uuid) {
  if (typeof uuid !== 'string') {
    throw new Error('trustee uuid must be a text');
  }
  return uuid.replace(/-/g, '');
}

function trusteeId(uuid, crypto) {
  return readTrusteeId(uuidToHex(uuid), crypto.curve, uuid);
}

// Equal ids would give two trustees the same share. The own trustee may be listed among the
// credentials; when it is not, its id must still differ from every listed one.
function checkTrusteeIds(credentials, ownUuid, crypto) {
  const ownId = trusteeId(ownUuid, crypto).toString();
  const listed = new Set();
  for (const credential of credentials) {
    const id = trusteeId(credential.uuid, crypto).toString();
    const clashesWithOwn = id === ownId && credential.uuid !== ownUuid;
    if (listed.has(id) || clashesWithOwn) {
      throw new Error(`invalid trustee id: ${credential.uuid}`);
    }
    listed.add(id);
  }
}

function byDegree(first, second) {
  return first.degree - second.degree;
}

// Calls `each(index)` for 0 to total - 1, the page's turns and the progress between them.
async function inTurns(total, each, { signal, onProgress } = {}) {
  onProgress?.(0, total);
  for (let index = 0; index < total; index++) {
    await givePageItsTurn(signal);
    await each(index);
    onProgress?.(index + 1, total);
  }
}

async function generatePolynomial(crypto, threshold, options) {
  // Only a number is compared: any other value would be converted first, and a list nested
  // deeply enough overflows the stack on the way.
  if (typeof threshold === 'number' && threshold <= 0) {
    throw 'Threshold must be greater than zero';
  }
  if (!Number.isInteger(threshold)) {
    throw new Error('Threshold must be an integer');
  }
  const pairs = [];
  await inTurns(threshold - 1, (index) => {
    const { privateKey, publicKey } = crypto.generateKeyPair();
    pairs.push({ degree: index + 1, secret: privateKey, public: publicKey });
  }, options);
  return pairs;
}

async function generatePartialSecrets(crypto, ownUuid, ownCoefficientPairs, ownPrivateKey, trusteeCredentials, options) {
  checkTrusteeIds(trusteeCredentials, ownUuid, crypto);
  const secrets = [...ownCoefficientPairs].sort(byDegree).map((pair) => pair.secret);
  const partialSecrets = [];
  await inTurns(trusteeCredentials.length, (index) => {
    const credential = trusteeCredentials[index];
    const share = crypto.computePartialDecryptionKeyShare(uuidToHex(credential.uuid), ownPrivateKey, secrets);
    partialSecrets.push({
      fromTrusteeUUID: ownUuid,
      toTrusteeUUID: credential.uuid,
      cryptogram: crypto.encryptText(share, credential.publicKey),
    });
  }, options);
  return partialSecrets;
}

// One share from each sender, checked before anything is decrypted: a list that repeats one
// share would otherwise cost a decryption for every copy.
function checkOneShareEach(partialSecrets) {
  const senders = new Set();
  for (const entry of partialSecrets) {
    if (senders.has(entry.fromTrusteeUUID)) {
      throw new Error(`More than one partial secret from trustee with uuid: ${entry.fromTrusteeUUID}`);
    }
    senders.add(entry.fromTrusteeUUID);
  }
}

// The listed credential of each entry's sender, in the entries' order. What needs no decryption
// is checked here: one share from each listed trustee and none from another, each addressed to
// this trustee. A list from unknown senders would otherwise cost a decryption for every entry.
function checkSenders(partialSecrets, trusteeCredentials, ownUuid) {
  checkOneShareEach(partialSecrets);
  const listed = new Map();
  for (const credential of trusteeCredentials) {
    if (!listed.has(credential.uuid)) listed.set(credential.uuid, credential);
  }
  const senders = partialSecrets.map((entry) => {
    const sender = listed.get(entry.fromTrusteeUUID);
    if (!sender) {
      throw new Error(`Information missing for trustee with uuid: ${entry.fromTrusteeUUID}`);
    }
    if (entry.toTrusteeUUID !== ownUuid) {
      throw new Error(`Partial secret from trustee with uuid: ${sender.uuid} is addressed to ${entry.toTrusteeUUID}`);
    }
    return sender;
  });
  const heardFrom = new Set(senders.map((sender) => sender.uuid));
  const silent = trusteeCredentials.find((credential) => !heardFrom.has(credential.uuid));
  if (silent) {
    throw new Error(`Missing partial secret from trustee with uuid: ${silent.uuid}`);
  }
  return senders;
}

async function decryptPartialSecrets(crypto, ownPrivateKey, partialSecrets, options) {
  checkOneShareEach(partialSecrets);
  const decrypted = [];
  await inTurns(partialSecrets.length, (index) => {
    const entry = partialSecrets[index];
    decrypted.push({
      toTrusteeUUID: entry.toTrusteeUUID,
      fromTrusteeUUID: entry.fromTrusteeUUID,
      partialSecret: crypto.decryptText(entry.cryptogram, ownPrivateKey),
    });
  }, options);
  return decrypted;
}

// The sender's public coefficients in ascending degree, which must be exactly 1..count.
function senderCoefficients(credential, count) {
  const coefficients = Array.isArray(credential.coefficients) ? [...credential.coefficients].sort(byDegree) : null;
  const degreesMatch = coefficients !== null && coefficients.length === count
    && coefficients.every((coefficient, i) => coefficient.degree === i + 1);
  if (!degreesMatch) {
    throw new Error(`Unexpected coefficient degrees from trustee with uuid: ${credential.uuid}`);
  }
  return coefficients.map((coefficient) => coefficient.coefficient);
}

// Rejects on the first share that does not belong to a complete, valid set: one share from
// each listed trustee, each addressed to this trustee and each consistent with its sender's
// public key and coefficients.
async function validatePartialSecrets(crypto, decryptedPartialSecrets, trusteeCredentials, ownUuid, ownCoefficientPairs, options = {}) {
  checkTrusteeIds(trusteeCredentials, ownUuid, crypto);
  const ownId = uuidToHex(ownUuid);
  if (!Array.isArray(ownCoefficientPairs)) {
    throw new Error('own coefficient pairs must be a list');
  }
  if (decryptedPartialSecrets.length === 0) {
    throw new Error('There are no partial secrets to validate');
  }
  const senders = checkSenders(decryptedPartialSecrets, trusteeCredentials, ownUuid);
  await inTurns(decryptedPartialSecrets.length, async (index) => {
    const sender = senders[index];
    const coefficients = senderCoefficients(sender, ownCoefficientPairs.length);
    const valid = await checkPartialSecretShare(
      crypto, decryptedPartialSecrets[index].partialSecret, ownId, sender.publicKey, coefficients, options,
    );
    if (!valid) {
      throw new Error(`Invalid partial secret from trustee with uuid: ${sender.uuid}`);
    }
  }, options);
}

// The facade's share check (the same texts, the same errors), for one share against many
// coefficients, which takes seconds: reading a point text costs a square root and each
// coefficient a multiplication, so the page gets its turns between them.
async function checkPartialSecretShare(crypto, partialShare, ownTrusteeId, senderPublicKey, senderPublicCoefficients, { signal } = {}) {
  const { curve } = crypto;
  const share = hexToScalar(partialShare, curve);
  const id = readTrusteeId(ownTrusteeId, curve);
  const publicKey = hexToPoint(senderPublicKey, curve);
  const coefficients = [];
  for (const text of senderPublicCoefficients) {
    await givePageItsTurn(signal);
    coefficients.push(hexToPoint(text, curve));
  }
  const powers = powersOf(id, coefficients.length, curve);
  let publicShare = publicKey.toJac();
  for (const [i, coefficient] of coefficients.entries()) {
    await givePageItsTurn(signal);
    publicShare = publicShare.add(multiplyPoint(powers[i], coefficient));
  }
  await givePageItsTurn(signal);
  return pointEquals(publicShare.toAffine(), multiplyPoint(share, curve.G));
}

// The election key, the sum of the trustees' public keys. Reading a point text costs a square
// root, so the keys are summed in groups with the page's turns between them.
const KEYS_PER_TURN = 16;

async function combinePublicKeys(crypto, publicKeys, { signal } = {}) {
  const sums = [];
  for (let start = 0; start < publicKeys.length; start += KEYS_PER_TURN) {
    await givePageItsTurn(signal);
    sums.push(crypto.aggregatePublicKeys(publicKeys.slice(start, start + KEYS_PER_TURN)));
  }
  return crypto.aggregatePublicKeys(sums);
}

// The trustee's share of the election key and the election key from the shares received:
// { valid: true, share, electionKey }, or { valid: false, reason } with the error that tells why
// they do not check out. `own`: { uuid, privateKey, coefficientPairs, credentials } as the
// trustee held them when the validation began. What needs no decryption is checked first, so
// that a list from senders not listed costs no decryption at all. A share counts as done once it
// is decrypted and checked. Rejects once `signal` is aborted: a computation stopped by the end of
// its session found nothing wrong with the shares.
async function checkAndCombine(crypto, receivedPartialSecrets, own, { signal, onProgress = () => {} } = {}) {
  const threshold = own.coefficientPairs.length + 1;
  const progress = { decrypted: 0, checked: 0 };
  const countAs = (stage) => (done, total) => {
    progress[stage] = done;
    onProgress(Math.floor((progress.decrypted + progress.checked) / 2), total);
  };
  let decrypted;
  try {
    if (receivedPartialSecrets.length > MAX_TRUSTEES) {
      throw new Error(`The partial secrets must not exceed ${MAX_TRUSTEES}`);
    }
    if (threshold > own.credentials.length) {
      throw new Error(`The threshold ${threshold} exceeds the ${own.credentials.length} trustees listed`);
    }
    checkSenders(receivedPartialSecrets, own.credentials, own.uuid);
    decrypted = await decryptPartialSecrets(
      crypto, own.privateKey, receivedPartialSecrets, { signal, onProgress: countAs('decrypted') },
    );
    await validatePartialSecrets(
      crypto, decrypted, own.credentials, own.uuid, own.coefficientPairs, { signal, onProgress: countAs('checked') },
    );
  } catch (error) {
    if (signal?.aborted) throw error;
    return { valid: false, reason: error };
  }
  const share = crypto.computeDecryptionKeyShare(decrypted.map((entry) => entry.partialSecret));
  const electionKey = await combinePublicKeys(crypto, own.credentials.map((entry) => entry.publicKey), { signal });
  return { valid: true, share, electionKey };
}

export class ThresholdCeremony {
  static generatePolynomial = generatePolynomial;
  static generatePartialSecrets = generatePartialSecrets;
  static decryptPartialSecrets = decryptPartialSecrets;
  static validatePartialSecrets = validatePartialSecrets;
  static checkPartialSecretShare = checkPartialSecretShare;
  static checkSenders = checkSenders;
  static combinePublicKeys = combinePublicKeys;
  static checkAndCombine = checkAndCombine;
  static uuidToHex = uuidToHex;
}
