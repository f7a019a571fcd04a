// Interface switches and where the trustee is: the current step and flow follow the route.
import { defineStore } from 'pinia';
import { computed, ref } from 'vue';
import { startGeneratePartialSecrets, startGeneratePolynomial, startValidatePartialSecrets } from '../ceremony/index.js';
import { EXISTING_TRUSTEE_FLOW, flowGroups, router } from '../router/index.js';

const NEW_TRUSTEE_FLOW = 'new_trustee';

export const useMainStore = defineStore('main', () => {
  const showToast = ref(false);
  const sidebarOpen = ref(true);
  const electionTitles = ref(null);

  const currentStep = computed(() => router.currentRoute.value.name ?? 'unknown');
  const currentFlow = computed(() => (
    flowGroups[NEW_TRUSTEE_FLOW].includes(currentStep.value) ? NEW_TRUSTEE_FLOW : EXISTING_TRUSTEE_FLOW
  ));
  const stepsInFlow = computed(() => (
    currentFlow.value === NEW_TRUSTEE_FLOW ? [...flowGroups[NEW_TRUSTEE_FLOW]] : []
  ));

  function toggleSidebar() {
    sidebarOpen.value = !sidebarOpen.value;
  }

  function setShowToast(value) {
    showToast.value = value;
  }

  function generateSnapshot() {
    return {
      stepsInFlow: stepsInFlow.value,
      currentStep: currentStep.value,
      currentFlow: currentFlow.value,
      electionTitles: electionTitles.value,
    };
  }

  function resetStore() {
    sidebarOpen.value = true;
    showToast.value = false;
    electionTitles.value = null;
  }

  return {
    showToast,
    sidebarOpen,
    electionTitles,
    currentStep,
    currentFlow,
    stepsInFlow,
    toggleSidebar,
    setShowToast,
    // The key-ceremony steps, answered on the trustee channel.
    startGeneratePolynomial,
    startGeneratePartialSecrets,
    startValidatePartialSecrets,
    generateSnapshot,
    resetStore,
  };
});
