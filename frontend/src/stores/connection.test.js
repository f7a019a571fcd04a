// @vitest-environment jsdom
import { ConnectionMonitor } from '@rails/actioncable';
import { createPinia, setActivePinia } from 'pinia';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { holdCeremonyPauses, holdComputationTurns } from '../ceremony/testing/holds.js';
import { getConsumerFor } from '../channels/consumers.js';
import { actionsUpToMarker } from '../channels/testing/actions_up_to_marker.js';
import { startCableTestOrchestrator } from '../channels/testing/node_cable.js';
import { startHoldMeter } from '../channels/testing/page_holds.js';
import { REFERENCE_CURVES, ReferenceTrustee } from '../../kx_crypto/test_support/reference.js';
import { router } from '../router/index.js';
import { i18n } from '../services/locale.js';
import { useConnectionStore } from './connection.js';
import { useElectionStore } from './election.js';
import { useErrorStore } from './error.js';
import { useUserStore } from './user.js';
import { holdPort } from '../../../tests/tools/held_port.js';

const until = (check) => vi.waitFor(check, { timeout: 15000, interval: 20 });
const OTHER_UUID = '6fa459ea-ee8a-4ca4-894e-db77e160355e';
const WRITE = 'plugin:fs|write_text_file';

const validAnswer = (changes = {}) => ({
  e2e_orchestrator_id: 17,
  uuid: '0f8e7c6d-5b4a-4392-8170-a1b2c3d4e5f6',
  name: 'Ada Trustee',
  email: 'ada@example.org',
  cableToken: 'cable-token-1',
  ...changes,
});

const without = (member) => {
  const answer = validAnswer();
  delete answer[member];
  return answer;
};

