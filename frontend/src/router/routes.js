import { lazyView } from './views.js';

export const routes = [
  { name: 'root', path: '/', component: lazyView('ViewRoot') },
  {
    name: 'threshold_ceremony',
    path: '/threshold_ceremony',
    component: lazyView('ViewThresholdCeremony'),
    redirect: { name: 'registration' },
    children: [
      { name: 'registration', path: 'step1-register', component: lazyView('ViewStep1Register') },
      { name: 'trustees', path: 'step2-trustees', component: lazyView('ViewStep2Trustees') },
      { name: 'compute_keys', path: 'step3-compute_keys', component: lazyView('ViewStep3ComputeKeys') },
      { name: 'ceremony_successful', path: 'step4-ceremony_successful', component: lazyView('ViewStep4TakeBackup') },
    ],
  },
  { name: 'reconnect', path: '/reconnect', component: lazyView('ViewUploadPartialKey') },
  {
    path: '/result_ceremony',
    component: lazyView('ViewResultCeremony'),
    redirect: { name: 'voting_rounds' },
    children: [
      { name: 'voting_rounds', path: 'voting_rounds', component: lazyView('ViewVotingRounds') },
      {
        name: 'voting_round',
        path: 'voting_rounds/:votingRoundReference',
        component: lazyView('ViewVotingRound'),
        props: true,
      },
    ],
  },
  { name: 'connection_rejected', path: '/connection_rejected', component: lazyView('ViewConnectionRejected') },
];

export const flowGroups = Object.freeze({
  new_trustee: Object.freeze(['registration', 'trustees', 'compute_keys', 'ceremony_successful']),
});

export const EXISTING_TRUSTEE_FLOW = 'existing_trustee';

// The orchestrator's workflow states in the order the threshold ceremony passes them.
export const THRESHOLD_CEREMONY_STEPS = Object.freeze([
  'initial', 'sign_up', 'public_coefficients', 'partial_secrets', 'validations', 'ceremony_finished',
]);

// Whether `state` comes before `currentState` in the ceremony.
export function isWorkflowStatePassed(state, currentState) {
  const index = THRESHOLD_CEREMONY_STEPS.indexOf(state);
  return index >= 0 && index < THRESHOLD_CEREMONY_STEPS.indexOf(currentState);
}

// The route that the orchestrator's workflow state selects, or null where the view stays.
export function routeForWorkflowState(workflowState, election) {
  switch (workflowState) {
    case 'sign_up':
      return 'trustees';
    case 'public_coefficients':
    case 'partial_secrets':
    case 'validations':
      return 'compute_keys';
    case 'ceremony_finished':
      return election?.boardSlug ? 'voting_rounds' : 'ceremony_successful';
    default:
      return null;
  }
}
