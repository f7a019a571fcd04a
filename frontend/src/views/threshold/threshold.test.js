// @vitest-environment jsdom
import { flushPromises, mount } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { h, nextTick } from 'vue';
import { RouterView } from 'vue-router';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installNativeStub } from '../../bridge/testing/native_stub.js';
import { oddValues } from '../../kit/helpers/testing/odd_values.js';
import KXPlugin from '../../kit/index.js';
import { navigate, router } from '../../router/index.js';
import { preloadViews } from '../../router/testing/preload_views.js';
import { i18n } from '../../services/locale.js';
import { useConnectionStore } from '../../stores/connection.js';
import { useElectionStore } from '../../stores/election.js';
import { useMainStore } from '../../stores/main.js';
import { useUserStore } from '../../stores/user.js';
import CeremonyStep from './CeremonyStep.vue';
import StatusCard from './StatusCard.vue';

const KEY_PATH = '/home/trustee/Desktop/ada.trustee-key';
const ELECTION = { title: { en: 'Board election 2027' }, boardSlug: null };

let native;
let pinia;
let wrapper;

// What App draws around the views: the router's view and the layer the toasts move into.
const Host = { render: () => [h('main', h(RouterView)), h('div', { id: 'fullscreenToast' })] };

function plugins() {
  return [i18n, router, pinia, [KXPlugin, i18n]];
}

async function showRoute(name) {
  wrapper = mount(Host, { attachTo: document.body, global: { plugins: plugins() } });
  // The router's first install navigates to its start location; a navigation begun before it
  // would be overtaken when this test runs alone.
  await router.isReady();
  await navigate(name);
  await flushPromises();
  return wrapper;
}

function mountAlone(component, props, slots) {
  wrapper = mount(component, { props, slots, global: { plugins: plugins() } });
  return wrapper;
}

const actionBar = () => document.querySelector('#actions_bar');
const buttonNamed = (text) => [...document.querySelectorAll('button')].find((button) => button.textContent.trim() === text);

beforeAll(preloadViews);

beforeEach(() => {
  native = installNativeStub({ 'plugin:app|version': () => '1.4.0' });
  pinia = createPinia();
  setActivePinia(pinia);
});

afterEach(async () => {
  wrapper?.unmount();
  wrapper = null;
  document.body.innerHTML = '';
  i18n.global.locale.value = 'en';
  await navigate('root');
  native.uninstall();
  vi.useRealTimers();
});

describe('StatusCard', () => {
  it.each([
    [{}, 'Unknown name', 'alert-dark', 'spinner'],
    [{ variant: 'step' }, 'Unknown step', 'alert-dark', 'spinner'],
    [{ status: 'success', content: 'Ada' }, 'Ada', 'alert-success', 'check'],
    [{ status: 'success', variant: 'step', content: 'Done' }, 'Done', 'alert-success', 'check'],
    [{ status: 'waiting', content: '' }, 'Unknown name', 'alert-dark', 'spinner'],
  ])('%j shows %j', (props, text, colour, sign) => {
    const card = mountAlone(StatusCard, props);
    expect(card.find('.StatusCard--text').text()).toBe(text);
    expect(card.classes()).toContain(colour);
    expect(card.find('[role="status"]').exists()).toBe(sign === 'spinner');
    expect(card.find('svg.StatusCard--success').exists()).toBe(sign === 'check');
    expect(card.find('.StatusCard--text').classes('text-success')).toBe(props.variant === 'step' && props.status === 'success');
  });
});

