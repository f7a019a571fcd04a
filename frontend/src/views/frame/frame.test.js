// @vitest-environment jsdom
import { flushPromises, mount } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defineComponent, h } from 'vue';
import { installNativeStub } from '../../bridge/testing/native_stub.js';
import KXPlugin from '../../kit/index.js';
import { router } from '../../router/index.js';
import { i18n } from '../../services/locale.js';
import { useElectionStore } from '../../stores/election.js';
import { useErrorStore } from '../../stores/error.js';
import { useMainStore } from '../../stores/main.js';
import { useUserStore } from '../../stores/user.js';
import AlertMaster from './AlertMaster.vue';
import AppFooter from './AppFooter.vue';
import AppMenu from './AppMenu.vue';
import ComponentLayout from './ComponentLayout.vue';

const t = (key) => i18n.global.t(key);
let native;
let pinia;

function mountInApp(component, options = {}) {
  return mount(component, {
    attachTo: document.body,
    ...options,
    global: { plugins: [i18n, router, pinia, [KXPlugin, i18n]] },
  });
}

// The frame as App draws it: the place for alerts before the alerts themselves.
const WithToastPlace = defineComponent({
  setup: () => () => [h('div', { id: 'fullscreenToast' }), h(AlertMaster)],
});

beforeEach(async () => {
  native = installNativeStub({ 'plugin:app|version': () => '4.0.0' });
  pinia = createPinia();
  setActivePinia(pinia);
  i18n.global.locale.value = 'en';
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  await router.push({ name: 'root' });
});
afterEach(() => {
  document.body.innerHTML = '';
  native.uninstall();
  vi.restoreAllMocks();
});

describe('alerts', () => {
  it('show the connection alert first, then the others oldest first, and dismiss one at a time', async () => {
    const wrapper = mountInApp(WithToastPlace);
    const errors = useErrorStore();
    errors.pushFrontendError('general_error', 'application');
    errors.pushFrontendError('mix.mixing_failed', 'mixing');
    errors.pushConnectionError(t('connection_lost'));
    await flushPromises();
    const alerts = () => [...document.querySelectorAll('#fullscreenToast [role="alert"]')];
    // What is seen: the spinner's text is for screen readers only.
    const seen = (alert) => {
      const copy = alert.cloneNode(true);
      copy.querySelectorAll('.visually-hidden').forEach((hidden) => hidden.remove());
      return copy.textContent.trim();
    };
    expect(alerts().map(seen)).toEqual([
      t('connection_lost'),
      `${t('error_messages.source.application')}${t('error_messages.general_error')}`,
      `${t('error_messages.source.mixing')}${t('error_messages.mix.mixing_failed')}`,
    ]);
    expect(alerts().map((alert) => alert.classList.contains('alert-warning'))).toEqual([true, false, false]);
    expect(alerts()[0].querySelector('.btn-close')).toBeNull();
    expect(alerts()[0].querySelector('[role="status"]')).not.toBeNull();
    expect(alerts()[1].querySelector('.btn-close').getAttribute('aria-label')).toBe(t('components.app_error.dismiss'));

    alerts()[1].querySelector('.btn-close').click();
    await flushPromises();
    expect(errors.errors.map(({ id }) => id)).toEqual([2, 3]);
    wrapper.unmount();
  });
});

