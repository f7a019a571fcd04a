// The front end writes the key file and the native reader opens it: every value written comes
// back in the answer of read_local_file_content. Runs korvel-key-file, which the C++ build puts
// in <repository>/build/bin (KORVEL_BIN_DIR names another folder).
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, describe, expect, it } from 'vitest';
import { KXCrypto, ThresholdCeremony } from '../../kx_crypto/index.js';
import { KEY_FILE_CURVE_NAMES, serializeKeyFile } from './serialize_key_file.js';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const tool = path.join(process.env.KORVEL_BIN_DIR ?? path.join(repository, 'build', 'bin'), 'korvel-key-file');
const folder = mkdtempSync(path.join(tmpdir(), 'key-file-round-trip-'));

afterAll(() => rmSync(folder, { recursive: true, force: true }));

// The answer the native side gives for the file the state was written to.
function readBack(state, name) {
  if (!existsSync(tool)) throw new Error(`${tool} is missing: build the C++ targets first, or set KORVEL_BIN_DIR`);
  const file = path.join(folder, `${name}.trustee-key`);
  writeFileSync(file, serializeKeyFile(state), 'utf8');
  const run = spawnSync(tool, [file], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`korvel-key-file failed: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

const NATIVE_ORDER = [
  'orchestratorId', 'uuid', 'name', 'email', 'publicKey', 'privateKey', 'signature', 'coefficients',
  'trusteeCredentials', 'secretShare', 'orchestratorAuthority', 'cableToken', 'electionPublicKey', 'curveName',
];

// What setCurrentUser would take from the answer, as the store's own names.
function asState(answer) {
  const { coefficients, ...rest } = answer;
  return { ...rest, coefficientPairs: coefficients };
}

async function ceremonyState(curveName) {
  const crypto = new KXCrypto(curveName);
  const own = crypto.generateKeyPair();
  const other = crypto.generateKeyPair();
  const otherPolynomial = await ThresholdCeremony.generatePolynomial(crypto, 3);
  return {
    orchestratorId: 4294967295,
    uuid: '0f8e4c1a-7a8b-4c52-9b1e-2d7f0c3e5a61',
    name: 'Zoë "Z" Ångström \\ 😀',
    email: 'zoe@example.org\n\t\u0001',
    privateKey: own.privateKey,
    publicKey: own.publicKey,
    signature: crypto.sign('', own.privateKey),
    coefficientPairs: await ThresholdCeremony.generatePolynomial(crypto, 4),
    trusteeCredentials: [{
      uuid: '5b1f0e2d-3c4a-4b6e-8f90-1a2b3c4d5e6f',
      publicKey: other.publicKey,
      coefficients: otherPolynomial.map(({ degree, public: coefficient }) => ({ degree, coefficient })),
    }],
    secretShare: crypto.generateKeyPair().privateKey,
    electionPublicKey: crypto.generateKeyPair().publicKey,
    orchestratorAuthority: 'https://orchestrator.example:8443/e2e/register',
    cableToken: 'eyJhbGciOiJIUzI1NiJ9.e30.c2lnbmF0dXJl',
    curveName,
  };
}

describe('a key file written by the front end and read by the native side', () => {
  it.each(KEY_FILE_CURVE_NAMES)('gives back every value of a ceremony on %s', async (curveName) => {
    const state = await ceremonyState(curveName);
    const answer = readBack(state, `ceremony-${curveName}`);
    expect(Object.keys(answer)).toEqual(NATIVE_ORDER);
    expect(asState(answer)).toEqual(state);
  });

  it('gives back negative degrees, empty lists, empty texts and nulls as written', async () => {
    const state = {
      ...(await ceremonyState('secp256k1')),
      coefficientPairs: [{ degree: -2147483648, secret: '', public: '' }],
      trusteeCredentials: [],
      secretShare: '',
      electionPublicKey: null,
      cableToken: null,
    };
    expect(asState(readBack(state, 'edges'))).toEqual(state);
  });

  it('opens a file written from a registration answer that lacks optional and identity values', () => {
    const crypto = new KXCrypto('secp521r1');
    const keys = crypto.generateKeyPair();
    // setCurrentUser takes orchestratorId, uuid, name and email whatever the answer holds.
    const afterRegistration = {
      orchestratorId: undefined,
      uuid: undefined,
      name: undefined,
      email: undefined,
      ...keys,
      signature: crypto.sign('', keys.privateKey),
      coefficientPairs: [],
      trusteeCredentials: [],
      secretShare: null,
      electionPublicKey: null,
      orchestratorAuthority: 'http://127.0.0.1:3000/e2e/register',
      cableToken: null,
      curveName: 'secp521r1',
    };
    expect(readBack(afterRegistration, 'registration')).toEqual({
      orchestratorId: 0,
      uuid: '',
      name: '',
      email: '',
      publicKey: keys.publicKey,
      privateKey: keys.privateKey,
      signature: afterRegistration.signature,
      coefficients: [],
      trusteeCredentials: [],
      secretShare: null,
      orchestratorAuthority: 'http://127.0.0.1:3000/e2e/register',
      cableToken: null,
      electionPublicKey: null,
      curveName: 'secp521r1',
    });
  });

  it('opens the file of a store that has no curve and no keys yet, with the default curve', () => {
    const initial = {
      orchestratorId: 0, uuid: '', name: '', email: '', privateKey: '', publicKey: '', signature: '',
      coefficientPairs: [], trusteeCredentials: [], secretShare: null, electionPublicKey: null,
      orchestratorAuthority: null, cableToken: null, curveName: undefined,
    };
    expect(asState(readBack(initial, 'initial'))).toEqual({ ...initial, curveName: 'secp256k1' });
  });
});