describe('CeremonyStep', () => {
  const content = { content: '<p class="own">own content</p>' };

  it.each([
    // step, props, h2, h3, description paragraph, with the explanation
    ['registration', {}, 'Connect to election and choose location for your trustee-key', null, 'First, insert the code', true],
    ['trustees', { electionTitle: 'Board election' }, 'Trustees', 'Board election', 'You are now connected', false],
    ['result', { electionTitle: 'Round 1', isVotingRound: true }, 'Round 1', null, 'This page follows the progress', false],
    ['result', { electionTitle: 'Board election' }, 'Election overview', 'Board election', 'You are connected to the election', false],
    ['no_such_step', {}, null, null, null, false],
  ])('%s with %j', (stepName, props, title, subtitle, description, explained) => {
    const step = mountAlone(CeremonyStep, { stepName, ...props }, content);
    expect(step.find('h2').exists() ? step.find('h2').text() : null).toBe(title);
    expect(step.find('h3').exists() ? step.find('h3').text() : null).toBe(subtitle);
    const paragraph = step.find('p.text-center');
    expect(paragraph.exists() ? paragraph.text() : null).toEqual(description === null ? null : expect.stringContaining(description));
    expect(step.find('details').exists()).toBe(explained);
    expect(step.find('.own').exists()).toBe(true);
  });

  it('keeps the explanation closed and shows a spinner instead of the content while loading', () => {
    const step = mountAlone(CeremonyStep, { stepName: 'reconnect', loading: true }, content);
    expect(step.find('details').attributes('open')).toBeUndefined();
    expect(step.find('summary').text()).toBe('Trustee-key file explained');
    expect(step.find('.own').exists()).toBe(false);
    expect(step.find('[role="status"]').exists()).toBe(true);
  });

  it('keeps the line breaks of a description', () => {
    const step = mountAlone(CeremonyStep, { stepName: 'trustees' });
    expect(step.find('p.text-center').element.textContent).toBe(
      'You are now connected to the election.\nWaiting for all other trustees to connect and a minimum number of trustees needed to be set.\n',
    );
  });

  it('decides on a part by the current locale alone, and shows it in the locale', async () => {
    i18n.global.locale.value = 'de';
    const step = mountAlone(CeremonyStep, { stepName: 'registration' });
    expect(step.find('h2').text()).toBe('Mit der Wahl verbinden und Speicherort für Ihren Treuhänderschlüssel wählen');
    expect(step.find('summary').text()).toBe('Die Treuhänderschlüsseldatei erklärt');
  });
});

describe('the action bar', () => {
  it.each([
    ['registration', ['Back', 'Connect and choose location']],
    ['trustees', null],
    ['compute_keys', null],
    ['ceremony_successful', ['I am finished and ready to close the application']],
    ['reconnect', ['Back', 'Reconnect']],
    ['connection_rejected', ['Close application', 'Retry with a different key']],
  ])('on %s holds %j', async (route, buttons) => {
    await showRoute(route);
    if (buttons === null) expect(actionBar()).toBeNull();
    else expect([...actionBar().querySelectorAll('button')].map((button) => button.textContent.trim())).toEqual(buttons);
  });

  it('leads back to the start view from registration and reconnect', async () => {
    for (const route of ['registration', 'reconnect']) {
      await showRoute(route);
      buttonNamed('Back').click();
      await flushPromises();
      expect(router.currentRoute.value.name).toBe('root');
      wrapper.unmount();
    }
    wrapper = null;
  });
});