describe('the application menu', () => {
  const entries = (wrapper) => wrapper.findAll('.AppMenu--list > li').map((entry) => entry.text());

  it.each([
    ['the start view', 'root', [t('menu.register'), t('menu.reset_app')]],
    ['the reconnect view', 'reconnect', [t('menu.register'), t('menu.reset_app')]],
    ['the registration', 'registration', [t('menu.reconnect'), t('menu.reset_app')]],
  ])('offers on %s the languages and its flow switch', async (_, route, after) => {
    await router.push({ name: route });
    const wrapper = mountInApp(AppMenu);
    expect(wrapper.find('.AppMenu--list').exists()).toBe(false);
    await wrapper.find('button').trigger('click');
    expect(entries(wrapper).slice(1)).toEqual(after);
    const options = wrapper.findAll('#locale-switcher option');
    expect(options.map((option) => option.attributes('value'))).toEqual(Object.keys(i18n.global.messages.value).sort());
    expect(options[0].text()).toBe('عربي');
    wrapper.unmount();
  });

  it('closes when the language changes, and every text follows at once', async () => {
    const wrapper = mountInApp(AppMenu);
    await wrapper.find('button').trigger('click');
    await wrapper.find('#locale-switcher').setValue('en');
    expect(wrapper.find('.AppMenu--list').exists()).toBe(true);
    await wrapper.find('#locale-switcher').setValue('cy');
    await flushPromises();
    expect(i18n.global.locale.value).toBe('cy');
    expect(wrapper.find('.AppMenu--list').exists()).toBe(false);
    await wrapper.find('button').trigger('click');
    expect(entries(wrapper).at(-1)).toBe(i18n.global.t('menu.reset_app'));
    expect(entries(wrapper).at(-1)).not.toBe(i18n.global.t('menu.reset_app', {}, { locale: 'en' }));
    wrapper.unmount();
  });
});

describe('the footer', () => {
  it('shows the version and runs the diagnostics on a double-click', async () => {
    native.handle('dump_state', () => 'State dumped');
    native.handle('zip_logs', () => '/logs/logs.zip');
    native.handle('plugin:dialog|save', () => null);
    const wrapper = mountInApp(AppFooter);
    await flushPromises();
    expect(wrapper.text()).toBe('v4.0.0');
    await wrapper.find('small').trigger('dblclick');
    await native.settle();
    await flushPromises();
    expect(native.calls.map(({ cmd }) => cmd)).toEqual(expect.arrayContaining(['dump_state', 'zip_logs']));
    wrapper.unmount();
  });
});

