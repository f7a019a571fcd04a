// @vitest-environment jsdom
import { createPinia, setActivePinia } from 'pinia';
import { nextTick } from 'vue';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { navigate, router } from '../router/index.js';
import { preloadViews } from '../router/testing/preload_views.js';
import { useElectionStore } from './election.js';

let native;
let navigations = [];
const stopRecording = router.beforeEach((to) => { navigations.push(to.name); });

beforeAll(preloadViews);

beforeEach(async () => {
  native = installNativeStub();
  setActivePinia(createPinia());
  await navigate('root');
  navigations = [];
});

afterEach(() => native.uninstall());
afterAll(() => stopRecording());

// Lets the workflow watcher run and the navigation it started get under way.
async function settle() {
  await nextTick();
  await new Promise((resolve) => setTimeout(resolve, 0));
}

const state = (overrides = {}) => ({
  orchestrator: { workflowState: 'initial' },
  trustees: [{ uuid: 't1', name: 'Ada' }, { uuid: 't2', name: 'Grace' }],
  election: { title: { en: 'Board' }, boardSlug: '' },
  votingRounds: [
    { id: 1, reference: 'old', createdAt: '2026-01-01T10:00:00Z' },
    { id: 2, reference: 'new', createdAt: '2026-03-01T10:00:00Z' },
    { id: 3, reference: 'mid', createdAt: '2026-02-01T10:00:00Z' },
  ],
  votingRoundReports: [{ id: 5, votingRoundReference: 'old', status: 'mixing' }, { id: 6, votingRoundReference: 'old', status: 'finished' }],
  contests: [{ id: 1, reference: 'c1' }],
  ...overrides,
});

const fullUpdate = (overrides) => ({ type: 'full_update', state: state(overrides) });
const logLines = () => native.callsOf('plugin:log|log').map(({ message }) => message);

describe('election store: following the workflow state', () => {
  it.each([
    ['sign_up', {}, 'trustees'],
    ['public_coefficients', {}, 'compute_keys'],
    ['partial_secrets', {}, 'compute_keys'],
    ['validations', {}, 'compute_keys'],
    ['ceremony_finished', { boardSlug: '' }, 'ceremony_successful'],
    ['ceremony_finished', {}, 'ceremony_successful'],
    ['ceremony_finished', { boardSlug: 'board-1' }, 'voting_rounds'],
    ['initial', { boardSlug: 'board-1' }, null],
    ['archived', {}, null],
  ])('a full update in %s with the election %j shows %s', async (workflowState, election, route) => {
    const store = useElectionStore();
    store.processData(fullUpdate({ orchestrator: { workflowState }, election }));
    await settle();
    expect(navigations).toEqual(route ? [route] : []);
    await vi.waitFor(() => expect(router.currentRoute.value.name).toBe(route ?? 'root'));
  });

  it('brings a trustee on a single voting round back to the list on every full update', async () => {
    await navigate('voting_round', { votingRoundReference: 'old' });
    const store = useElectionStore();
    store.processData(fullUpdate({ orchestrator: { workflowState: 'ceremony_finished' }, election: { boardSlug: 'b' } }));
    await vi.waitFor(() => expect(router.currentRoute.value.name).toBe('voting_rounds'));
  });

  it('navigates again on every orchestrator update, also when the state stays', async () => {
    const store = useElectionStore();
    const update = { type: 'update_item', path: { type: 'orchestrator', id: 1 }, changes: { workflowState: 'partial_secrets' } };
    store.processData(fullUpdate({ orchestrator: { workflowState: 'public_coefficients' } }));
    await settle();
    await navigate('voting_rounds');
    store.processData(update);
    await settle();
    await navigate('root');
    store.processData(update);
    await settle();
    expect(navigations).toEqual(['compute_keys', 'voting_rounds', 'compute_keys', 'root', 'compute_keys']);
  });

  it('selects no view on reset', async () => {
    const store = useElectionStore();
    store.processData(fullUpdate({ orchestrator: { workflowState: 'sign_up' } }));
    await settle();
    navigations.length = 0;
    store.resetStore();
    await settle();
    expect(navigations).toEqual([]);
    expect(store.election).toEqual({});
    expect(store.orchestrator).toEqual({ workflowState: 'initial' });
    expect(store.trustees).toEqual([]);
  });
});