describe('the registration view', () => {
  const base64 = (text) => btoa(text);

  it.each([
    ['', null, true],
    ['%%%', 'The connection code contains invalid characters.', true],
    [base64('not json'), 'The connection code cannot be parsed because it is incorrect, corrupted or incomplete.', true],
    [base64('{"orchestratorAuthority":"https://o.example"}'), 'The token is missing in the connection code.', true],
    [base64('null'), 'An unexpected error occurred. Please reload the application.', true],
    [`  ${base64('{"token":"t-1"}').replace(/(.{4})/g, '$1\n')}  `, null, false],
  ])('with the code %j shows %j (Connect disabled: %s)', async (code, alert, disabled) => {
    await showRoute('registration');
    await wrapper.find('#election_lump').setValue(code);
    const shown = wrapper.find('[role="alert"]');
    expect(shown.exists() ? shown.text() : null).toBe(alert);
    if (alert) expect(shown.classes()).toEqual(expect.arrayContaining(['alert', 'bg-danger', 'text-white']));
    expect(wrapper.find('#election_lump').classes('border-danger')).toBe(alert !== null);
    expect(buttonNamed('Connect and choose location').disabled).toBe(disabled);
  });

  it('clears the errors when the code is edited again', async () => {
    await showRoute('registration');
    await wrapper.find('#election_lump').setValue('%%%');
    await wrapper.find('#election_lump').setValue(base64('{"token":"t-1"}'));
    expect(wrapper.find('[role="alert"]').exists()).toBe(false);
    expect(buttonNamed('Connect and choose location').disabled).toBe(false);
  });

  it('registers nothing when the trustee cancels the save dialog', async () => {
    native.handle('plugin:path|resolve_directory', () => '/home/trustee/Desktop');
    native.handle('plugin:dialog|save', () => null);
    await showRoute('registration');
    await wrapper.find('#election_lump').setValue(base64('{"token":"t-1","orchestratorAuthority":"https://o.example","curveName":"secp256k1"}'));
    buttonNamed('Connect and choose location').click();
    await flushPromises();
    await native.settle();
    expect(native.callsOf('plugin:dialog|save')[0].options.title).toBe('Save trustee-key file');
    expect(native.callsOf('plugin:fs|write_text_file')).toEqual([]);
    expect(wrapper.find('[role="alert"]').exists()).toBe(false);
    expect(router.currentRoute.value.name).toBe('registration');
  });
});

describe('the trustees view', () => {
  it.each([
    [undefined, [], 'spinner', []],
    [ELECTION, [], 'cards', [['Loading...', 'waiting']]],
    [ELECTION, [
      { uuid: 'a', name: 'Ada', connected: true },
      { uuid: 'b', name: 'Bo', connected: false },
      { uuid: 'c', name: '', connected: true },
    ], 'cards', [['Ada', 'success'], ['Bo', 'waiting'], ['Unknown name', 'success']]],
  ])('with the election %j and trustees %j', async (election, trustees, shows, cards) => {
    const electionStore = useElectionStore();
    electionStore.election = election;
    electionStore.trustees = trustees;
    await showRoute('trustees');
    expect(wrapper.find('.CeremonyStep h4').exists()).toBe(shows === 'cards');
    const drawn = wrapper.findAll('.StatusCard').map((card) => [
      card.find('.StatusCard--text').text(),
      card.classes('alert-success') ? 'success' : 'waiting',
    ]);
    expect(drawn).toEqual(cards);
  });

  it.each(oddValues)('shows a trustee whose name and uuid are %s as one without a name', async (_, make) => {
    const electionStore = useElectionStore();
    electionStore.election = ELECTION;
    electionStore.trustees = [{ uuid: make(), name: make(), connected: true }, { uuid: 'b', name: 'Bo', connected: false }];
    await showRoute('trustees');
    expect(wrapper.findAll('.StatusCard--text').map((card) => card.text())).toEqual(['Unknown name', 'Bo']);
  });

  it('checks a trustee off as soon as it connects', async () => {
    const electionStore = useElectionStore();
    electionStore.election = ELECTION;
    electionStore.trustees = [{ uuid: 'a', name: 'Ada', connected: false }];
    await showRoute('trustees');
    expect(wrapper.find('.StatusCard [role="status"]').exists()).toBe(true);
    electionStore.trustees[0].connected = true;
    await nextTick();
    expect(wrapper.find('.StatusCard [role="status"]').exists()).toBe(false);
    expect(wrapper.find('.StatusCard svg.StatusCard--success').exists()).toBe(true);
  });
});

