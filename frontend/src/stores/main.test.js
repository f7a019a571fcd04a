// @vitest-environment jsdom
import { createPinia, setActivePinia } from 'pinia';
import { beforeEach, describe, expect, it } from 'vitest';
import { installNativeStub } from '../bridge/testing/native_stub.js';
import { isWorkflowStatePassed, navigate, router } from '../router/index.js';
import { useMainStore } from './main.js';

const NEW_TRUSTEE_STEPS = ['registration', 'trustees', 'compute_keys', 'ceremony_successful'];

beforeEach(() => {
  installNativeStub();
  setActivePinia(createPinia());
});

describe('main store and router', () => {
  // Runs first: the router has not navigated yet.
  it('knows no step before the first navigation', () => {
    expect(useMainStore().generateSnapshot()).toEqual({
      stepsInFlow: [], currentStep: 'unknown', currentFlow: 'existing_trustee', electionTitles: null,
    });
  });

  it.each([
    ['root', {}, 'root', '/', 'existing_trustee'],
    ['threshold_ceremony', {}, 'registration', '/threshold_ceremony/step1-register', 'new_trustee'],
    ['trustees', {}, 'trustees', '/threshold_ceremony/step2-trustees', 'new_trustee'],
    ['compute_keys', {}, 'compute_keys', '/threshold_ceremony/step3-compute_keys', 'new_trustee'],
    ['ceremony_successful', {}, 'ceremony_successful', '/threshold_ceremony/step4-ceremony_successful', 'new_trustee'],
    ['reconnect', {}, 'reconnect', '/reconnect', 'existing_trustee'],
    ['voting_rounds', {}, 'voting_rounds', '/result_ceremony/voting_rounds', 'existing_trustee'],
    ['voting_round', { votingRoundReference: 'r-7' }, 'voting_round', '/result_ceremony/voting_rounds/r-7', 'existing_trustee'],
    ['connection_rejected', {}, 'connection_rejected', '/connection_rejected', 'existing_trustee'],
  ])('navigating to %s shows %s at %s in the flow %s', async (name, params, shown, path, flow) => {
    await navigate(name, params);
    const main = useMainStore();
    expect([router.currentRoute.value.name, router.currentRoute.value.path]).toEqual([shown, path]);
    expect([main.currentStep, main.currentFlow]).toEqual([shown, flow]);
    expect(main.stepsInFlow).toEqual(flow === 'new_trustee' ? NEW_TRUSTEE_STEPS : []);
  });

  it('passes the voting round reference to its view as a property', async () => {
    await navigate('voting_round', { votingRoundReference: 'r-8' });
    expect(router.currentRoute.value.matched.at(-1).props.default).toBe(true);
    expect(router.currentRoute.value.params).toEqual({ votingRoundReference: 'r-8' });
  });

  it('finishes a navigation to the current place without failing, and refuses an unknown name', async () => {
    await navigate('reconnect');
    await expect(navigate('reconnect')).resolves.toBeUndefined();
    await expect(navigate('nowhere')).rejects.toThrow();
    expect(router.currentRoute.value.name).toBe('reconnect');
  });

  it('toggles the sidebar and resets its switches', () => {
    const main = useMainStore();
    main.toggleSidebar();
    main.setShowToast(true);
    main.electionTitles = ['x'];
    expect([main.sidebarOpen, main.showToast]).toEqual([false, true]);
    main.resetStore();
    expect([main.sidebarOpen, main.showToast, main.electionTitles]).toEqual([true, false, null]);
  });

  it.each([
    ['initial', 'sign_up', true], ['sign_up', 'sign_up', false], ['validations', 'ceremony_finished', true],
    ['ceremony_finished', 'validations', false], ['unknown', 'validations', false],
  ])('%s counts as passed in %s: %s', (state, current, passed) => {
    expect(isWorkflowStatePassed(state, current)).toBe(passed);
  });
});