describe('election store: messages', () => {
  it('a full update fills every list, the optional ones empty when missing', () => {
    const store = useElectionStore();
    store.processData(fullUpdate({ mixingPackages: null, resultOrchestrators: [{ id: 1 }] }));
    expect(store.trustees).toHaveLength(2);
    expect(store.resultOrchestrators).toEqual([{ id: 1 }]);
    expect(store.mixingPackages).toEqual([]);
    expect(store.decryptionPackages).toEqual([]);
    expect(store.sortedVotingRounds.map((round) => round.reference)).toEqual(['new', 'mid', 'old']);
    expect(store.votingRounds.map((round) => round.reference)).toEqual(['old', 'new', 'mid']);
  });

  it.each(['trustees', 'votingRounds', 'votingRoundReports', 'contests'])(
    'a full update without %s takes it as empty, with a warning', async (member) => {
      const store = useElectionStore();
      store.processData(fullUpdate({ [member]: undefined }));
      expect(store[member]).toEqual([]);
      await native.settle();
      expect(logLines()).toEqual([`Full update without a list of ${member}; taken as empty`]);
    },
  );

  it.each([
    'trustees', 'votingRounds', 'votingRoundReports', 'contests', 'resultOrchestrators', 'mixingPackages', 'decryptionPackages',
  ])('a full update keeps of %s only the entries that are records, with a warning', async (member) => {
    const store = useElectionStore();
    store.processData(fullUpdate({ [member]: [null, { id: 1, uuid: 't1' }, 5, 'x', [{ id: 2 }], true] }));
    expect(store[member]).toEqual([{ id: 1, uuid: 't1' }]);
    await native.settle();
    expect(logLines()).toEqual([`Full update with 5 entries of ${member} that are not records; ignored`]);
  });

  const item = (type, id, extra = {}) => ({ type: 'create_item', path: { type, id }, item: { id, ...extra } });
  it.each([
    ['trustee', 'trustees'], ['contest', 'contests'], ['votingRound', 'votingRounds'],
    ['votingRoundReport', 'votingRoundReports'], ['resultOrchestrator', 'resultOrchestrators'],
    ['mixingPackage', 'mixingPackages'], ['decryptionPackage', 'decryptionPackages'],
  ])('create_item appends a %s to %s without looking for its key', (type, list) => {
    const store = useElectionStore();
    store.processData(fullUpdate());
    const before = store[list].length;
    store.processData(item(type, 9));
    store.processData(item(type, 9));
    expect(store[list]).toHaveLength(before + 2);
    expect(store[list].at(-1)).toEqual({ id: 9 });
  });

  it('create_item ignores the orchestrator, the election and unknown types', () => {
    const store = useElectionStore();
    store.processData(fullUpdate());
    const before = JSON.stringify(store.generateSnapshot());
    for (const type of ['orchestrator', 'election', 'ballot', 'trustees']) store.processData(item(type, 1));
    expect(JSON.stringify(store.generateSnapshot())).toBe(before);
  });

  const PROTOTYPE_NAMES = ['__proto__', 'constructor', 'hasOwnProperty', 'toString'];
  it.each(PROTOTYPE_NAMES.flatMap((type) => [
    [type, { type: 'create_item', path: { type, id: 1 }, item: { id: 1 } }],
    [type, { type: 'update_item', path: { type, id: 1 }, changes: { id: 2 } }],
    [type, { type: 'delete_item', path: { type, id: 1 } }],
  ]))('ignores the record type %s in %j, and applies the next message', (_, message) => {
    const store = useElectionStore();
    store.processData(fullUpdate());
    const before = JSON.stringify(store.generateSnapshot());
    expect(() => store.processData(message)).not.toThrow();
    expect(JSON.stringify(store.generateSnapshot())).toBe(before);
    store.processData(item('contest', 2));
    expect(store.contests.map((contest) => contest.id)).toEqual([1, 2]);
  });

  it.each([
    ['a trustee by uuid, not id', { type: 'trustee', id: 't2' }, { connected: true }, (s) => s.trustees[1].connected, true],
    ['a trustee never by id', { type: 'trustee', id: 2 }, { connected: true }, (s) => s.trustees.some((t) => t.connected), false],
    ['the first of equal keys', { type: 'votingRoundReport', id: 5 }, { status: 'decrypting' }, (s) => s.isVotingRoundInProgress('old'), true],
    ['ids without conversion', { type: 'votingRound', id: '1' }, { archived: true }, (s) => s.votingRounds[0].archived, undefined],
    ['the election', { type: 'election', id: 1 }, { boardSlug: 'b' }, (s) => s.election, { title: { en: 'Board' }, boardSlug: 'b' }],
    ['a nested result whole', { type: 'resultOrchestrator', id: 1 }, { result: { resultData: { optionCounts: { a: 1 } } } },
      (s) => s.resultOrchestrators[0], { id: 1, status: 'x', result: { resultData: { optionCounts: { a: 1 } } } }],
  ])('update_item matches %s', (_, path, changes, read, expected) => {
    const store = useElectionStore();
    store.processData(fullUpdate({ resultOrchestrators: [{ id: 1, status: 'x', result: { resultData: { old: 1 }, voterCounts: {} } }] }));
    store.processData({ type: 'update_item', path, changes });
    expect(read(store)).toEqual(expected);
  });

  it('an election update before the first full update is ignored', () => {
    const store = useElectionStore();
    store.processData({ type: 'update_item', path: { type: 'election', id: 1 }, changes: { boardSlug: 'b' } });
    expect(store.election).toBeUndefined();
  });

  it('delete_item removes the first record with the key, and only that', () => {
    const store = useElectionStore();
    store.processData(fullUpdate());
    store.processData(item('trustee', 'x', { uuid: 't1' }));
    store.processData({ type: 'delete_item', path: { type: 'trustee', id: 't1' } });
    expect(store.trustees.map((t) => t.uuid)).toEqual(['t2', 't1']);
    store.processData({ type: 'delete_item', path: { type: 'votingRoundReport', id: 6 } });
    expect(store.votingRoundReports.map((r) => r.id)).toEqual([5]);
    store.processData({ type: 'delete_item', path: { type: 'contest', id: 404 } });
    expect(store.contests).toHaveLength(1);
  });

  it('keeps changes named after the prototype out of every record', () => {
    const store = useElectionStore();
    store.processData(fullUpdate());
    const changes = JSON.parse('{"__proto__": {"polluted": true}, "constructor": {"prototype": {"polluted": true}}, "prototype": 1, "name": "Lin"}');
    store.processData({ type: 'update_item', path: { type: 'trustee', id: 't1' }, changes });
    expect(store.trustees[0]).toEqual({ uuid: 't1', name: 'Lin' });
    expect(Object.getPrototypeOf(store.trustees[0])).toBe(Object.prototype);
    expect({}.polluted).toBeUndefined();
  });

  it.each([
    null, 'full_update', [], { type: 'full_update', state: 'x' }, { type: 'full_update', state: [] },
    { type: 'update_item', path: 'trustee', changes: {} }, { type: 'update_item', path: { type: 'trustee', id: 't1' }, changes: null },
    { type: 'delete_item' }, { type: 'create_item', path: { type: 'trustee' }, item: 'x' }, { type: 'unknown' },
    JSON.parse('{"type": "update_item", "path": {"type": {"toString": 1}}, "changes": null}'),
  ])('ignores the malformed message %j', (message) => {
    const store = useElectionStore();
    store.processData(fullUpdate());
    const before = JSON.stringify(store.generateSnapshot());
    expect(() => store.processData(message)).not.toThrow();
    expect(JSON.stringify(store.generateSnapshot())).toBe(before);
  });

  it('finds the first report of a round and says whether its ceremony runs', () => {
    const store = useElectionStore();
    store.processData(fullUpdate());
    expect(store.getVotingRoundReport('old')).toEqual({ id: 5, votingRoundReference: 'old', status: 'mixing' });
    expect(store.getVotingRoundReport('none')).toBeNull();
    expect([store.isVotingRoundInProgress('old'), store.isVotingRoundInProgress('new')]).toEqual([true, false]);
  });
});
