import { describe, expect, it } from 'vitest';
import { KeyFileError, MAX_KEY_FILE_BYTES, serializeKeyFile } from './serialize_key_file.js';

// The user store's state before registration.
const initialState = () => ({
  orchestratorId: 0,
  uuid: '',
  name: '',
  email: '',
  privateKey: '',
  publicKey: '',
  signature: '',
  coefficientPairs: [],
  trusteeCredentials: [],
  secretShare: null,
  electionPublicKey: null,
  orchestratorAuthority: null,
  cableToken: null,
  curveName: undefined,
});

const ceremonyState = () => ({
  ...initialState(),
  orchestratorId: 17,
  uuid: 'u-1',
  name: 'Ann',
  email: 'ann@example.org',
  privateKey: '5e',
  publicKey: '02ab',
  signature: 'r,s',
  coefficientPairs: [{ public: 'A1', secret: 'a1', degree: 1 }],
  trusteeCredentials: [{ coefficients: [{ coefficient: 'C1', degree: 1 }], publicKey: 'X2', uuid: 't-2' }],
  secretShare: 'ss',
  electionPublicKey: 'Y',
  orchestratorAuthority: 'https://o.example/e2e/register',
  cableToken: 'tok',
  curveName: 'secp384r1',
});

describe('serializeKeyFile', () => {
  it('writes one compact object in the front end\'s member order', () => {
    expect(serializeKeyFile(ceremonyState())).toBe(
      '{"orchestratorId":17,"uuid":"u-1","name":"Ann","email":"ann@example.org","privateKey":"5e",'
      + '"publicKey":"02ab","signature":"r,s","coefficients":[{"degree":1,"secret":"a1","public":"A1"}],'
      + '"trusteeCredentials":[{"uuid":"t-2","publicKey":"X2","coefficients":[{"degree":1,"coefficient":"C1"}]}],'
      + '"secretShare":"ss","electionPublicKey":"Y","orchestratorAuthority":"https://o.example/e2e/register",'
      + '"cableToken":"tok","curveName":"secp384r1"}',
    );
  });

  it('keeps null as null and leaves out the curve while there is neither curve nor key', () => {
    expect(serializeKeyFile(initialState())).toBe(
      '{"orchestratorId":0,"uuid":"","name":"","email":"","privateKey":"","publicKey":"","signature":"",'
      + '"coefficients":[],"trusteeCredentials":[],"secretShare":null,"electionPublicKey":null,'
      + '"orchestratorAuthority":null,"cableToken":null}',
    );
  });

  it('writes the texts a reset leaves', () => {
    const reset = { ...initialState(), secretShare: '', electionPublicKey: '' };
    expect(JSON.parse(serializeKeyFile(reset))).toMatchObject({ secretShare: '', electionPublicKey: '' });
  });

  it('writes the members the native reader requires even when a registration answer lacked them', () => {
    const afterRegistration = {
      ...initialState(), privateKey: '5e', publicKey: '02ab', signature: 'r,s', curveName: 'secp256r1',
      orchestratorId: undefined, uuid: undefined, name: null, email: undefined, cableToken: undefined,
    };
    expect(JSON.parse(serializeKeyFile(afterRegistration))).toEqual({
      orchestratorId: 0, uuid: '', name: '', email: '', privateKey: '5e', publicKey: '02ab', signature: 'r,s',
      coefficients: [], trusteeCredentials: [], secretShare: null, electionPublicKey: null,
      orchestratorAuthority: null, curveName: 'secp256r1',
    });
    const withoutLists = { ...initialState(), coefficientPairs: undefined, trusteeCredentials: null };
    expect(JSON.parse(serializeKeyFile(withoutLists))).toMatchObject({ coefficients: [], trusteeCredentials: [] });
  });

  it('names the curve as soon as keys exist', () => {
    expect(JSON.parse(serializeKeyFile({ ...initialState(), publicKey: '02ab' })).curveName).toBe('secp256k1');
    expect(JSON.parse(serializeKeyFile({ ...initialState(), privateKey: '5e', curveName: null })).curveName)
      .toBe('secp256k1');
  });

  it('writes the largest identity and the extreme degrees', () => {
    const state = {
      ...ceremonyState(),
      orchestratorId: 4294967295,
      coefficientPairs: [{ degree: -2147483648, secret: 'a', public: 'A' }],
      trusteeCredentials: [{ uuid: 't', publicKey: 'X', coefficients: [{ degree: 2147483647, coefficient: 'C' }] }],
    };
    expect(JSON.parse(serializeKeyFile(state))).toMatchObject({
      orchestratorId: 4294967295,
      coefficients: [{ degree: -2147483648 }],
      trusteeCredentials: [{ coefficients: [{ degree: 2147483647 }] }],
    });
  });

  const secret = 'a'.repeat(64);
  const u32 = 'orchestratorId must be an unsigned 32-bit integer, found';
  it.each([
    ['a negative identity', { orchestratorId: -1 }, `${u32} the integer -1`],
    ['an identity beyond 32 bits', { orchestratorId: 2 ** 32 }, `${u32} the integer 4294967296`],
    ['an identity with a fraction', { orchestratorId: 1.5 }, `${u32} a number with a fraction`],
    ['an identity that is not a number', { orchestratorId: NaN }, `${u32} NaN`],
    ['an identity given as text', { orchestratorId: secret }, `${u32} a value of type string`],
    ['a degree beyond 32 bits',
      { coefficientPairs: [{ degree: 2 ** 31, secret: 'a', public: 'A' }] },
      'coefficientPairs[0].degree must be a 32-bit integer, found the integer 2147483648'],
    ['a degree given as text',
      { trusteeCredentials: [{ uuid: 't', publicKey: 'X', coefficients: [{ degree: '1', coefficient: 'C' }] }] },
      'trusteeCredentials[0].coefficients[0].degree must be a 32-bit integer, found a value of type string'],
    ['an unknown curve', { curveName: 'P-256' },
      'curveName must be one of secp256k1, secp256r1, secp384r1, secp521r1'],
    ['a text of another type', { name: 42 }, 'name must be a text, found an integer'],
    ['a credential without its key', { trusteeCredentials: [{ uuid: 't', coefficients: [] }] },
      'trusteeCredentials[0].publicKey must be a text, found a value of type undefined'],
    ['coefficients that are no list', { coefficientPairs: { degree: 1 } },
      'coefficientPairs must be a list, found a value of type object'],
    ['a text with an unpaired surrogate', { uuid: 'u\ud800' }, 'uuid holds an unpaired surrogate'],
  ])('refuses %s with a clear error', (_, change, message) => {
    const attempt = () => serializeKeyFile({ ...ceremonyState(), ...change });
    expect(attempt).toThrow(KeyFileError);
    expect(attempt).toThrow(`Cannot write the key file: ${message}`);
  });

  it('never quotes a refused value', () => {
    let error;
    try {
      serializeKeyFile({ ...ceremonyState(), orchestratorId: secret, privateKey: secret });
    } catch (caught) {
      error = caught;
    }
    expect(error.message).not.toContain(secret);
  });

  describe('the size the native reader still opens', () => {
    const emptyNameBytes = serializeKeyFile({ ...ceremonyState(), name: '' }).length;
    const room = MAX_KEY_FILE_BYTES - emptyNameBytes;
    it.each([
      ['exactly the limit', 'a'.repeat(room), true],
      ['one byte more', 'a'.repeat(room + 1), false],
      ['fewer characters than bytes over the limit', 'é'.repeat(Math.floor(room / 2) + 1), false],
      ['four-byte characters up to the limit', '😀'.repeat(Math.floor(room / 4)) + 'a'.repeat(room % 4), true],
    ])('%s', (_, name, accepted) => {
      const attempt = () => serializeKeyFile({ ...ceremonyState(), name });
      if (accepted) {
        expect(new TextEncoder().encode(attempt()).length).toBe(MAX_KEY_FILE_BYTES);
      } else {
        expect(attempt).toThrow(KeyFileError);
        expect(attempt).toThrow('Cannot write the key file: it would be larger than 16 MiB');
      }
    });
  });
});