describe('the compute-keys view', () => {
  // Each state keeps the view on screen (the orchestrator's state also selects the route).
  it.each([
    ['public_coefficients', ['waiting', 'waiting', 'waiting']],
    ['partial_secrets', ['success', 'waiting', 'waiting']],
    ['validations', ['success', 'success', 'waiting']],
    ['something_else', ['waiting', 'waiting', 'waiting']],
  ])('in the workflow state %s', async (workflowState, statuses) => {
    const electionStore = useElectionStore();
    electionStore.election = ELECTION;
    electionStore.orchestrator = { workflowState: 'public_coefficients' };
    await showRoute('compute_keys');
    electionStore.orchestrator.workflowState = workflowState;
    await flushPromises();
    expect(router.currentRoute.value.name).toBe('compute_keys');
    const cards = wrapper.findAll('.StatusCard');
    expect(cards.map((card) => card.find('.StatusCard--text').text())).toEqual([
      'Generating polynomial', 'Generating and sending partial secret shares', 'Computing local decryption key',
    ]);
    expect(cards.map((card) => (card.classes('alert-success') ? 'success' : 'waiting'))).toEqual(statuses);
  });

  const STEP_TEXTS = ['Generating polynomial', 'Generating and sending partial secret shares', 'Computing local decryption key'];

  async function showComputeKeys(workflowState = 'public_coefficients') {
    const electionStore = useElectionStore();
    electionStore.election = ELECTION;
    electionStore.orchestrator = { workflowState };
    return showRoute('compute_keys');
  }

  // Per card: null, or [shown text, the bar's value, maximum, value text and label].
  const progressShown = () => wrapper.findAll('.StatusCard').map((card) => {
    const bar = card.find('[role="progressbar"]');
    if (!bar.exists()) {
      expect(card.find('.StepProgress').exists()).toBe(false);
      return null;
    }
    return [card.find('.StepProgress--text').text(), ...['aria-valuenow', 'aria-valuemax', 'aria-valuetext', 'aria-label'].map((name) => bar.attributes(name))];
  });

  it.each([
    ['polynomial', 0, 'public_coefficients'],
    ['partialSecrets', 1, 'partial_secrets'],
    ['validation', 2, 'validations'],
  ])('shows how far the computation of %s is in its own card, and nothing of it once it ends', async (step, index, workflowState) => {
    vi.useFakeTimers();
    const userStore = useUserStore();
    await showComputeKeys(workflowState);
    expect(progressShown()).toEqual([null, null, null]);
    userStore.stepProgress = { step, done: 412, total: 1000 };
    await nextTick();
    const expected = [null, null, null];
    expected[index] = ['412 of 1,000', '412', '1000', '412 of 1,000', STEP_TEXTS[index]];
    expect(progressShown()).toEqual(expected);
    // The text is the bar's own: read once, not twice.
    expect(wrapper.find('.StepProgress--text').attributes('aria-hidden')).toBe('true');
    expect(wrapper.find('.StepProgress [aria-live]').exists()).toBe(false);
    expect(wrapper.findAll('.StatusCard')[index].find('.progress-bar').attributes('style')).toContain('width: 41.2%');

    userStore.stepProgress = { step, done: 1000, total: 1000 };
    await nextTick();
    expect(progressShown()[index][0]).toBe('1,000 of 1,000');
    userStore.stepProgress = null;
    vi.advanceTimersByTime(DRAW_INTERVAL_MS);
    await nextTick();
    expect(progressShown()).toEqual([null, null, null]);
  });

  const DRAW_INTERVAL_MS = 500;

  it('draws the count reported every 30 ms at most twice a second, and the last at once', async () => {
    vi.useFakeTimers();
    const userStore = useUserStore();
    await showComputeKeys('partial_secrets');
    const start = performance.now();
    userStore.stepProgress = { step: 'partialSecrets', done: 0, total: 40 };
    await nextTick();
    // The counts drawn, each with the moment it was first seen.
    const shown = [['0', 0]];
    for (let done = 1; done <= 40; done++) {
      vi.advanceTimersByTime(30);
      userStore.stepProgress = { step: 'partialSecrets', done, total: 40 };
      await nextTick();
      const [text, value, , valueText] = progressShown()[1];
      expect(valueText).toBe(text);
      const width = wrapper.findAll('.StatusCard')[1].find('.progress-bar').attributes('style');
      expect(width).toContain(`width: ${(Number(value) * 100) / 40}%`);
      if (shown.at(-1)[0] !== value) shown.push([value, performance.now() - start]);
    }
    // 0 at once, then the latest count each time 500 ms have passed since the last drawn (seen
    // with the next report), then the end at once.
    expect(shown).toEqual([['0', 0], ['16', 510], ['33', 1020], ['40', 1200]]);
  });

  // Reports of the partial secrets' progress ([ms after the view shows, count of 10 or null]) and
  // what the card shows at given moments ([ms, text or null]).
  it.each([
    ['a count reported within the interval once it is over, though none follows it', [[0, 0], [30, 1], [60, 2], [5000, 3]],
      [[499, '0 of 10'], [500, '2 of 10'], [4999, '2 of 10'], [5000, '3 of 10']]],
    ['the full bar at once, and for an interval before it goes', [[0, 0], [400, 9], [420, 10], [449, null]],
      [[419, '0 of 10'], [420, '10 of 10'], [919, '10 of 10'], [920, null]]],
    ['nothing an interval after the last draw once a run ends short of full', [[0, 0], [100, 4], [150, null]],
      [[499, '0 of 10'], [500, null]]],
    ['the first count of a run at once, also while the full bar of the last one stays', [[0, 10], [10, null], [100, 0], [130, 1]],
      [[0, '10 of 10'], [100, '0 of 10'], [599, '0 of 10'], [600, '1 of 10']]],
  ])('draws %s', async (_, reports, expected) => {
    vi.useFakeTimers();
    const userStore = useUserStore();
    await showComputeKeys('partial_secrets');
    const start = performance.now();
    // At the same moment the report comes first.
    const events = [
      ...reports.map(([at, done]) => ({ at, report: done === null ? null : { step: 'partialSecrets', done, total: 10 } })),
      ...expected.map(([at, text]) => ({ at, text })),
    ].sort((first, second) => first.at - second.at);
    const seen = [];
    for (const event of events) {
      vi.advanceTimersByTime(start + event.at - performance.now());
      if ('report' in event) userStore.stepProgress = event.report;
      await nextTick();
      if ('text' in event) seen.push([event.at, progressShown()[1]?.[0] ?? null]);
    }
    expect(seen).toEqual(expected);
  });

  it.each([
    ['de', '412 von 1.000'],
    ['fi', '412/1\u00a0000'],
    ['fr', `412 sur ${new Intl.NumberFormat('fr').format(1000)}`],
    ['ar', `412 من ${new Intl.NumberFormat('ar').format(1000)}`],
  ])('writes the progress and its numbers in %s as %j', async (locale, text) => {
    i18n.global.locale.value = locale;
    useUserStore().stepProgress = { step: 'partialSecrets', done: 412, total: 1000 };
    await showComputeKeys('partial_secrets');
    expect(progressShown()[1].slice(0, 4)).toEqual([text, '412', '1000', text]);
  });

  it.each([
    [{ step: 'polynomial', done: 0, total: 0 }, [null, null, null]],
    [{ step: 'somethingElse', done: 1, total: 3 }, [null, null, null]],
    [{ step: 'validation', done: 0, total: 3 }, [null, null, ['0 of 3', '0', '3', '0 of 3', STEP_TEXTS[2]]]],
  ])('with the progress %j shows %j', async (progress, expected) => {
    useUserStore().stepProgress = progress;
    await showComputeKeys();
    expect(progressShown()).toEqual(expected);
  });

  it('keeps a ticked card ticked while the trustee computes its step again', async () => {
    useUserStore().stepProgress = { step: 'polynomial', done: 2, total: 9 };
    await showComputeKeys('validations');
    const card = wrapper.findAll('.StatusCard')[0];
    expect(card.classes('alert-success')).toBe(true);
    expect(card.find('.StepProgress--text').text()).toBe('2 of 9');
  });
});

