// KXCrypto: the front end's one entry into its election cryptography, for one curve. It takes
// and returns texts only (point texts, scalar texts and the texts of the schemes).
import { Commitment, pedersenScheme } from './commitment.js';
import * as elGamalCryptogram from './cryptogram.js';
import { elGamalScheme } from './cryptogram.js';
import * as aesCiphertext from './ciphertext.js';
import { Curve } from './curve.js';
import { Encoder } from './encoder.js';
import { pbkdf2 } from './key_derivation.js';
import { discreteLogarithmScheme } from './proof.js';
import * as schnorrSignature from './signature.js';
import { signatureScheme } from './signature.js';
import sjcl from './sjcl.js';
import { symmetricEncryptionScheme } from './symmetric_encryption.js';
import {
  computePartialSecretShare, isValidPartialSecretShare, readTrusteeId,
} from './threshold.js';
import {
  addPoints, addScalars, concatForHashing, generateKeyPair, hexToPoint, hexToScalar,
  multiplyPoint, negatePoint, pointToHex, scalarToHex, sumScalars,
} from './utils.js';

export const SUPPORTED_ELLIPTIC_CURVE_NAMES = Object.freeze({
  secp256k1: 'k256',
  secp256r1: 'c256',
  secp384r1: 'c384',
  secp521r1: 'c521',
});

const utf8 = new TextEncoder();

export function hexDigest(text) {
  const bits = sjcl.codec.bytes.toBits(Array.from(utf8.encode(text)));
  return sjcl.codec.hex.fromBits(sjcl.hash.sha256.hash(bits));
}

function contextText(context) {
  return Array.isArray(context) ? concatForHashing(context) : context;
}

export class KXCrypto {
  constructor(curveName) {
    if (!Object.hasOwn(SUPPORTED_ELLIPTIC_CURVE_NAMES, curveName)) {
      const names = Object.keys(SUPPORTED_ELLIPTIC_CURVE_NAMES).join(', ');
      throw new Error(`input must be one of the followings: ${names}`);
    }
    this.curve = new Curve(SUPPORTED_ELLIPTIC_CURVE_NAMES[curveName]);
  }

  // ---- what the application calls

  generateKeyPair() {
    const { privateKey, publicKey } = generateKeyPair(this.curve);
    return { privateKey: scalarToHex(privateKey, this.curve), publicKey: pointToHex(publicKey) };
  }

  sign(message, signingKey) {
    return signatureScheme.sign(message, hexToScalar(signingKey, this.curve), this.curve).toString();
  }

  encryptText(text, encryptionKey) {
    const key = hexToPoint(encryptionKey, this.curve);
    return symmetricEncryptionScheme.encrypt(text, key, this.curve).toString();
  }

  decryptText(ciphertextText, decryptionKey) {
    const ciphertext = aesCiphertext.fromString(ciphertextText, this.curve);
    return symmetricEncryptionScheme.decrypt(ciphertext, hexToScalar(decryptionKey, this.curve));
  }

  computePartialDecryptionKeyShare(otherTrusteeId, thisTrusteePrivateKey, thisTrusteePrivateCoefficients) {
    const id = readTrusteeId(otherTrusteeId, this.curve);
    const privateKey = hexToScalar(thisTrusteePrivateKey, this.curve);
    const coefficients = thisTrusteePrivateCoefficients.map((text) => hexToScalar(text, this.curve));
    return scalarToHex(computePartialSecretShare(id, privateKey, coefficients, this.curve), this.curve);
  }

  isValidPartialDecryptionKeyShare(partialShare, thisTrusteeId, otherTrusteePublicKey, otherTrusteePublicCoefficients) {
    const share = hexToScalar(partialShare, this.curve);
    const id = readTrusteeId(thisTrusteeId, this.curve);
    const publicKey = hexToPoint(otherTrusteePublicKey, this.curve);
    const coefficients = otherTrusteePublicCoefficients.map((text) => hexToPoint(text, this.curve));
    return isValidPartialSecretShare(share, id, publicKey, coefficients, this.curve);
  }

