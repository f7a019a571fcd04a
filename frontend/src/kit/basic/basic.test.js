// @vitest-environment jsdom
import { mount } from '@vue/test-utils';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { nextTick } from 'vue';
import { createI18n } from 'vue-i18n';
import { messages } from '../../locales/index.js';
import KXPlugin, { kitComponents } from '../index.js';
import KXAnimatedMenuButton from './KXAnimatedMenuButton.vue';
import KXAsyncButton from './KXAsyncButton.vue';
import KXIcon from './KXIcon.vue';
import KXSpinner from './KXSpinner.vue';
import KXVerticalStep from './KXVerticalStep.vue';

const withKit = (options = {}) => ({ ...options, global: { plugins: [KXPlugin], ...options.global } });

afterEach(() => vi.restoreAllMocks());

describe('the plug-in', () => {
  test('registers the kit under its names and provides the catalogue instance it is given', () => {
    const i18n = createI18n({ legacy: false, locale: 'da', fallbackLocale: 'en', messages });
    const wrapper = mount(
      { template: '<KXSpinner /><KXAnimatedMenuButton /><span v-tooltip="\'tip\'" />' },
      { global: { plugins: [[KXPlugin, i18n]] } },
    );
    const app = wrapper.vm.$.appContext.app;
    expect(Object.keys(kitComponents)).toHaveLength(38);
    for (const name of Object.keys(kitComponents)) expect(app.component(name)).toBeTruthy();
    for (const name of ['VTooltip', 'VDropdown', 'VMenu']) expect(app.component(name)).toBeTruthy();
    expect(wrapper.find('.visually-hidden').text()).toBe(messages.da.js.components.KXSpinner.loading);
    expect(wrapper.find('button').attributes('aria-label')).toBe(messages.da.js.components.KXAnimatedMenuButton.aria_expand);
  });
});

describe('KXIcon', () => {
  test.each([
    ['home', 'house'],
    ['3', '3'],
    ['fa-solid fa-circle-check', 'circle-check'],
    ['github', 'github'],
  ])('%s draws %s', (name, drawn) => {
    const wrapper = mount(KXIcon, withKit({ props: { icon: name }, attrs: { class: 'text-success', style: 'width: 1rem' } }));
    const svg = wrapper.find('svg');
    expect(svg.attributes('data-icon')).toBe(drawn);
    expect(svg.classes()).toEqual(expect.arrayContaining(['svg-inline--fa', 'text-success']));
    expect(svg.attributes('style')).toContain('width: 1rem');
    expect(svg.find('path').attributes('d')).toBeTruthy();
  });

  test('an unknown name draws nothing and says so', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const wrapper = mount(KXIcon, withKit({ props: { icon: 'no-such-icon' } }));
    expect(wrapper.find('svg').exists()).toBe(false);
    expect(error).toHaveBeenCalledWith('Could not find one or more icon(s)', 'no-such-icon');
  });
});

describe('KXSpinner', () => {
  test.each([
    [{}, ['spinner-border', 'text-primary', 'spinner-border-md']],
    [{ size: 'lg', color: 'warning-dark' }, ['spinner-border', 'text-warning-dark', 'spinner-border-lg']],
    [{ variant: 'spinner-grow', size: 'sm', color: 'light' }, ['spinner-grow', 'text-light', 'spinner-grow-sm']],
  ])('%j', (props, classes) => {
    const wrapper = mount(KXSpinner, withKit({ props }));
    expect(wrapper.attributes('role')).toBe('status');
    expect(wrapper.classes()).toEqual(classes);
    expect(wrapper.find('.visually-hidden').text()).toBe('Loading...');
  });
});

