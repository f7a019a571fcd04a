// @vitest-environment jsdom
import { flushPromises, mount } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { nextTick } from 'vue';
import { RouterView } from 'vue-router';
import { installNativeStub } from '../../bridge/testing/native_stub.js';
import { ODD_VALUE_MARKER, oddValues } from '../../kit/helpers/testing/odd_values.js';
import KXPlugin from '../../kit/index.js';
import { messages } from '../../locales/index.js';
import { router } from '../../router/index.js';
import { i18n } from '../../services/locale.js';
import { useElectionStore } from '../../stores/election.js';
import { useResultsStore } from '../../stores/results.js';
import { useUserStore } from '../../stores/user.js';
import CollapsibleItem from './CollapsibleItem.vue';
import ResultOrchestrator from './ResultOrchestrator.vue';
import ToastMaster from './ToastMaster.vue';
import ViewVotingRound from './ViewVotingRound.vue';
import ViewVotingRounds from './ViewVotingRounds.vue';
import VotingRoundReport from './VotingRoundReport.vue';

let pinia;
beforeEach(() => {
  pinia = createPinia();
  setActivePinia(pinia);
  i18n.global.locale.value = 'en';
});
afterEach(() => {
  vi.useRealTimers();
  delete document.timeline;
});

// A document timeline (which jsdom lacks) that reads `at` ms now and runs with the fake timers:
// the page's stepped animations change on its multiples of 500 ms.
function stubTimeline(at) {
  const origin = Date.now() - at;
  Object.defineProperty(document, 'timeline', { configurable: true, value: { get currentTime() { return Date.now() - origin; } } });
}

function render(component, props = {}) {
  return mount(component, { props, global: { plugins: [pinia, i18n, [KXPlugin, i18n]] } });
}

const NOW = new Date('2026-12-16T12:00:00Z');
const minutes = (n) => new Date(NOW.getTime() + n * 60_000).toISOString();
const round = (extra = {}) => ({
  reference: 'vr1',
  title: { en: 'Spring vote' },
  status: 'open',
  contestReferences: ['c1', 'c2'],
  createdAt: minutes(-100),
  ...extra,
});
const cardTitles = (wrapper) => wrapper.findAll('.KXVintraContestCard--contest-title').map((title) => title.text());

function setElection(state) {
  const store = useElectionStore();
  Object.assign(store, { election: { title: { en: 'City election' } }, ...state });
  return store;
}