  computeDecryptionKeyShare(shares) {
    const scalars = shares.map((text) => hexToScalar(text, this.curve));
    return scalarToHex(sumScalars(scalars, this.curve), this.curve);
  }

  aggregatePublicKeys(publicKeys) {
    return pointToHex(addPoints(publicKeys.map((text) => hexToPoint(text, this.curve))));
  }

  // ---- voter-side operations

  encryptVote(voteBytes, encryptionKey) {
    return this._encryptPoints(voteBytes, encryptionKey, () => generateKeyPair(this.curve));
  }

  encryptTransparentVote(voteBytes, encryptionKey) {
    return this._encryptPoints(voteBytes, encryptionKey, () => generateKeyPair(this.curve, new sjcl.bn(0)));
  }

  _encryptPoints(voteBytes, encryptionKey, randomness) {
    const key = hexToPoint(encryptionKey, this.curve);
    const cryptograms = [];
    const randomizers = [];
    for (const message of new Encoder(this.curve).bytesToPoints(voteBytes)) {
      const pair = randomness();
      cryptograms.push(elGamalScheme.encrypt(message, key, this.curve, pair).toString());
      randomizers.push(scalarToHex(pair.privateKey, this.curve));
    }
    return { cryptograms, randomizers };
  }

  combineCryptograms(voterCryptogram, serverCryptogram) {
    return elGamalScheme.homomorphicallyAdd([
      elGamalCryptogram.fromString(voterCryptogram, this.curve),
      elGamalCryptogram.fromString(serverCryptogram, this.curve),
    ]).toString();
  }

  generateProofOfCorrectEncryption(randomizer) {
    return discreteLogarithmScheme.prove(hexToScalar(randomizer, this.curve), '', this.curve).toString();
  }

  revertEncryption(cryptograms, boardRandomizers, voterRandomizers, encryptionKey) {
    const key = hexToPoint(encryptionKey, this.curve);
    const messages = cryptograms.map((text, i) => {
      const cryptogram = elGamalCryptogram.fromString(text, this.curve);
      const randomizer = addScalars(
        hexToScalar(boardRandomizers[i], this.curve),
        hexToScalar(voterRandomizers[i], this.curve),
        this.curve,
      );
      return addPoints([cryptogram.c, negatePoint(multiplyPoint(randomizer, key))]);
    });
    return new Encoder(this.curve).pointsToBytes(messages);
  }

  commit(randomizers, context = '') {
    const messages = randomizers.map((text) => hexToScalar(text, this.curve));
    const commitment = pedersenScheme.commit(messages, contextText(context), this.curve);
    return {
      commitment: commitment.toString(),
      privateCommitmentRandomizer: scalarToHex(commitment.r, this.curve),
    };
  }

  isValidCommitment(commitment, commitmentRandomizer, randomizers, context = '') {
    const opened = new Commitment(
      hexToPoint(commitment, this.curve),
      hexToScalar(commitmentRandomizer, this.curve),
    );
    const messages = randomizers.map((text) => hexToScalar(text, this.curve));
    return pedersenScheme.isValid(opened, messages, contextText(context), this.curve);
  }

  generateProofOfElectionCodes(electionCodes) {
    const codeValues = electionCodes.map((code) => sjcl.bn.fromBits(pbkdf2(code, this.curve.scalarByteSize)));
    const privateKey = sumScalars(codeValues, this.curve);
    return {
      privateKey: scalarToHex(privateKey, this.curve),
      publicKey: pointToHex(multiplyPoint(privateKey, this.curve.G)),
      proof: discreteLogarithmScheme.prove(privateKey, '', this.curve).toString(),
    };
  }

  isValidSignature(signature, message, signingPublicKey) {
    return signatureScheme.isValid(
      schnorrSignature.fromString(signature, this.curve),
      message,
      hexToPoint(signingPublicKey, this.curve),
      this.curve,
    );
  }
}
