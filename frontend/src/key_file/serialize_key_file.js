// The trustee key file's text, made from the user store's state: one compact JSON object in the
// order the front end writes it. Pure: it reads the state and returns the text, or throws a
// KeyFileError before anything could be written.
//
// The native reader refuses a file that lacks a required member or holds a value of another
// type, and such a file would lock the trustee out of their keys. So members without a value
// are written as their initial values, and values that cannot be written faithfully are
// refused here, with a message that names the member but never quotes a value.

export const KEY_FILE_CURVE_NAMES = Object.freeze(['secp256k1', 'secp256r1', 'secp384r1', 'secp521r1']);

// The curve the native reader assumes when the file names none.
const DEFAULT_CURVE_NAME = 'secp256k1';

// The native reader refuses a larger file, so a larger text could never be opened again.
export const MAX_KEY_FILE_BYTES = 16 * 1024 * 1024;

const U32_MAX = 2 ** 32 - 1;
const I32_MIN = -(2 ** 31);
const I32_MAX = 2 ** 31 - 1;

export class KeyFileError extends Error {
  constructor(message) {
    super(`Cannot write the key file: ${message}`);
    this.name = 'KeyFileError';
  }
}

const hasNoValue = (value) => value === undefined || value === null;

function kindOf(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'a list';
  if (typeof value === 'number') {
    if (Number.isInteger(value)) return 'an integer';
    return Number.isFinite(value) ? 'a number with a fraction' : String(value);
  }
  return `a value of type ${typeof value}`;
}

function integerIn(value, min, max, what, member) {
  if (!Number.isInteger(value) || value < min || value > max) {
    const found = Number.isInteger(value) ? `the integer ${value}` : kindOf(value);
    throw new KeyFileError(`${member} must be ${what}, found ${found}`);
  }
  return value;
}

// With the u flag only unpaired surrogates are code points of this class.
const UNPAIRED_SURROGATE = /\p{Cs}/u;

function text(value, member) {
  if (typeof value !== 'string') throw new KeyFileError(`${member} must be a text, found ${kindOf(value)}`);
  // JSON.stringify would escape it, and the native reader refuses such an escape.
  if (UNPAIRED_SURROGATE.test(value)) throw new KeyFileError(`${member} holds an unpaired surrogate`);
  return value;
}

// Required texts are empty until the orchestrator or the key pair fills them.
const requiredText = (value, member) => (hasNoValue(value) ? '' : text(value, member));

const optionalText = (value, member) => (hasNoValue(value) ? value : text(value, member));

function list(value, member, writeEntry) {
  if (hasNoValue(value)) return [];
  if (!Array.isArray(value)) throw new KeyFileError(`${member} must be a list, found ${kindOf(value)}`);
  return value.map((entry, index) => {
    const name = `${member}[${index}]`;
    if (entry === null || typeof entry !== 'object') {
      throw new KeyFileError(`${name} must be a record, found ${kindOf(entry)}`);
    }
    return writeEntry(entry, name);
  });
}

const degree = (value, member) => integerIn(value, I32_MIN, I32_MAX, 'a 32-bit integer', `${member}.degree`);

const coefficientPair = (pair, name) => ({
  degree: degree(pair.degree, name),
  secret: text(pair.secret, `${name}.secret`),
  public: text(pair.public, `${name}.public`),
});

const publicCoefficient = (coefficient, name) => ({
  degree: degree(coefficient.degree, name),
  coefficient: text(coefficient.coefficient, `${name}.coefficient`),
});

const trusteeCredential = (credential, name) => ({
  uuid: text(credential.uuid, `${name}.uuid`),
  publicKey: text(credential.publicKey, `${name}.publicKey`),
  coefficients: list(credential.coefficients, `${name}.coefficients`, publicCoefficient),
});

// Left out while there is neither a curve nor a key; once keys exist the file names its curve.
function curveName(state) {
  if (hasNoValue(state.curveName)) {
    const hasKeys = Boolean(state.privateKey) || Boolean(state.publicKey);
    return hasKeys ? DEFAULT_CURVE_NAME : undefined;
  }
  if (!KEY_FILE_CURVE_NAMES.includes(state.curveName)) {
    throw new KeyFileError(`curveName must be one of ${KEY_FILE_CURVE_NAMES.join(', ')}`);
  }
  return state.curveName;
}

// state: the user store's state (orchestratorId, uuid, name, email, privateKey, publicKey,
// signature, coefficientPairs, trusteeCredentials, secretShare, electionPublicKey,
// orchestratorAuthority, cableToken, curveName). A member that is undefined (none) is left
// out where the file allows it; null stays null.
export function serializeKeyFile(state) {
  const orchestratorId = hasNoValue(state.orchestratorId)
    ? 0
    : integerIn(state.orchestratorId, 0, U32_MAX, 'an unsigned 32-bit integer', 'orchestratorId');
  return withinSizeLimit(JSON.stringify({
    orchestratorId,
    uuid: requiredText(state.uuid, 'uuid'),
    name: requiredText(state.name, 'name'),
    email: requiredText(state.email, 'email'),
    privateKey: requiredText(state.privateKey, 'privateKey'),
    publicKey: requiredText(state.publicKey, 'publicKey'),
    signature: requiredText(state.signature, 'signature'),
    coefficients: list(state.coefficientPairs, 'coefficientPairs', coefficientPair),
    trusteeCredentials: list(state.trusteeCredentials, 'trusteeCredentials', trusteeCredential),
    secretShare: optionalText(state.secretShare, 'secretShare'),
    electionPublicKey: optionalText(state.electionPublicKey, 'electionPublicKey'),
    orchestratorAuthority: optionalText(state.orchestratorAuthority, 'orchestratorAuthority'),
    cableToken: optionalText(state.cableToken, 'cableToken'),
    curveName: curveName(state),
  }));
}

// The file is written as UTF-8. JSON.stringify leaves no unpaired surrogates here, so each
// UTF-16 unit is one to three bytes, and only texts near the limit need counting.
function utf8Length(json) {
  let bytes = 0;
  for (let index = 0; index < json.length; index += 1) {
    const unit = json.charCodeAt(index);
    if (unit < 0x80) bytes += 1;
    else if (unit < 0x800) bytes += 2;
    else if (unit >= 0xd800 && unit <= 0xdbff) {
      bytes += 4;
      index += 1;
    } else bytes += 3;
  }
  return bytes;
}

function withinSizeLimit(json) {
  const tooLarge = json.length > MAX_KEY_FILE_BYTES || (json.length * 3 > MAX_KEY_FILE_BYTES && utf8Length(json) > MAX_KEY_FILE_BYTES);
  if (tooLarge) throw new KeyFileError('it would be larger than 16 MiB, and a larger key file cannot be opened again');
  return json;
}