describe('VotingRoundReport', () => {
  const report = (id, extra = {}) => ({ id, votingRoundReference: 'vr1', status: 'mixing', ...extra });
  const orchestrator = (id, contestReference, reportId) => ({
    id,
    contestReference,
    votingRoundReportId: reportId,
    status: 'mixing',
    createdAt: minutes(-5),
  });
  const contests = [
    { reference: 'c1', title: { en: 'Mayor' } },
    { reference: 'c2', title: { en: 'Council' } },
    { reference: 'c3', title: { en: 'Board' } },
  ];

  test.each([
    ['open, no report', round(), [], [], ['Voting is in progress']],
    ['open, report but no ongoing results', round(), [report(1)], [orchestrator(1, 'c1', 1)], ['Voting is in progress']],
    ['open, ongoing, no cards', round({ ongoingResults: true }), [report(1)], [], ['Result ceremony starting...']],
    ['closed, no report', round({ status: 'closed' }), [], [], ['Voting is not in progress']],
    ['closed, report, no cards', round({ status: 'closed' }), [report(1)], [], ['Result ceremony starting...']],
    [
      'closed, cards in the round’s contest order from the latest report',
      round({ status: 'closed' }),
      [report(2), report(1)],
      [orchestrator(3, 'c1', 2), orchestrator(1, 'c1', 1), orchestrator(4, 'c2', 2)],
      ['Mayor', 'Council'],
    ],
    [
      'closed, cards of result orchestrators that share an id',
      round({ status: 'closed', contestReferences: ['c1', 'c2', 'c3'] }),
      [report(1)],
      [orchestrator(7, 'c1', 1), orchestrator(7, 'c2', 1), orchestrator(8, 'c3', 1)],
      ['Mayor', 'Council', 'Board'],
    ],
    ['scheduled, ahead', round({ status: 'scheduled', schedule: { from: minutes(1), to: minutes(60) } }), [], [], ['Voting is not in progress']],
    ['scheduled, within', round({ status: 'scheduled', schedule: { from: minutes(-1), to: minutes(60) } }), [], [], ['Voting is in progress']],
    ['scheduled, past', round({ status: 'scheduled', schedule: { from: minutes(-60), to: minutes(-1) } }), [], [], ['Voting is not in progress']],
    ['scheduled, without a schedule', round({ status: 'scheduled' }), [], [], ['Voting is in progress']],
  ])('%s; reordered, the cards follow', async (_, votingRound, votingRoundReports, resultOrchestrators, titles) => {
    vi.useFakeTimers({ now: NOW });
    setElection({ votingRounds: [votingRound], votingRoundReports, resultOrchestrators, contests });
    const wrapper = render(VotingRoundReport, { votingRound });
    expect(cardTitles(wrapper)).toEqual(titles);
    await wrapper.setProps({ votingRound: { ...votingRound, contestReferences: [...votingRound.contestReferences].reverse() } });
    expect(cardTitles(wrapper)).toEqual([...titles].reverse());
    wrapper.unmount();
  });

  test('a scheduled round turns active at its start without any message, and its timer ends with it', async () => {
    vi.useFakeTimers({ now: NOW });
    const votingRound = round({ status: 'scheduled', schedule: { from: minutes(1), to: minutes(60) } });
    setElection({ votingRounds: [votingRound], contests });
    const wrapper = render(VotingRoundReport, { votingRound });
    expect(cardTitles(wrapper)).toEqual(['Voting is not in progress']);
    vi.advanceTimersByTime(61_000);
    await nextTick();
    expect(cardTitles(wrapper)).toEqual(['Voting is in progress']);
    wrapper.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('ResultOrchestrator', () => {
  const trustees = [{ uuid: 'me' }, { uuid: 'b' }, { uuid: 'c' }];
  const base = { id: 5, contestReference: 'c1', votingRoundReportId: 1, status: 'decrypting', overallProgress: 0.4 };

  function renderCard(resultOrchestrator, { contest = {}, report = {}, isPublished = false, packages = {} } = {}) {
    setElection({
      trustees,
      contests: [{ reference: 'c1', title: { en: 'Mayor' }, ...contest }],
      votingRoundReports: [{ id: 1, votingRoundReference: 'vr1', ...report }],
      mixingPackages: packages.mixing ?? [],
      decryptionPackages: packages.decryption ?? [],
    });
    useUserStore().uuid = 'me';
    return render(ResultOrchestrator, { resultOrchestrator, votingRound: round(), isPublished });
  }

  test('while computing: progress, role and package counts', () => {
    const wrapper = renderCard(
      { ...base, createdAt: minutes(-1) },
      {
        packages: {
          mixing: [
            { resultOrchestratorId: 5, trusteeUUID: 'me', status: 'done', packageValidation: {} },
            { resultOrchestratorId: 5, trusteeUUID: 'b', status: 'cancelled' },
            { resultOrchestratorId: 6, trusteeUUID: 'c', status: 'done', packageValidation: {} },
          ],
        },
      },
    );
    expect(cardTitles(wrapper)).toEqual(['Mayor']);
    expect(wrapper.find('.KXVintraContestCard--voting-round-title').text()).toBe('Spring vote');
    const content = wrapper.findComponent({ name: 'KXCalculateResultContent' });
    expect(content.props()).toMatchObject({
      id: 'result_for_c1',
      progress: 40,
      status: 'decrypting',
      role: 'all',
      mixes: [1, 1],
      decryptions: [0, 3],
      elapsed: '00:00:00',
    });
  });

  test('an already finished card shows the time at its first second and keeps it', async () => {
    vi.useFakeTimers({ now: NOW });
    const wrapper = renderCard({ ...base, status: 'finished', createdAt: '2026-12-16T10:58:55Z' });
    const elapsed = () => wrapper.find('.KXCalculateResultContent--elapsed .KXCalculateResultContent--value').text();
    expect(elapsed()).toBe('00:00:00');
    vi.advanceTimersByTime(1000);
    await nextTick();
    expect(elapsed()).toBe('01:01:06');
    vi.advanceTimersByTime(5000);
    await nextTick();
    expect(elapsed()).toBe('01:01:06');
    expect(vi.getTimerCount()).toBe(0);
  });

  test("each second's tick lands on a step of the page's animations", async () => {
    vi.useFakeTimers({ now: NOW });
    stubTimeline(1200);
    const wrapper = renderCard({ ...base, createdAt: minutes(-1) });
    const elapsed = () => wrapper.findComponent({ name: 'KXCalculateResultContent' }).props('elapsed');
    // Set up at 1.2 s: the first tick at 2 s, the steps' moment nearest to a second later.
    vi.advanceTimersByTime(799);
    await nextTick();
    expect(elapsed()).toBe('00:00:00');
    vi.advanceTimersByTime(1);
    await nextTick();
    expect(elapsed()).toBe('00:01:00');
    for (const [ms, shown] of [[999, '00:01:00'], [1, '00:01:01'], [1000, '00:01:02']]) {
      vi.advanceTimersByTime(ms);
      await nextTick();
      expect(elapsed()).toBe(shown);
    }
    wrapper.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  test('a running card counts until its status turns finished', async () => {
    vi.useFakeTimers({ now: NOW });
    const resultOrchestrator = { ...base, createdAt: minutes(-1) };
    const wrapper = renderCard(resultOrchestrator);
    vi.advanceTimersByTime(2000);
    await nextTick();
    expect(wrapper.findComponent({ name: 'KXCalculateResultContent' }).props('elapsed')).toBe('00:01:02');
    await wrapper.setProps({ resultOrchestrator: { ...resultOrchestrator, status: 'finished' } });
    expect(vi.getTimerCount()).toBe(0);
  });

  const options = [
    { reference: 'a', title: { en: 'Ann' }, count: 6, elected: true, rounds: [{ count: 6, elected: true }] },
    { reference: 'blank', title: { en: 'Blank' }, count: 2, rounds: [{ count: 2 }] },
  ];
  const result = {
    resultData: { optionCounts: { a: 6, blank: 2 }, distributionNo: 3, rounds: [], quota: 4, totalVotes: 8, exclusiveOptionCounts: { blank: 2 } },
    resultDataForDisplay: options,
    voterCounts: { excludedCount: 1 },
  };

  test.each([
    ['majority', {}, 'KXNormalSummary', { totalCount: 8, hidePercentage: true, hideElected: true, hideTied: true, disregardBlank: false }],
    [
      'majority',
      { resultPercentages: true, disregardBlankVotes: true },
      'KXNormalSummary',
      { totalCount: 6, hidePercentage: false, disregardBlank: true },
    ],
    ['prioritization', { seats: 2 }, 'KXRankedSummary', { seats: 2, distributionNumber: 3, hideElected: false, hideTied: true }],
    ['dhondt_ap', {}, 'KXDhondtAPSummary', { seats: 1, totalCount: 8 }],
    ['instant_runoff', {}, 'KXInstantRunoffSummary', { seatNumber: 1, quota: 4, totalVotes: 8, blankVotes: 2, votesNotIncluded: null }],
  ])('published %s %j shows %s', (resultMethod, contest, summary, props) => {
    const wrapper = renderCard(
      { ...base, status: 'finished', result },
      { contest: { resultMethod, ...contest }, report: { colorElected: resultMethod === 'prioritization' }, isPublished: true },
    );
    expect(wrapper.findComponent({ name: 'KXCalculateResultContent' }).exists()).toBe(false);
    const shown = wrapper.findComponent({ name: summary });
    expect(shown.exists()).toBe(true);
    expect(shown.props()).toMatchObject({ voteCounts: { excludedCount: 1 }, ...props });
  });

  const ann = options[0];
  test.each([
    ['majority', 'rows beside other values', { resultDataForDisplay: [null, ann, 5, 'x'] }, true],
    ['majority', 'rows that are not a list', { resultDataForDisplay: { 0: ann } }, false],
    ['instant_runoff', 'rows beside other values', { resultDataForDisplay: [null, ann, []] }, true],
    ['instant_runoff', 'rounds that are not a list', { resultData: { rounds: { 0: {} } }, resultDataForDisplay: [ann] }, true],
    ['prioritization', 'rows beside other values', { resultDataForDisplay: [ann, null, 7] }, true],
    ['prioritization', 'rows that are a number', { resultDataForDisplay: 7 }, false],
    ['prioritization', 'a row round that is null', { resultDataForDisplay: [{ ...ann, rounds: [null] }] }, true],
    ['dhondt_ap', 'rows beside other values', { resultDataForDisplay: [null, ann] }, true],
    ['dhondt', 'a seat column beside other values', { resultDataForDisplay: [[null, ann, 3], null, 'x'] }, true],
    ['multi_seat_instant_runoff', 'seats that are not a list', { resultDataForDisplay: { 0: { sortedResult: [ann] } } }, false],
    [
      'multi_seat_instant_runoff',
      'a seat beside other values, and rows and rounds of other shapes',
      { resultData: { seatsData: [{}, { rounds: 'x' }] }, resultDataForDisplay: [null, { sortedResult: [null, ann], votesNotIncluded: 0 }] },
      true,
    ],
  ])('published %s with %s shows the rows that fit', (resultMethod, _, changes, showsAnn) => {
    setElection({ contests: [{ reference: 'c1', title: { en: 'Mayor' }, resultMethod, seats: 1 }], votingRoundReports: [{ id: 1 }] });
    const errors = [];
    const wrapper = mount(ResultOrchestrator, {
      props: { resultOrchestrator: { ...base, status: 'finished', result: { ...result, ...changes } }, votingRound: round(), isPublished: true },
      global: { plugins: [pinia, i18n, [KXPlugin, i18n]], config: { errorHandler: (error) => errors.push(error) } },
    });
    expect(errors).toEqual([]);
    expect(cardTitles(wrapper)).toEqual(['Mayor']);
    expect(wrapper.text().includes('Ann')).toBe(showsAnn);
    wrapper.unmount();
  });

  test('published multi-seat instant runoff shows one summary per seat', () => {
    const seat = (quota) => ({ rounds: [], quota, totalVotes: 9, exclusiveOptionCounts: { blank: quota } });
    const wrapper = renderCard(
      {
        ...base,
        status: 'finished',
        result: {
          resultData: { optionCounts: {}, seatsData: [seat(3), seat(2)] },
          resultDataForDisplay: [
            { sortedResult: options, votesNotIncluded: 0 },
            { sortedResult: options.slice(0, 1), votesNotIncluded: 4 },
          ],
          voterCounts: {},
        },
      },
      { contest: { resultMethod: 'multi_seat_instant_runoff' }, isPublished: true },
    );
    const seats = wrapper.findAllComponents({ name: 'KXInstantRunoffSummary' }).map((entry) => entry.props());
    expect(seats.map(({ seatNumber, quota, blankVotes, votesNotIncluded }) => [seatNumber, quota, blankVotes, votesNotIncluded])).toEqual([
      [1, 3, 3, 0],
      [2, 2, 2, 4],
    ]);
    expect(wrapper.findAll('.KXInstantRunoffSummary--seat').map((heading) => heading.text())).toEqual(['Seat 1', 'Seat 2']);
  });
});

describe('ToastMaster', () => {
  const task = (id, type, progress) => ({ id, type, progress: { eta: 0, message: 'initialising', ...progress } });

  test('shows two toasts and counts the rest', () => {
    useResultsStore().tasks = [
      task('a', 'mixing', { message: 'mix/mixing', length: 10, position: 4, eta: 65 }),
      task('b', 'decrypting', { length: 10, position: 0 }),
      task('c', 'decrypting', { message: 'partially_decrypt/proving', eta: 3600 }),
    ];
    const wrapper = render(ToastMaster);
    const toasts = wrapper.findAll('.toast');
    expect(toasts).toHaveLength(3);
    expect(toasts.map((toast) => toast.find('.ToastMaster--title').exists() && toast.find('.ToastMaster--title').text())).toEqual([
      'Mixing',
      'Validating decryption',
      false,
    ]);
    expect(toasts.map((toast) => toast.find('.ToastMaster--progress-text').exists() && toast.find('.ToastMaster--progress-text').text())).toEqual([
      '01:05',
      '01:00:00',
      false,
    ]);
    expect(toasts[0].find('svg').attributes('data-icon')).toBe('shuffle');
    expect(toasts[1].find('svg').attributes('data-icon')).toBe('key');
    expect(toasts[0].find('.progress-bar-striped').element.style.width).toBe('40%');
    expect(toasts[1].find('.progress-bar-loading').exists()).toBe(true);
    expect(toasts[2].text()).toBe('And 1 more tasks running...');
  });

  test.each([
    [{ length: 10, position: 0 }, true],
    [{ position: 3 }, true],
    [{ length: 10, position: 3 }, false],
  ])('progress %j is indeterminate: %s', (progress, indeterminate) => {
    useResultsStore().tasks = [task('a', 'mixing', progress)];
    const bar = render(ToastMaster).find('[role="progressbar"]');
    expect(bar.find('.progress-bar-loading').exists()).toBe(indeterminate);
    expect(bar.attributes('aria-valuemin')).toBe('0');
  });

  test('in Italian the progress bar keeps its English label and the rest is Italian', () => {
    i18n.global.locale.value = 'it';
    useResultsStore().tasks = [task('a', 'mixing', {})];
    const wrapper = render(ToastMaster);
    expect(wrapper.find('[role="progressbar"]').attributes('aria-label')).toBe('Task progress');
    expect(wrapper.find('.ToastMaster--progress-text').text()).toBe(messages.it.toasts.waiting);
    expect(wrapper.find('.ToastMaster--title').text()).toBe(messages.it.toasts.progress.mixing);
  });

  test("a task's report is drawn at the next step of the page's animations, a new task and a new phase at once", async () => {
    vi.useFakeTimers({ now: NOW });
    stubTimeline(1200);
    const store = useResultsStore();
    store.tasks = [task('a', 'mixing', { message: 'mix/mixing', length: 10, position: 4, eta: 65 })];
    const wrapper = render(ToastMaster);
    const shown = () => wrapper.findAll('.toast').map((toast) => [
      toast.find('.ToastMaster--progress-text').text(),
      toast.find('.progress-bar-striped').exists() ? toast.find('.progress-bar-striped').element.style.width : 'sliding',
    ]);
    expect(shown()).toEqual([['01:05', '40%']]);
    // Two reports before the step at 1.5 s: the later one is drawn there.
    Object.assign(store.tasks[0].progress, { position: 5, eta: 64 });
    await nextTick();
    vi.advanceTimersByTime(200);
    Object.assign(store.tasks[0].progress, { position: 6, eta: 63 });
    await nextTick();
    vi.advanceTimersByTime(99);
    await nextTick();
    expect(shown()).toEqual([['01:05', '40%']]);
    vi.advanceTimersByTime(1);
    await nextTick();
    expect(shown()).toEqual([['01:03', '60%']]);
    // A new task shows at once, with the others as they stand.
    vi.advanceTimersByTime(100);
    Object.assign(store.tasks[0].progress, { position: 7, eta: 62 });
    store.tasks.push(task('b', 'decrypting', {}));
    await nextTick();
    expect(shown()).toEqual([['01:02', '70%'], ['Waiting', 'sliding']]);
    // So does a task's next phase, the last one a moment before its toast leaves.
    for (const [message, text] of [['mix/proving', '01:01'], ['task_complete', 'Completed']]) {
      vi.advanceTimersByTime(100);
      Object.assign(store.tasks[0].progress, { message, eta: 61 });
      await nextTick();
      expect(shown()[0][0]).toBe(text);
    }
    wrapper.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  test('no task, no toast', () => {
    expect(render(ToastMaster).findAll('.toast')).toHaveLength(0);
  });
});

describe('ViewVotingRounds', () => {
  test('trustees present, then the rounds that are not archived, newest first', () => {
    vi.useFakeTimers({ now: NOW });
    setElection({
      trustees: [
        { uuid: 'a', name: 'Ada', connected: true },
        { uuid: 'b', name: 'Bo', connected: false },
      ],
      votingRounds: [
        round({ reference: 'old', title: { en: 'Old' }, createdAt: minutes(-300) }),
        round({ reference: 'new', title: { en: 'New' }, createdAt: minutes(-10) }),
        round({ reference: 'gone', title: { en: 'Gone' }, archived: true }),
      ],
    });
    const wrapper = render(ViewVotingRounds);
    const titles = wrapper.findAll('.collapsible-button').map((button) => button.text());
    expect(titles).toEqual(['1/2 Trustees are currently present', 'New', 'Old']);
    expect(wrapper.findAll('.StatusCard--text').map((card) => card.text())).toEqual(['Ada', 'Bo']);
    expect(wrapper.find('#collapsible-content-trustees').classes()).toContain('show');
    wrapper.unmount();
  });

  test('shows the records of a full update whose lists also hold other values', () => {
    vi.useFakeTimers({ now: NOW });
    const native = installNativeStub();
    const odd = [null, 7, 'x', []];
    useElectionStore().processData({
      type: 'full_update',
      state: {
        orchestrator: { workflowState: 'initial' },
        election: { title: { en: 'City election' } },
        trustees: [{ uuid: 'a', name: 'Ada', connected: true }, ...odd],
        votingRounds: [round({ status: 'closed' }), ...odd],
        votingRoundReports: [{ id: 1, votingRoundReference: 'vr1', status: 'mixing' }, ...odd],
        resultOrchestrators: [{ id: 5, contestReference: 'c1', votingRoundReportId: 1, status: 'mixing' }, ...odd],
        mixingPackages: odd,
        decryptionPackages: odd,
        contests: [{ reference: 'c1', title: { en: 'Mayor' } }, ...odd],
      },
    });
    const wrapper = render(ViewVotingRounds);
    expect(wrapper.findAll('.collapsible-button').map((button) => button.text())).toEqual(['1/1 Trustees are currently present', 'Spring vote']);
    expect(cardTitles(wrapper)).toEqual(['Mayor']);
    wrapper.unmount();
    native.uninstall();
  });

  test('shows a trustee name and a round title that are no texts as missing, however deeply they nest', () => {
    vi.useFakeTimers({ now: NOW });
    const deep = JSON.parse(`${'{"a":'.repeat(5000)}1${'}'.repeat(5000)}`);
    setElection({
      trustees: [{ uuid: 'a', name: deep }, { uuid: 'b', name: 7 }],
      votingRounds: [round({ title: { en: deep }, reference: 'vr1' })],
    });
    const errors = [];
    const wrapper = mount(ViewVotingRounds, {
      global: { plugins: [pinia, i18n, [KXPlugin, i18n]], config: { errorHandler: (error) => errors.push(error) } },
    });
    expect(errors).toEqual([]);
    expect(wrapper.findAll('.StatusCard--text').map((card) => card.text())).toEqual([i18n.global.t('components.status_card.no_name'), '7']);
    expect(wrapper.findAll('.collapsible-button').map((button) => button.text())).toEqual(['0/2 Trustees are currently present', 'vr1']);
    wrapper.unmount();
  });

  test('shows rounds, reports and cards whose members are lists nested thousands of levels deep', async () => {
    vi.useFakeTimers({ now: NOW });
    const native = installNativeStub();
    const deep = () => JSON.parse(`${'['.repeat(5000)}${']'.repeat(5000)}`);
    const published = (resultMethod, resultDataForDisplay) => ({
      id: 6, contestReference: 'c2', votingRoundReportId: 2, status: 'finished', createdAt: minutes(-5),
      result: {
        resultData: { optionCounts: { a: deep() }, rounds: [{ counts: { a: deep() } }], quota: 1, totalVotes: 1, exclusiveOptionCounts: { blank: deep() } },
        resultDataForDisplay,
        voterCounts: {},
      },
    });
    const row = { reference: deep(), title: { en: 'Ann' }, count: deep(), comparativeFigure: deep(), group: { en: 'G' }, rounds: [{ count: 1 }] };
    for (const [resultMethod, display] of [['majority', [row]], ['instant_runoff', [row]], ['dhondt_ap', [row]], ['dhondt', [[row]]]]) {
      useElectionStore().processData({
        type: 'full_update',
        state: {
          orchestrator: { workflowState: 'initial' },
          election: { title: { en: 'City election' } },
          trustees: [],
          votingRounds: [
            round({ reference: 'vr1', status: 'closed', createdAt: deep() }),
            round({ reference: 'vr2', status: 'closed', createdAt: minutes(-1) }),
            round({ reference: deep(), status: 'closed' }),
          ],
          votingRoundReports: [
            { id: 1, votingRoundReference: 'vr1' },
            { id: deep(), votingRoundReference: 'vr1' },
            { id: 2, votingRoundReference: 'vr2', publishedAt: minutes(-1) },
          ],
          resultOrchestrators: [
            { id: 5, contestReference: 'c1', votingRoundReportId: 1, status: deep(), overallProgress: deep(), createdAt: deep() },
            published(resultMethod, display),
          ],
          contests: [{ id: 1, reference: 'c1', title: { en: 'Mayor' } }, { id: 2, reference: 'c2', title: { en: 'Council' }, resultMethod, seats: 1 }],
        },
      });
      const errors = [];
      const wrapper = mount(ViewVotingRounds, {
        global: { plugins: [pinia, i18n, [KXPlugin, i18n]], config: { errorHandler: (error) => errors.push(error), warnHandler: () => {} } },
      });
      vi.advanceTimersByTime(1000);
      await nextTick();
      expect(errors).toEqual([]);
      expect(cardTitles(wrapper)).toEqual(['Council', 'Voting is not in progress', 'Mayor']);
      expect(wrapper.text()).toContain('Ann');
      wrapper.unmount();
    }
    native.uninstall();
  });

  test('waits for the election', () => {
    setElection({ election: undefined });
    const wrapper = render(ViewVotingRounds);
    expect(wrapper.find('.collapsible-item').exists()).toBe(false);
    expect(wrapper.find('[role="status"]').exists()).toBe(true);
  });
});

describe('the result ceremony', () => {
  const ann = { reference: 'a', title: { en: 'Ann' }, count: 1, elected: true, comparativeFigure: 2, rounds: [{ count: 1, elected: true }] };
  const autumn = { id: 9, reference: 'vr9', title: { en: 'Autumn vote' }, status: 'closed', createdAt: minutes(-1) };
  const published = (contests) => ({
    votingRounds: [{ ...autumn, contestReferences: contests.map(({ contest }) => contest.reference) }],
    votingRoundReports: [{ id: 9, votingRoundReference: 'vr9', publishedAt: minutes(-1), colorElected: true, colorTied: true }],
    contests: contests.map(({ contest }) => contest),
    resultOrchestrators: contests.map(({ contest, result }, index) => ({
      id: 10 + index, contestReference: contest.reference, votingRoundReportId: 9, status: 'finished', result: { voterCounts: {}, ...result },
    })),
  });
  // Where the odd value sits: the state around it, and the rounds, cards and trustees shown.
  const places = {
    'the id of a round without title or reference': (odd) => ({
      state: { votingRounds: [{ id: odd, status: 'closed', createdAt: minutes(-1) }] },
      rounds: ['', 'Spring vote'],
      cards: ['Voting is not in progress', 'Mayor'],
    }),
    'the id of a contest without title or reference': (odd) => ({
      state: {
        votingRounds: [autumn],
        votingRoundReports: [{ id: 9, votingRoundReference: 'vr9' }],
        resultOrchestrators: [{ id: 9, contestReference: '', votingRoundReportId: 9, status: 'mixing' }],
        contests: [{ id: odd, reference: '' }],
      },
      rounds: ['Autumn vote', 'Spring vote'],
      cards: ['', 'Mayor'],
    }),
    'the name and uuid of a trustee': (odd) => ({
      state: { trustees: [{ uuid: odd, name: odd, connected: true }, { uuid: 'b', name: 'Bo' }] },
      trustees: [i18n.global.t('components.status_card.no_name'), 'Bo'],
    }),
    'the figures and references of published results': (odd) => ({
      state: published([
        { contest: { reference: 'c3', title: { en: 'Council' }, resultMethod: 'prioritization', seats: odd }, result: { resultDataForDisplay: [ann] } },
        {
          contest: { reference: 'c4', title: { en: 'Board' }, resultMethod: 'instant_runoff' },
          result: { resultData: { quota: odd, totalVotes: odd, rounds: [{ counts: { a: 1 } }] }, resultDataForDisplay: [ann] },
        },
        {
          contest: { reference: 'c5', title: { en: 'Panel' }, resultMethod: 'dhondt_ap', consensusRequired: true, countUnvoicedVotesAsBlank: true, disregardWeights: true },
          result: { resultData: { optionCounts: {} }, resultDataForDisplay: [ann], voterCounts: { activeEligiblesOrVoted: odd } },
        },
        {
          contest: { reference: 'c6', title: { en: 'Senate' }, resultMethod: 'dhondt', seats: 1 },
          result: { resultDataForDisplay: [[{ reference: odd, title: { en: 'Odd' }, comparativeFigure: 1 }, ann]] },
        },
        {
          contest: { reference: 'c7', title: { en: 'Jury' }, resultMethod: 'multi_seat_instant_runoff' },
          result: {
            resultData: { seatsData: [{ rounds: [{ counts: { a: 1 } }], quota: 1, totalVotes: 1 }] },
            resultDataForDisplay: [{ sortedResult: [ann], votesNotIncluded: odd }],
          },
        },
      ]),
      rounds: ['Autumn vote', 'Spring vote'],
      cards: ['Council', 'Board', 'Panel', 'Senate', 'Jury', 'Mayor'],
    }),
  };

  test.each(Object.keys(places).flatMap((place) => oddValues.map(([shape, make]) => [place, shape, make])))(
    '%s that is %s: nothing thrown or written out, and the other rounds show, in the overview and the sidebar',
    async (place, _, make) => {
      const native = installNativeStub();
      const odd = places[place](make());
      const { votingRounds = [], votingRoundReports = [], resultOrchestrators = [], contests = [], trustees = [] } = odd.state;
      useElectionStore().processData({
        type: 'full_update',
        state: {
          orchestrator: { workflowState: 'initial' },
          election: { boardSlug: 'b', title: { en: 'City election' } },
          trustees,
          votingRounds: [round({ id: 1, status: 'closed', createdAt: minutes(-100) }), ...votingRounds],
          votingRoundReports: [{ id: 1, votingRoundReference: 'vr1' }, ...votingRoundReports],
          resultOrchestrators: [
            { id: 5, contestReference: 'c1', votingRoundReportId: 1, status: 'mixing', createdAt: minutes(-5) },
            ...resultOrchestrators,
          ],
          contests: [{ id: 1, reference: 'c1', title: { en: 'Mayor' } }, ...contests],
        },
      });
      await router.push({ name: 'voting_rounds' });
      const errors = [];
      const warnings = [];
      // The page as the router shows it: the result ceremony's layout around the overview.
      const wrapper = mount(RouterView, {
        global: {
          plugins: [pinia, i18n, router, [KXPlugin, i18n]],
          config: { errorHandler: (error) => errors.push(error), warnHandler: (message) => warnings.push(message) },
        },
      });
      await flushPromises();
      expect(errors).toEqual([]);
      expect(warnings.filter((message) => message.length > 1000)).toEqual([]);
      const html = wrapper.html();
      expect([html.includes(ODD_VALUE_MARKER), html.includes('object Object'), html.length < 100_000]).toEqual([false, false, true]);
      const rounds = odd.rounds ?? ['Spring vote'];
      const sidebar = wrapper.findAll('.SidebarNavigation li');
      expect(sidebar.map((entry) => entry.find('.KXVerticalStep--title').text())).toEqual([
        i18n.global.t('sidebar.navigation.voting_round_index.title'),
        ...rounds,
      ]);
      expect(sidebar.map((entry) => entry.find('.KXVerticalStep--link-active').exists())).toEqual([true, ...rounds.map(() => false)]);
      expect(wrapper.findAll('.collapsible-button').slice(1).map((button) => button.text())).toEqual(rounds);
      expect(cardTitles(wrapper)).toEqual(odd.cards ?? ['Mayor']);
      expect(wrapper.findAll('.StatusCard--text').map((card) => card.text())).toEqual(odd.trustees ?? [i18n.global.t('trustees.loading')]);
      wrapper.unmount();
      native.uninstall();
    },
  );
});

describe('ViewVotingRound', () => {
  test.each([
    ['vr1', 'Spring vote', ['Voting is in progress']],
    ['7', 'Autumn vote', ['Voting is not in progress']],
    ['unknown', null, []],
  ])('reference %s', (votingRoundReference, title, cards) => {
    vi.useFakeTimers({ now: NOW });
    // The route's parameter is a text; a round's reference may be a number.
    setElection({ votingRounds: [round(), round({ reference: 7, title: { en: 'Autumn vote' }, status: 'closed' })] });
    const wrapper = render(ViewVotingRound, { votingRoundReference });
    expect(wrapper.find('h2').text()).toBe('City election');
    expect(wrapper.find('p.fs-4').exists() && wrapper.find('p.fs-4').text()).toBe(title ?? false);
    expect(cardTitles(wrapper)).toEqual(cards);
    wrapper.unmount();
  });
});

describe('CollapsibleItem', () => {
  test.each([
    [false, false, true],
    [true, true, false],
  ])('collapsed at first: %s', async (startCollapsed, buttonCollapsed, shown) => {
    const wrapper = mount(CollapsibleItem, {
      props: { id: 'voting-round-x_2e_y', startCollapsed },
      slots: { title: 'Title', content: '<p>Body</p>' },
      global: { plugins: [KXPlugin] },
      attachTo: document.body,
    });
    const button = wrapper.find('button');
    expect(button.attributes()).toMatchObject({
      'data-bs-toggle': 'collapse',
      'data-bs-target': '#collapsible-content-voting-round-x_2e_y',
      'aria-controls': 'collapsible-content-voting-round-x_2e_y',
      type: 'button',
    });
    expect(button.classes().includes('collapsed')).toBe(buttonCollapsed);
    const content = wrapper.find('#collapsible-content-voting-round-x_2e_y');
    expect(content.classes().includes('show')).toBe(shown);
    await button.trigger('click');
    await flushPromises();
    await vi.waitFor(() => expect(button.classes().includes('collapsed')).toBe(!buttonCollapsed));
    wrapper.unmount();
  });
});