describe('the ceremony success layer', () => {
  const toast = () => document.querySelector('.CeremonySuccessfulToast--background');

  // The orchestrator finishes the ceremony while the trustee watches the keys being computed.
  async function arriveFromComputeKeys() {
    if (!vi.isFakeTimers()) vi.useFakeTimers();
    const electionStore = useElectionStore();
    electionStore.election = ELECTION;
    electionStore.orchestrator = { workflowState: 'validations' };
    await showRoute('compute_keys');
    electionStore.orchestrator.workflowState = 'ceremony_finished';
    await flushPromises();
    expect(router.currentRoute.value.name).toBe('ceremony_successful');
  }

  it('shows for one second after the compute-keys view', async () => {
    await arriveFromComputeKeys();
    expect(useMainStore().showToast).toBe(true);
    expect(toast().textContent).toContain('Threshold ceremony successful');
    vi.advanceTimersByTime(999);
    await nextTick();
    expect(toast()).not.toBeNull();
    vi.advanceTimersByTime(1);
    await nextTick();
    expect(toast()).toBeNull();
  });

  it.each([
    ['a click', (layer) => layer.click()],
    ['Enter', (layer) => layer.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))],
    ['Space', (layer) => layer.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', bubbles: true }))],
    ['Escape', (layer) => layer.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))],
  ])('closes at once on %s, and can be reached with the keyboard', async (_, act) => {
    await arriveFromComputeKeys();
    expect(document.activeElement).toBe(toast());
    expect(toast().getAttribute('tabindex')).toBe('0');
    act(toast());
    await nextTick();
    expect(toast()).toBeNull();
  });

  it('stays closed on other keys until its second is over', async () => {
    await arriveFromComputeKeys();
    toast().dispatchEvent(new KeyboardEvent('keydown', { key: 'a', bubbles: true }));
    await nextTick();
    expect(toast()).not.toBeNull();
  });

  it('does not show when the backup view is reached without the compute-keys view', async () => {
    useElectionStore().election = ELECTION;
    await showRoute('ceremony_successful');
    expect(document.querySelector('.ViewStep4TakeBackup')).not.toBeNull();
    expect(toast()).toBeNull();
  });

  it('stops its timer when the view goes away', async () => {
    vi.useFakeTimers();
    const started = vi.spyOn(globalThis, 'setTimeout');
    const stopped = vi.spyOn(globalThis, 'clearTimeout');
    await arriveFromComputeKeys();
    const timer = started.mock.results[started.mock.calls.findIndex(([, delay]) => delay === 1000)].value;
    await navigate('root');
    expect(stopped).toHaveBeenCalledWith(timer);
  });
});