describe('KXAnimatedMenuButton', () => {
  test.each([
    [false, 'cross', 'dark', true, 'Expand'],
    [true, 'cross', 'light', false, 'Collapse'],
    [true, 'arrow-down', 'dark', false, 'Collapse'],
  ])('opened %s, %s, %s', async (isOpened, variant, theme, emitted, label) => {
    const wrapper = mount(KXAnimatedMenuButton, withKit({ props: { isOpened, variant, theme } }));
    const button = wrapper.find('button');
    expect(button.attributes('aria-label')).toBe(label);
    expect(button.classes()).toContain(`KXAnimatedMenuButton--${theme}`);
    expect(button.classes().includes('KXAnimatedMenuButton--opened')).toBe(isOpened);
    const icon = wrapper.find('.KXAnimatedMenuButton--icon');
    expect(icon.classes()).toContain(`KXAnimatedMenuButton--icon-${theme}`);
    expect(icon.classes().includes(`KXAnimatedMenuButton--${variant}-opened`)).toBe(isOpened);
    expect(wrapper.findAll('.KXAnimatedMenuButton--line')).toHaveLength(3);
    await button.trigger('click');
    await button.trigger('click');
    // The button keeps no state: both presses ask for the same change.
    expect(wrapper.emitted('update:isOpened')).toEqual([[emitted], [emitted]]);
  });
});

describe('KXVerticalStep', () => {
  const circleContent = (wrapper) =>
    wrapper
      .find('.KXVerticalStep--step')
      .findAll('svg, .KXVerticalStep--acronym')
      .map((node) => node.attributes('data-icon') ?? node.text());

  test.each([
    [{ stepNumber: 2 }, ['2']],
    [{ stepNumber: 2, status: 'done' }, ['check']],
    [{ linkMode: true, title: 'Voting round' }, ['VR', 'arrow-right']],
    [{ linkMode: true, title: 'Referendum', status: 'active' }, ['RE']],
    [{ summary: true, stepNumber: 1 }, ['grip-vertical', 'arrow-left']],
    [{ summary: true, stepNumber: 1, status: 'active' }, ['grip-vertical']],
  ])('%j shows %j', (props, content) => {
    const wrapper = mount(KXVerticalStep, withKit({ props: { title: 'Step', ...props } }));
    expect(circleContent(wrapper)).toEqual(content);
  });

  test('a collapsed step shows only its circle', () => {
    const wrapper = mount(
      KXVerticalStep,
      withKit({ props: { title: 'Step', subtitle: 'Sub', stepNumber: 1, collapsed: true, inProgress: true } }),
    );
    expect(wrapper.find('.KXVerticalStep--text').exists()).toBe(false);
    expect(wrapper.find('.KXVerticalStep--step').exists()).toBe(true);
  });

  test('link mode marks the active entry', () => {
    const wrapper = mount(KXVerticalStep, withKit({ props: { title: 'Round', linkMode: true, status: 'active' } }));
    expect(wrapper.find('.KXVerticalStep--container').classes()).toEqual(
      expect.arrayContaining(['KXVerticalStep--link-container', 'KXVerticalStep--link-active']),
    );
    expect(wrapper.find('.KXVerticalStep--text').classes()).toContain('KXVerticalStep--text-link-active');
  });

  test('without a step number outside link mode it fails', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(() => mount(KXVerticalStep, withKit({ props: { title: 'Step' } }))).toThrow(
      'stepNumber prop is required when linkMode is disabled',
    );
  });

  test.each([
    [80, '28px', '-20px'],
    [81, '29px', '-21px'],
    [32, '4px', '4px'],
  ])('an entry %d px high joins its neighbours with %s lines', async (height, lineHeight, overlap) => {
    vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockReturnValue(height);
    const wrapper = mount(
      KXVerticalStep,
      withKit({ props: { title: 'Step', stepNumber: 1, collapsed: true, hasPrevStep: true, hasNextStep: true } }),
    );
    await nextTick();
    const [before, after] = wrapper.findAll('.KXVerticalStep--line').map((line) => line.element.style);
    expect([before.height, before.marginBottom]).toEqual([lineHeight, overlap]);
    expect([after.height, after.marginTop]).toEqual([lineHeight, overlap]);
  });

  test('an expanded entry measures itself after its texts have shown, and again on resize', async () => {
    vi.useFakeTimers();
    const height = vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockReturnValue(64);
    const wrapper = mount(KXVerticalStep, withKit({ props: { title: 'Step', stepNumber: 1, hasNextStep: true } }));
    const line = () => wrapper.find('.KXVerticalStep--line').element.style.height;
    expect(line()).toBe('');
    vi.advanceTimersByTime(250);
    await nextTick();
    expect(line()).toBe('20px');
    height.mockReturnValue(96);
    window.dispatchEvent(new Event('resize'));
    await nextTick();
    expect(line()).toBe('36px');
    vi.useRealTimers();
    wrapper.unmount();
  });
});

