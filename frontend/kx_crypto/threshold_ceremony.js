// The three computations of the key ceremony over a KXCrypto facade: the secret polynomial,
// the encrypted shares for the listed trustees, and the check of the shares received.
import { readTrusteeId } from './threshold.js';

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

function generatePolynomial(crypto, threshold) {
  // Only a number is compared: any other value would be converted first, and a list nested
  // deeply enough overflows the stack on the way.
  if (typeof threshold === 'number' && threshold <= 0) {
    throw 'Threshold must be greater than zero';
  }
  if (!Number.isInteger(threshold)) {
    throw new Error('Threshold must be an integer');
  }
  const pairs = [];
  for (let degree = 1; degree < threshold; degree++) {
    const { privateKey, publicKey } = crypto.generateKeyPair();
    pairs.push({ degree, secret: privateKey, public: publicKey });
  }
  return pairs;
}

function generatePartialSecrets(crypto, ownUuid, ownCoefficientPairs, ownPrivateKey, trusteeCredentials) {
  checkTrusteeIds(trusteeCredentials, ownUuid, crypto);
  const secrets = [...ownCoefficientPairs].sort(byDegree).map((pair) => pair.secret);
  return trusteeCredentials.map((credential) => {
    const share = crypto.computePartialDecryptionKeyShare(uuidToHex(credential.uuid), ownPrivateKey, secrets);
    return {
      fromTrusteeUUID: ownUuid,
      toTrusteeUUID: credential.uuid,
      cryptogram: crypto.encryptText(share, credential.publicKey),
    };
  });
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

function decryptPartialSecrets(crypto, ownPrivateKey, partialSecrets) {
  checkOneShareEach(partialSecrets);
  return partialSecrets.map((entry) => ({
    toTrusteeUUID: entry.toTrusteeUUID,
    fromTrusteeUUID: entry.fromTrusteeUUID,
    partialSecret: crypto.decryptText(entry.cryptogram, ownPrivateKey),
  }));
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

// Throws on the first share that does not belong to a complete, valid set: one share from
// each listed trustee, each addressed to this trustee and each consistent with its sender's
// public key and coefficients.
function validatePartialSecrets(crypto, decryptedPartialSecrets, trusteeCredentials, ownUuid, ownCoefficientPairs) {
  checkTrusteeIds(trusteeCredentials, ownUuid, crypto);
  const ownId = uuidToHex(ownUuid);
  if (!Array.isArray(ownCoefficientPairs)) {
    throw new Error('own coefficient pairs must be a list');
  }
  if (decryptedPartialSecrets.length === 0) {
    throw new Error('There are no partial secrets to validate');
  }
  checkOneShareEach(decryptedPartialSecrets);
  const senders = new Set();
  for (const entry of decryptedPartialSecrets) {
    const sender = trusteeCredentials.find((credential) => credential.uuid === entry.fromTrusteeUUID);
    if (!sender) {
      throw new Error(`Information missing for trustee with uuid: ${entry.fromTrusteeUUID}`);
    }
    if (entry.toTrusteeUUID !== ownUuid) {
      throw new Error(`Partial secret from trustee with uuid: ${sender.uuid} is addressed to ${entry.toTrusteeUUID}`);
    }
    senders.add(sender.uuid);
    const coefficients = senderCoefficients(sender, ownCoefficientPairs.length);
    if (!crypto.isValidPartialDecryptionKeyShare(entry.partialSecret, ownId, sender.publicKey, coefficients)) {
      throw new Error(`Invalid partial secret from trustee with uuid: ${sender.uuid}`);
    }
  }
  const silent = trusteeCredentials.find((credential) => !senders.has(credential.uuid));
  if (silent) {
    throw new Error(`Missing partial secret from trustee with uuid: ${silent.uuid}`);
  }
}

export class ThresholdCeremony {
  static generatePolynomial = generatePolynomial;
  static generatePartialSecrets = generatePartialSecrets;
  static decryptPartialSecrets = decryptPartialSecrets;
  static validatePartialSecrets = validatePartialSecrets;
  static uuidToHex = uuidToHex;
}