describe('the backup view', () => {
  it.each([
    ['', false],
    [KEY_PATH, true],
  ])('with the key-file path %j shows the path line: %s', async (path, shown) => {
    useElectionStore().election = ELECTION;
    useUserStore().connectionFilePath = path;
    await showRoute('ceremony_successful');
    expect(wrapper.find('.CeremonyStep h2').text()).toBe('Threshold Ceremony');
    expect(wrapper.find('.CeremonyStep h3').text()).toBe('Board election 2027');
    const line = wrapper.find('.hstack.gap-1');
    expect(line.exists()).toBe(shown);
    if (shown) expect(line.text()).toBe(`You can find it here: ${KEY_PATH}`);
  });

  it('shows the spinner until the election is known', async () => {
    await showRoute('ceremony_successful');
    expect(wrapper.find('.jumbo-card').exists()).toBe(false);
    expect(wrapper.find('.CeremonyStep [role="status"]').exists()).toBe(true);
  });

  it('reveals the key file and closes the application with status 1', async () => {
    native.handle('plugin:opener|reveal_item_in_dir', () => null);
    native.handle('plugin:fs|write_text_file', () => null);
    native.handle('plugin:process|exit', () => null);
    useElectionStore().election = ELECTION;
    useUserStore().connectionFilePath = KEY_PATH;
    await showRoute('ceremony_successful');
    wrapper.find('.hstack.gap-1 button').element.click();
    buttonNamed('I am finished and ready to close the application').click();
    await flushPromises();
    await native.settle();
    await flushPromises();
    expect(native.callsOf('plugin:opener|reveal_item_in_dir')).toEqual([{ paths: [KEY_PATH] }]);
    expect(native.callsOf('plugin:process|exit')).toEqual([{ code: 1 }]);
  });
});