describe('KXAsyncButton', () => {
  function deferred() {
    let resolve;
    let reject;
    const promise = new Promise((res, rej) => {
      resolve = res;
      reject = rej;
    });
    return { promise, resolve, reject };
  }

  test.each([
    [{}, ['btn-brand-dark', 'btn-md'], []],
    [{ extraPadding: true, size: 'sm' }, ['btn-sm', 'py-1', 'px-3'], ['disabled']],
    [{ extraPadding: true, size: 'lg', variant: 'outline-brand-dark' }, ['btn-outline-brand-dark', 'py-2', 'px-5'], []],
    [{ extraPadding: true }, ['py-2', 'px-4'], []],
    [{ disabled: true }, ['disabled'], ['KXAsyncButton--waiting']],
  ])('%j', (props, present, absent) => {
    const wrapper = mount(KXAsyncButton, withKit({ props, attrs: { type: 'brand-dark' } }));
    const button = wrapper.find('button');
    expect(button.attributes('type')).toBe('button');
    expect(button.classes()).toEqual(expect.arrayContaining(['KXAsyncButton', 'btn', 'hstack', 'gap-1', ...present]));
    for (const name of absent) expect(button.classes()).not.toContain(name);
    expect(button.element.disabled).toBe(!!props.disabled);
  });

  test('waits for its action, ignores presses meanwhile and shows the waiting label', async () => {
    const action = deferred();
    const onClick = vi.fn(() => action.promise);
    const wrapper = mount(
      KXAsyncButton,
      withKit({ props: { onClick }, slots: { label: 'Go', waitingLabel: 'Going' } }),
    );
    const button = wrapper.find('button');
    await button.trigger('click');
    await button.trigger('click');
    expect(onClick).toHaveBeenCalledTimes(1);
    expect(onClick.mock.calls[0][0]).toBeInstanceOf(Event);
    expect(button.element.disabled).toBe(true);
    expect(button.classes()).toContain('KXAsyncButton--waiting');
    expect(button.classes()).not.toContain('disabled');
    expect(button.find('.spinner-border-sm.text-light').exists()).toBe(true);
    expect(button.text()).toContain('Going');
    action.resolve();
    await vi.waitFor(() => expect(button.element.disabled).toBe(false));
    expect(button.text()).toBe('Go');
    expect(wrapper.emitted('update:waiting')).toEqual([[true], [false]]);
  });

  test('a failing action reaches the error handler and leaves the button usable', async () => {
    const failure = new Error('mix refused');
    const errorHandler = vi.fn();
    const onClick = vi.fn().mockRejectedValueOnce(failure).mockResolvedValueOnce(undefined);
    const wrapper = mount(KXAsyncButton, withKit({ props: { onClick }, global: { config: { errorHandler } } }));
    const button = wrapper.find('button');
    await button.trigger('click');
    await vi.waitFor(() => expect(errorHandler).toHaveBeenCalled());
    expect(errorHandler.mock.calls[0][0]).toBe(failure);
    expect(button.element.disabled).toBe(false);
    await button.trigger('click');
    expect(onClick).toHaveBeenCalledTimes(2);
  });
});