describe('the connection store', { timeout: 30000 }, () => {
  let orchestrator;
  let native;
  let connection;
  let user;

  const logged = (level) => native.callsOf('plugin:log|log').filter((args) => args.level === level).map((args) => args.message);
  const invitation = (changes = {}) => ({ token: 'registration-token', orchestratorAuthority: orchestrator.url, curveName: 'secp256k1', ...changes });

  beforeAll(async () => {
    orchestrator = await startCableTestOrchestrator();
  });

  afterAll(async () => {
    await orchestrator?.close();
  });

  beforeEach(async () => {
    setActivePinia(createPinia());
    native = installNativeStub();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    connection = useConnectionStore();
    user = useUserStore();
    await orchestrator.clearLog();
  });

  afterEach(async () => {
    await connection.resetStore({ orchestratorAuthority: user.orchestratorAuthority, cableToken: user.cableToken });
    vi.restoreAllMocks();
    native.uninstall();
  });

  describe('registration', () => {
    it('posts the exact request to the registration endpoint of the address', async () => {
      await connection.register(invitation({ orchestratorAuthority: `${orchestrator.url}/some/path?query=1#fragment` }));

      const [request] = (await orchestrator.log()).requests;
      expect(request).toMatchObject({ method: 'POST', path: '/e2e/register', query: '' });
      expect(request.body).toBe(`{"trustee":{"token":"registration-token","publicKey":"${user.publicKey}"}}`);
      expect(request.headers).toMatchObject({ 'content-type': 'application/json', accept: 'application/json' });
      expect(user.orchestratorAuthority).toBe(`${orchestrator.url}/e2e/register`);
      expect(user.publicKey).toMatch(/^0[23][0-9a-f]{64}$/);
      expect(connection.connectionErrors).toEqual([]);
    });

    it('takes the identity and the channel token from the answer, and nothing else', async () => {
      await orchestrator.queueRegistrationAnswer({
        status: 201,
        json: validAnswer({ name: null, privateKey: '11'.repeat(32), publicKey: '02'.padEnd(66, '0'), curveName: 'secp521r1' }),
      });
      await connection.register(invitation());
      const publicKey = user.publicKey;

      expect(connection.connectionErrors).toEqual([]);
      expect(user).toMatchObject({
        orchestratorId: 17,
        uuid: '0f8e7c6d-5b4a-4392-8170-a1b2c3d4e5f6',
        name: '',
        email: 'ada@example.org',
        cableToken: 'cable-token-1',
        curveName: 'secp256k1',
      });
      expect(user.privateKey).not.toBe('11'.repeat(32));
      expect(publicKey).not.toBe('02'.padEnd(66, '0'));
      expect(JSON.parse(user.userPrivateData)).not.toHaveProperty('e2e_orchestrator_id');
    });

    it.each([
      ['an error status with a JSON body', { status: 422, json: { errors: ['token already used'] } }, 'Registration refused: the orchestrator answered with the status 422'],
      ['a server error', { status: 500, body: 'boom', headers: { 'Content-Type': 'text/plain' } }, 'Registration refused: the orchestrator answered with the status 500'],
      ['a body that is not JSON', { status: 200, body: '<html>welcome</html>', headers: { 'Content-Type': 'text/html' } }, expect.stringMatching(/^SyntaxError: /)],
      ['a redirect', { status: 307, body: '', headers: { Location: '/e2e/register' } }, expect.stringMatching(/^TypeError: /)],
      ['an answer that is not an object', { status: 200, json: [validAnswer()] }, expect.stringMatching(/^Registration refused: /)],
      ['no e2e_orchestrator_id', { status: 200, json: without('e2e_orchestrator_id') }, expect.stringMatching(/^Registration refused: /)],
      ['a negative e2e_orchestrator_id', { status: 200, json: validAnswer({ e2e_orchestrator_id: -1 }) }, expect.stringMatching(/^Registration refused: /)],
      ['an e2e_orchestrator_id past 32 bits', { status: 200, json: validAnswer({ e2e_orchestrator_id: 4294967296 }) }, expect.stringMatching(/^Registration refused: /)],
      ['a fractional e2e_orchestrator_id', { status: 200, json: validAnswer({ e2e_orchestrator_id: 1.5 }) }, expect.stringMatching(/^Registration refused: /)],
      ['an e2e_orchestrator_id as a text', { status: 200, json: validAnswer({ e2e_orchestrator_id: '17' }) }, expect.stringMatching(/^Registration refused: /)],
      ['no uuid', { status: 200, json: without('uuid') }, expect.stringMatching(/^Registration refused: /)],
      ['an empty uuid', { status: 200, json: validAnswer({ uuid: '--' }) }, expect.stringMatching(/^Registration refused: /)],
      ['a uuid that is not hexadecimal', { status: 200, json: validAnswer({ uuid: 'trustee-one' }) }, expect.stringMatching(/^Registration refused: /)],
      ['a name that is not a text', { status: 200, json: validAnswer({ name: 5 }) }, expect.stringMatching(/^Registration refused: /)],
      ['an email that is not a text', { status: 200, json: validAnswer({ email: { address: 'a@b' } }) }, expect.stringMatching(/^Registration refused: /)],
      ['no cableToken', { status: 200, json: without('cableToken') }, expect.stringMatching(/^Registration refused: /)],
      ['an empty cableToken', { status: 200, json: validAnswer({ cableToken: '' }) }, expect.stringMatching(/^Registration refused: /)],
      ['a cableToken that is not a text', { status: 200, json: validAnswer({ cableToken: 7 }) }, expect.stringMatching(/^Registration refused: /)],
    ])('refuses %s', async (_, answer, expected) => {
      await orchestrator.queueRegistrationAnswer(answer);
      await connection.register(invitation());

      expect(connection.connectionErrors).toEqual(['ConnectionRefused']);
      expect(user).toMatchObject({ uuid: '', orchestratorId: 0, cableToken: null });
      // What the flow decides on stays: the address, the curve and the key pair.
      expect(user.orchestratorAuthority).toBe(`${orchestrator.url}/e2e/register`);
      expect(user.publicKey).not.toBe('');
      expect(logged(5)).toEqual([expected]);
      expect((await orchestrator.log()).requests).toHaveLength(1);
    });

    it('refuses a registration that cannot reach the orchestrator', async () => {
      const refusing = await holdPort();
      try {
        await connection.register(invitation({ orchestratorAuthority: `http://127.0.0.1:${refusing.port}` }));
      } finally {
        await refusing.release();
      }
      expect(connection.connectionErrors).toEqual(['ConnectionRefused']);
      expect(logged(5)).toEqual(['TypeError: fetch failed']);
      expect(console.error.mock.calls[0][0].cause).toMatchObject({ code: 'ECONNREFUSED' });
    });

    it.each([
      ['no address', undefined],
      ['an address without a scheme', '127.0.0.1:3000/e2e'],
      ['a plain http address off loopback', 'http://orchestrator.example'],
      ['an address with a password', 'https://trustee:hunter2@orchestrator.example'],
    ])('records InvalidUrl for %s and sends nothing', async (_, address) => {
      await connection.register(invitation({ orchestratorAuthority: address }));

      expect(connection.connectionErrors).toEqual(['InvalidUrl']);
      expect(user).toMatchObject({ orchestratorAuthority: null, publicKey: '', privateKey: '' });
      expect((await orchestrator.log()).requests).toEqual([]);
      expect(logged(5)).toHaveLength(1);
      expect(logged(5)[0]).not.toContain('hunter2');
    });

    it('lets a bad curve name through to the caller, after keeping the address', async () => {
      await expect(connection.register(invitation({ curveName: 'curve25519' }))).rejects.toThrow();
      expect(user.orchestratorAuthority).toBe(`${orchestrator.url}/e2e/register`);
      expect((await orchestrator.log()).requests).toEqual([]);
    });
  });

  describe('subscriptions', () => {
    async function registered() {
      await connection.register(invitation());
      expect(connection.connectionErrors).toEqual([]);
    }

    it.each([
      ['no address', () => {}, 'No authority to subscribe to!'],
      ['no channel token', () => user.setOrchestratorAuthority(`${orchestrator.url}/e2e/register`), 'No cableToken to subscribe with!'],
    ])('warns and subscribes nothing with %s', async (_, prepare, warning) => {
      prepare();
      await connection.subscribeToTrusteeChannel();
      await connection.subscribeToCeremonyChannel();
      expect(connection.subscription).toBeUndefined();
      expect(connection.ceremonySubscription).toBeUndefined();
      expect(logged(4)).toEqual([warning, warning]);
    });

    it('subscribes both channels once, logs their connection and mirrors the state', async () => {
      await registered();
      await connection.subscribeToTrusteeChannel();
      await connection.subscribeToCeremonyChannel();
      await connection.subscribeToTrusteeChannel();
      await connection.subscribeToCeremonyChannel();

      await until(() => expect(logged(3)).toEqual(expect.arrayContaining(['TrusteeChannel connected', 'CeremonyChannel connected'])));
      expect(logged(4)).toEqual([
        'Attempted to start another subscription while one was already active!',
        'Attempted to start another subscription while one was already active!',
      ]);
      expect((await orchestrator.log()).connections).toHaveLength(1);
      await until(() => expect(useElectionStore().orchestrator).toMatchObject({ workflowState: 'initial' }));
      expect(connection.generateSnapshot()).toEqual({
        subscription: { type: 'trustee', connected: true },
        ceremonySubscription: { type: 'ceremony', connected: true },
        connectionErrors: [],
      });
    });

    it('hands trustee-channel messages to the results store first, then to the ceremony steps', async () => {
      const pauses = holdCeremonyPauses();
      await registered();
      await connection.subscribeToTrusteeChannel();
      await until(() => expect(connection.generateSnapshot().subscription.connected).toBe(true));
      await until(() => expect(logged(3)).toContain('TrusteeChannel connected'));

      await orchestrator.transmit('TrusteeChannel', user.cableToken, { type: 'unknown_kind' });
      await orchestrator.transmit('TrusteeChannel', user.cableToken, { type: 'generate_polynomial', threshold: 3 });
      await until(() => expect(user.coefficientPairs.map((pair) => pair.degree)).toEqual([1, 2]));

      // The results store refuses a mix without the election key, and says so on the channel.
      await orchestrator.transmit('TrusteeChannel', user.cableToken, {
        type: 'mix', package: { id: 4, token: 'board-token', cryptogramsUrl: 'https://boards.example/4' },
      });
      // The polynomial's step waits in its pause meanwhile.
      await until(() => expect(pauses.held).toBe(1));
      await until(async () => expect((await orchestrator.actions()).map((action) => action.data)).toEqual([
        { id: 4, error: 'Missing election public key', action: 'submit_mixing_failed' },
      ]));
      // The step answers after its pause. It must end within this test: an action of this test's
      // stores, run later, would make their pinia the active one again in the next test.
      pauses.release();
      await until(async () => expect((await orchestrator.actions()).map((action) => action.data)).toEqual([
        { id: 4, error: 'Missing election public key', action: 'submit_mixing_failed' },
        { publicCoefficients: user.publicCoefficients, action: 'submit_coefficients' },
      ]));
    });

    it('follows the workflow state after an orchestrator record gains a member nested 5,000 levels deep', async () => {
      await router.push({ name: 'root' });
      await registered();
      await connection.subscribeToCeremonyChannel();
      await until(() => expect(logged(3)).toContain('CeremonyChannel connected'));
      const update = (changes) => `{"type":"update_item","path":{"type":"orchestrator","id":17},"changes":${changes}}`;
      const deep = `${'{"deep":'.repeat(5000)}{}${'}'.repeat(5000)}`;

      await orchestrator.transmitText('CeremonyChannel', user.cableToken, update(`{"deep":${deep}}`));
      await orchestrator.transmitText('CeremonyChannel', user.cableToken, update('{"workflowState":"sign_up"}'));

      await until(() => expect(router.currentRoute.value.name).toBe('trustees'));
      expect(useElectionStore().orchestrator.deep).toBeDefined();
    });

    it('ignores ceremony messages of other shapes and entries that are not records, and applies the next ones', async () => {
      await router.push({ name: 'root' });
      await registered();
      await connection.subscribeToCeremonyChannel();
      await until(() => expect(logged(3)).toContain('CeremonyChannel connected'));
      const odd = '[null, 7, "x", [], true]';
      const state = `{"orchestrator": {"workflowState": "initial"}, "election": {"title": "E"}, "trustees": [{"uuid": "t1"}, null],
        "votingRounds": ${odd}, "votingRoundReports": ${odd}, "contests": ${odd}, "resultOrchestrators": ${odd},
        "mixingPackages": ${odd}, "decryptionPackages": ${odd}}`;
      for (const text of ['null', '7', '"full_update"', '[]', '{"type": "unknown"}', '{"type": 5}', `{"type": "full_update", "state": ${state}}`]) {
        await orchestrator.transmitText('CeremonyChannel', user.cableToken, text);
      }
      await orchestrator.transmit('CeremonyChannel', user.cableToken, {
        type: 'update_item', path: { type: 'orchestrator', id: 17 }, changes: { workflowState: 'sign_up' },
      });

      await until(() => expect(router.currentRoute.value.name).toBe('trustees'));
      const election = useElectionStore();
      expect(election.trustees).toEqual([{ uuid: 't1' }]);
      expect([election.votingRounds, election.contests, election.mixingPackages]).toEqual([[], [], []]);
      expect(useErrorStore().errors).toEqual([]);
    });

    describe('ceremony lists from the orchestrator', () => {
      const send = (message) => orchestrator.transmit('TrusteeChannel', user.cableToken, message);
      const answersSoFar = () => actionsUpToMarker(
        orchestrator,
        () => connection.subscription.confirmStartMixing('marker'),
        { id: 'marker', action: 'confirm_start_mixing' },
      );
      // A list that the steps would take but for the entry changed in a case.
      let credentials;
      let shares;

      beforeEach(async () => {
        await registered();
        await connection.subscribeToTrusteeChannel();
        await until(() => expect(logged(3)).toContain('TrusteeChannel connected'));
        await orchestrator.clearLog();
        await user.generatePolynomial(2);
        const other = new ReferenceTrustee(OTHER_UUID, 2, REFERENCE_CURVES.secp256k1);
        user.setTrusteeCredentials([{ uuid: user.uuid, publicKey: user.publicKey, coefficients: user.publicCoefficients }, other.credential]);
        credentials = (change = {}) => [
          { id: user.uuid, publicKey: user.publicKey, coefficients: user.publicCoefficients },
          { id: OTHER_UUID, publicKey: other.publicKey, coefficients: other.credential.coefficients, ...change },
        ];
        const [own] = other.partialSecretsFor([user.trusteeCredentials[0]]);
        shares = (change = {}) => [{ fromTrusteeId: OTHER_UUID, toTrusteeId: user.uuid, cryptogram: own.cryptogram, ...change }];
      });

      const ceremonyState = () => JSON.stringify([
        user.generateSnapshot(), user.partialSecrets, user.coefficientPairs, user.secretShare, user.electionPublicKey,
      ]);
      const partial = (trusteeCredentials) => ({ type: 'generate_partial_secrets', trusteeCredentials });
      const validate = (partialSecrets) => ({ type: 'validate_partial_secrets', partialSecrets });

      it.each([
        ['no credentials', () => ({ type: 'generate_partial_secrets' })],
        ['credentials null', () => partial(null)],
        ['credentials as an object', () => partial({ 0: credentials()[0] })],
        ['credentials as a text', () => partial(user.uuid)],
        ['a null credential', () => partial([...credentials(), null])],
        ['a credential that is a number', () => partial([...credentials(), 7])],
        ['an id that is a number', () => partial(credentials({ id: 7 }))],
        ['a public key that is an object', () => partial(credentials({ publicKey: {} }))],
        ['a coefficient that is a number', () => partial(credentials({ coefficients: [{ degree: 1, coefficient: 2 }] }))],
        ['a credential of members named like those of every object', () => partial([
          ...credentials(), JSON.parse('{"__proto__":{"id":"x"},"constructor":"y","toString":"z","hasOwnProperty":"w"}'),
        ])],
        ['no partial secrets', () => ({ type: 'validate_partial_secrets' })],
        ['partial secrets null', () => validate(null)],
        ['partial secrets as an object', () => validate({ 0: shares()[0] })],
        ['partial secrets as a text', () => validate('[]')],
        ['a null partial secret', () => validate([...shares(), null])],
        ['a partial secret that is a text', () => validate([...shares(), '{}'])],
        ['a sender that is null', () => validate(shares({ fromTrusteeId: null }))],
        ['a receiver that is a number', () => validate(shares({ toTrusteeId: 3 }))],
        ['a cryptogram that is an object', () => validate(shares({ cryptogram: JSON.parse(shares()[0].cryptogram) }))],
        ['a partial secret of members named like those of every object', () => validate([
          JSON.parse('{"__proto__":{"fromTrusteeId":"x"},"constructor":"y","valueOf":"z"}'), ...shares(),
        ])],
      ])('refuses %s: no answer, the alert, one error line, no store changed', async (_, message) => {
        const before = ceremonyState();
        await send(message());

        await until(() => expect(useErrorStore().errors).toMatchObject([{
          message: i18n.global.t('error_messages.general_error'),
          source: i18n.global.t('error_messages.source.application'),
        }]));
        expect(await answersSoFar()).toEqual([]);
        await until(() => expect(logged(5)).toHaveLength(1));
        expect(ceremonyState()).toBe(before);
      });

      it('refuses lists of 2,000 entries before computing, keeps nothing, and confirms a mix request sent after them', async () => {
        const pauses = holdCeremonyPauses();
        vi.spyOn(console, 'debug').mockImplementation(() => {});
        native.handle('mix', () => null);
        native.handle(WRITE, () => null);
        user.electionPublicKey = user.publicKey;
        user.setConnectionFilePath('/keys/own.trustee-key');
        await user.flush();
        const before = ceremonyState();
        const writes = native.callsOf(WRITE).length;
        const [own, other] = credentials();
        const freshId = (number) => `f0000000-0000-4000-8000-${number.toString(16).padStart(12, '0')}`;

        await send(partial([own, ...Array.from({ length: 1999 }, (_, number) => ({ ...other, id: freshId(number) }))]));
        await send(validate(Array.from({ length: 2000 }, () => shares()[0])));
        await send({ type: 'mix', package: { id: 4, token: 'board-token', cryptogramsUrl: 'https://boards.example/4' } });

        // The mix request is confirmed while the refused validation waits in its pause.
        await until(() => expect(pauses.held).toBe(1));
        await until(async () => expect((await orchestrator.actions()).map((action) => action.data)).toEqual([
          { id: 4, action: 'confirm_start_mixing' },
        ]));
        pauses.release();
        await until(async () => expect((await orchestrator.actions()).map((action) => action.data)).toEqual([
          { id: 4, action: 'confirm_start_mixing' },
          { validationResult: false, action: 'submit_validation_result' },
        ]));
        expect(logged(5)).toEqual([
          'Error: The trustee credentials must not exceed 1000', 'Error: The partial secrets must not exceed 1000',
        ]);
        expect(useErrorStore().errors).toHaveLength(1);
        expect(ceremonyState()).toBe(before);
        expect(native.callsOf(WRITE)).toHaveLength(writes);
      });

      // Long enough that computing the steps in one piece holds the page past the client's stale
      // threshold, short enough for a test; bench/ceremony_page_hold.mjs measures the bound.
      const LONG_LIST = 80;

      it('answers a mix request while the steps compute for many trustees, holding the page only for short turns, on the connection it started with, and sends each answer once', { timeout: 240000 }, async ({ onTestFinished }) => {
        // Its steps compute for many seconds, and for minutes on a loaded machine: its limits are
        // against a hang only.
        const untilComputed = (check) => vi.waitFor(check, { timeout: 100000, interval: 20 });
        vi.spyOn(Math, 'random').mockReturnValue(0);
        vi.spyOn(console, 'debug').mockImplementation(() => {});
        vi.spyOn(console, 'table').mockImplementation(() => {});
        // The page keeps the channel by never holding its loop for long, counted in CPU time:
        // a loaded machine that starves this process or the orchestrator for seconds would make
        // the client take its connection for stale through no fault of the page, and the
        // instructions and answers sent while it reopens would be lost. So the client's own check
        // waits past the test, and the page's holds are held to a fraction of its threshold.
        const staleThreshold = ConnectionMonitor.staleThreshold;
        const holdBoundMs = (staleThreshold * 1000) / 4;
        ConnectionMonitor.staleThreshold = 3600;
        onTestFinished(() => {
          ConnectionMonitor.staleThreshold = staleThreshold;
        });
        const storeAtMix = [];
        native.handle('mix', () => {
          storeAtMix.push({ partialSecrets: user.partialSecrets.length, secretShare: user.secretShare });
          return null;
        });
        native.handle(WRITE, () => null);
        user.electionPublicKey = user.publicKey;
        user.setConnectionFilePath('/keys/own.trustee-key');
        await user.flush();
        const own = { uuid: user.uuid, publicKey: user.publicKey, coefficients: user.publicCoefficients };
        const senders = Array.from({ length: LONG_LIST - 1 }, (_, number) => new ReferenceTrustee(
          `f0000000-0000-4000-8000-${number.toString(16).padStart(12, '0')}`, 2, REFERENCE_CURVES.secp256k1,
        ));
        const toOwnFromSenders = senders.map((sender) => {
          const [entry] = sender.partialSecretsFor([own]);
          return { fromTrusteeId: entry.fromTrusteeUUID, toTrusteeId: entry.toTrusteeUUID, cryptogram: entry.cryptogram };
        });
        const listed = [own, ...senders.map((sender) => sender.credential)];
        const mix = (id) => ({ type: 'mix', package: { id, token: 'board-token', cryptogramsUrl: `https://boards.example/${id}` } });
        const answerOnWire = async (action) => untilComputed(async () => {
          const found = (await orchestrator.actions()).find(({ data }) => data.action === action);
          expect(found).toBeDefined();
          return found.data;
        });
        const answersOnTheFirstConnection = async () => {
          expect((await orchestrator.log()).connections).toEqual([]);
          return answersSoFar();
        };
        // The fixtures above held the page: a round trip shows the channel answering before the
        // measure starts.
        expect(await answersSoFar()).toEqual([]);

        // Each mix request comes while its step computes: the computation waits at a turn until
        // the request has been taken.
        const sendMixDuringStep = async (step, id) => {
          const taken = storeAtMix.length + 1;
          const turns = holdComputationTurns();
          await send(step);
          await untilComputed(() => expect(turns.held).toBeGreaterThan(0));
          await send(mix(id));
          await untilComputed(() => expect(storeAtMix).toHaveLength(taken));
          turns.release();
        };

        const holds = startHoldMeter();
        await sendMixDuringStep(partial(listed.map(({ uuid, ...rest }) => ({ id: uuid, ...rest }))), 4);
        const { partialSecrets } = await answerOnWire('submit_partial_secrets');
        expect(holds.longest()).toBeLessThan(holdBoundMs);
        expect(await answersOnTheFirstConnection()).toEqual([
          { id: 4, action: 'confirm_start_mixing' }, { partialSecrets, action: 'submit_partial_secrets' },
        ]);
        expect(partialSecrets).toHaveLength(LONG_LIST);

        const toOwn = partialSecrets.find((entry) => entry.toTrusteeId === user.uuid);
        await sendMixDuringStep(validate([toOwn, ...toOwnFromSenders]), 5);
        await answerOnWire('submit_validation_result');
        expect(holds.stop()).toBeLessThan(holdBoundMs);
        expect(await answersOnTheFirstConnection()).toEqual([
          { id: 5, action: 'confirm_start_mixing' }, { validationResult: true, action: 'submit_validation_result' },
        ]);
        // Each mix request was taken before its step's results were in the store.
        expect(storeAtMix).toEqual([{ partialSecrets: 0, secretShare: null }, { partialSecrets: LONG_LIST, secretShare: null }]);
        expect(user.secretShare).toMatch(/^[0-9a-f]{64}$/);
      });

      it('still answers valid ceremony messages after malformed ones', async () => {
        vi.spyOn(Math, 'random').mockReturnValue(0);
        vi.spyOn(console, 'debug').mockImplementation(() => {});
        vi.spyOn(console, 'table').mockImplementation(() => {});
        await send({ type: 'generate_polynomial', threshold: 1 });
        await until(async () => expect(await orchestrator.actions()).toHaveLength(1));
        await orchestrator.clearLog();

        await send({ type: 'generate_partial_secrets', trusteeCredentials: 'b7e1' });
        await send({ type: 'generate_partial_secrets', trusteeCredentials: [{ id: user.uuid, publicKey: user.publicKey, coefficients: [] }] });
        const [{ partialSecrets }] = await vi.waitFor(async () => {
          const actions = (await orchestrator.actions()).map((action) => action.data);
          expect(actions).toHaveLength(1);
          return actions;
        }, { timeout: 15000, interval: 20 });
        await orchestrator.clearLog();

        await send({ type: 'validate_partial_secrets', partialSecrets: [null] });
        await send({ type: 'validate_partial_secrets', partialSecrets });
        await until(async () => expect((await orchestrator.actions()).map((action) => action.data)).toEqual([
          { validationResult: true, action: 'submit_validation_result' },
        ]));
        expect(user.secretShare).toMatch(/^[0-9a-f]+$/);
        expect(useErrorStore().errors).toHaveLength(2);
      });
    });

    it.each([
      ['a ceremony channel of another orchestrator', () => {
        user.setCurrentUser({ orchestratorId: 99, uuid: user.uuid, name: user.name, email: user.email });
      }],
      ['a channel token the orchestrator does not know', () => {
        user.setCurrentUser({ orchestratorId: user.orchestratorId, uuid: user.uuid, name: user.name, email: user.email, cableToken: 'expired' });
      }],
    ])('sends the trustee to the rejection view, without an alert, for %s', async (_, refuse) => {
      await router.push({ name: 'root' });
      await registered();
      refuse();
      await connection.subscribeToCeremonyChannel();

      await until(() => expect(router.currentRoute.value.name).toBe('connection_rejected'));
      expect(logged(5)).toEqual(['Error: Connection rejected by server']);
      expect(useErrorStore().errors).toEqual([]);
    });

    it('resets by unsubscribing, then closing the connection, and subscribes anew afterwards', async () => {
      await registered();
      await connection.subscribeToTrusteeChannel();
      await connection.subscribeToCeremonyChannel();
      await until(() => expect(logged(3)).toEqual(expect.arrayContaining(['TrusteeChannel connected', 'CeremonyChannel connected'])));
      const previous = { orchestratorAuthority: user.orchestratorAuthority, cableToken: user.cableToken };
      const consumer = getConsumerFor(previous.orchestratorAuthority, previous.cableToken);
      useErrorStore().pushConnectionError('lost');
      connection.connectionErrors.push('ConnectionRefused');

      await connection.resetStore(previous);

      expect(connection.subscription).toBeNull();
      expect(connection.ceremonySubscription).toBeNull();
      expect(connection.connectionErrors).toEqual([]);
      expect(useErrorStore().errors).toEqual([]);
      expect(connection.generateSnapshot()).toEqual({ subscription: null, ceremonySubscription: null, connectionErrors: [] });
      const log = await orchestrator.waitFor(({ frames }) => frames.filter((f) => f.data.includes('unsubscribe')).length === 2);
      // Unsubscribed before the socket closed (a subscription may have been sent twice).
      const commands = log.frames.map((frame) => JSON.parse(frame.data).command);
      expect(commands.slice(-2)).toEqual(['unsubscribe', 'unsubscribe']);
      expect(new Set(commands.slice(0, -2))).toEqual(new Set(['subscribe']));
      await until(() => expect(consumer.connection.isState('closed')).toBe(true));

      await connection.subscribeToTrusteeChannel();
      await until(() => expect(connection.generateSnapshot().subscription?.connected).toBe(true));
      expect((await orchestrator.log()).connections).toHaveLength(2);
    });
  });
});