describe('the reconnect view', () => {
  const RECORD = { orchestratorAuthority: 'https://o.example', cableToken: 'c-1' };

  function answerDialog(path) {
    native.handle('plugin:path|resolve_directory', () => '/home/trustee/Desktop');
    native.handle('plugin:dialog|open', () => path);
    native.handle('read_local_file_content', () => RECORD);
  }

  async function browse() {
    buttonNamed('Browse for trustee-key file to connect').click();
    await flushPromises();
    await native.settle();
    await flushPromises();
  }

  it.each([
    [null, null, null, true],
    ['/home/trustee/Desktop/ada.txt', '/home/trustee/Desktop/ada.txt', 'The file you selected is not a .trustee-key file.', true],
    [KEY_PATH, KEY_PATH, null, false],
  ])('after choosing %j shows the path %j and the alert %j (Reconnect disabled: %s)', async (answer, path, alert, disabled) => {
    answerDialog(answer);
    await showRoute('reconnect');
    await browse();
    expect(wrapper.find('p.mt-4 code').exists() ? wrapper.find('p.mt-4 code').text() : null).toBe(path);
    const shown = wrapper.find('[role="alert"]');
    expect(shown.exists() ? shown.text() : null).toBe(alert);
    if (alert) expect(shown.classes()).toEqual(expect.arrayContaining(['alert', 'alert-danger']));
    expect(buttonNamed('Reconnect').disabled).toBe(disabled);
  });

  it('shows a file that cannot be read as corrupted, also when chosen again', async () => {
    answerDialog(KEY_PATH);
    native.handle('read_local_file_content', () => {
      throw { code: 'file_read_failed', details: 'unreadable' };
    });
    await showRoute('reconnect');
    for (let choice = 0; choice < 2; choice += 1) {
      await browse();
      expect(wrapper.find('[role="alert"]').text()).toBe('The key you selected is corrupted.');
      expect(buttonNamed('Reconnect').disabled).toBe(true);
    }
  });

  it('holds Reconnect while the connection store keeps errors of an abandoned registration', async () => {
    useConnectionStore().connectionErrors = ['ConnectionRefused'];
    await showRoute('reconnect');
    expect(wrapper.find('[role="alert"]').exists()).toBe(true);
    expect(buttonNamed('Reconnect').disabled).toBe(true);
  });

  it('marks its own sidebar step active', async () => {
    await showRoute('reconnect');
    expect(wrapper.findAll('.KXVerticalStep--step').map((step) => step.classes().find((name) => name.startsWith('KXVerticalStep--step-'))))
      .toEqual(['KXVerticalStep--step-active', 'KXVerticalStep--step-default']);
  });
});

describe('the rejected-connection view', () => {
  it('explains the refusal with no sidebar step active', async () => {
    await showRoute('connection_rejected');
    expect(wrapper.findAll('.text-primary p').map((line) => line.text())).toEqual([
      'Validation Failed',
      'This key does not provide access to the election.',
      'If you believe this is an error, please contact the election manager or try a different key.',
    ]);
    expect(wrapper.findAll('.KXVerticalStep--step-active')).toHaveLength(0);
  });

  it('retries in the reconnect view, or closes with status 1', async () => {
    native.handle('plugin:process|exit', () => null);
    await showRoute('connection_rejected');
    buttonNamed('Close application').click();
    await flushPromises();
    await native.settle();
    expect(native.callsOf('plugin:process|exit')).toEqual([{ code: 1 }]);
    buttonNamed('Retry with a different key').click();
    await flushPromises();
    expect(router.currentRoute.value.name).toBe('reconnect');
  });
});