describe('the layout', () => {
  const rounds = [
    { id: 1, reference: 'spring', title: { en: 'Spring vote' }, status: 'closed', createdAt: '2026-03-01T00:00:00Z' },
    { id: 2, reference: 'summer', title: { en: 'Summer vote' }, status: 'open', createdAt: '2026-06-01T00:00:00Z' },
    { id: 3, reference: 'old', title: { en: 'Old vote' }, status: 'closed', archived: true, createdAt: '2025-01-01T00:00:00Z' },
  ];
  function fillElection(election, votingRounds = rounds) {
    useElectionStore().processData({
      type: 'full_update',
      state: {
        orchestrator: { workflowState: 'initial' },
        trustees: [],
        election,
        votingRounds,
        votingRoundReports: [{ id: 4, votingRoundReference: 'spring', status: 'mixing' }],
        contests: [],
      },
    });
  }
  const layout = () => mountInApp(ComponentLayout, { props: { steps: ['registration', 'trustees', 'compute_keys', 'ceremony_successful'] } });

  it('steps through the new trustee flow with the flow header until the name is known', async () => {
    await router.push({ name: 'compute_keys' });
    const wrapper = layout();
    await flushPromises();
    const steps = wrapper.findAll('.SidebarStepper .KXVerticalStep--step');
    expect(steps.map((step) => step.classes().find((name) => name.startsWith('KXVerticalStep--step-')))).toEqual([
      'KXVerticalStep--step-done', 'KXVerticalStep--step-done', 'KXVerticalStep--step-active', 'KXVerticalStep--step-default',
    ]);
    expect(wrapper.find('.SidebarStepper').text()).toContain(t('sidebar.new_trustee.compute_keys.title'));
    expect(wrapper.find('h4').text()).toBe(t('app.flow.new_trustee.header'));
    useUserStore().name = 'Ann Trustee';
    await flushPromises();
    expect(wrapper.find('h4').text()).toBe('Ann Trustee');
    wrapper.unmount();
  });

  it('moves the dark logo into the header while the sidebar is collapsed', async () => {
    await router.push({ name: 'registration' });
    const wrapper = layout();
    await flushPromises();
    expect(wrapper.find('.AppSidebar--head img').exists()).toBe(true);
    expect(wrapper.find('#sidebarLogo').element.children).toHaveLength(0);
    await wrapper.find('.AppSidebar--collapse-button').trigger('click');
    await flushPromises();
    expect(useMainStore().sidebarOpen).toBe(false);
    expect(wrapper.find('aside').classes()).toContain('closed');
    expect(wrapper.find('#sidebarLogo img').attributes('alt')).toBe(t('app.logo_alt'));
    wrapper.unmount();
  });

  it('keys the voting rounds by id only where the id is a text or number that no other round has', async () => {
    await router.push({ name: 'voting_rounds' });
    const long = 'x'.repeat(100_000);
    const round = (title, id, createdAt) => ({ id, reference: title.toLowerCase(), title: { en: title }, status: 'closed', createdAt });
    fillElection({ boardSlug: 'b', title: { en: 'Board election' } }, [
      round('Ada', long, '2026-05-01T00:00:00Z'),
      round('Bo', long, '2026-04-01T00:00:00Z'),
      round('Cy', undefined, '2026-03-01T00:00:00Z'),
      round('Di', 3, '2026-02-01T00:00:00Z'),
      round('Ed', [[1]], '2026-01-01T00:00:00Z'),
    ]);
    const wrapper = layout();
    await flushPromises();
    useElectionStore().processData({ type: 'update_item', path: { type: 'votingRound', id: 3 }, changes: { createdAt: '2026-06-01T00:00:00Z' } });
    await flushPromises();
    const titles = wrapper.findAll('.SidebarNavigation li').slice(1).map((entry) => entry.find('.KXVerticalStep--title').text());
    expect(titles).toEqual(['Di', 'Ada', 'Bo', 'Cy', 'Ed']);
    const vueWarnings = console.warn.mock.calls.map((call) => String(call[0])).filter((message) => message.startsWith('[Vue warn]'));
    expect(vueWarnings).toEqual([]);
    wrapper.unmount();
  });

  it.each([
    ['an election with a board and rounds', { boardSlug: 'b', title: { en: 'Board election' } }, rounds, ['Summer vote', 'Spring vote']],
    ['an election without a board', { title: { en: 'Board election' } }, rounds, null],
    ['an election with a board and no rounds', { boardSlug: 'b', title: { en: 'Board election' } }, [], null],
  ])('lists the voting rounds of %s', async (_, election, votingRounds, titles) => {
    await router.push({ name: 'voting_round', params: { votingRoundReference: 'spring' } });
    fillElection(election, votingRounds);
    const wrapper = layout();
    await flushPromises();
    expect(wrapper.find('.ComponentLayout--header h3').text()).toBe('Board election');
    const navigation = wrapper.find('.SidebarNavigation');
    expect(navigation.exists()).toBe(titles !== null);
    if (titles) {
      const entries = navigation.findAll('li');
      expect(entries.slice(1).map((entry) => entry.find('.KXVerticalStep--title').text())).toEqual(titles);
      expect(entries.map((entry) => entry.find('.KXVerticalStep--subtitle').text())).toEqual([
        t('sidebar.navigation.voting_round_index.subtitle'),
        t('sidebar.navigation.status.voting_in_progress'),
        t('sidebar.navigation.status.mixing_and_decrypting'),
      ]);
      expect(entries[2].find('.KXVerticalStep--link-active').exists()).toBe(true);
      expect(entries[2].find('.KXVerticalStep--in-progress').exists()).toBe(true);
      await entries[1].find('.KXVerticalStep').trigger('click');
      await flushPromises();
      expect(router.currentRoute.value.params.votingRoundReference).toBe('summer');
    }
    wrapper.unmount();
  });
});
