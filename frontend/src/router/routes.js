// Each view is loaded on its first use; a view that is missing fails the build.
export const routes = [
  { name: 'root', path: '/', component: () => import('../views/frame/ViewRoot.vue') },
  {
    name: 'threshold_ceremony',
    path: '/threshold_ceremony',
    component: () => import('../views/threshold/ViewThresholdCeremony.vue'),
    redirect: { name: 'registration' },
    children: [
      { name: 'registration', path: 'step1-register', component: () => import('../views/threshold/ViewStep1Register.vue') },
      { name: 'trustees', path: 'step2-trustees', component: () => import('../views/threshold/ViewStep2Trustees.vue') },
      { name: 'compute_keys', path: 'step3-compute_keys', component: () => import('../views/threshold/ViewStep3ComputeKeys.vue') },
      { name: 'ceremony_successful', path: 'step4-ceremony_successful', component: () => import('../views/threshold/ViewStep4TakeBackup.vue') },
    ],
  },
  { name: 'reconnect', path: '/reconnect', component: () => import('../views/threshold/ViewUploadPartialKey.vue') },
  {
    path: '/result_ceremony',
    component: () => import('../views/results/ViewResultCeremony.vue'),
    redirect: { name: 'voting_rounds' },
    children: [
      { name: 'voting_rounds', path: 'voting_rounds', component: () => import('../views/results/ViewVotingRounds.vue') },
      {
        name: 'voting_round',
        path: 'voting_rounds/:votingRoundReference',
        component: () => import('../views/results/ViewVotingRound.vue'),
        props: true,
      },
    ],
  },
  { name: 'connection_rejected', path: '/connection_rejected', component: () => import('../views/threshold/ViewConnectionRejected.vue') },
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
