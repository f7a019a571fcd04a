// The one router of the page. Its history lives in memory: the window shows no address and
// the views change only through `navigate`.
import { createMemoryHistory, createRouter } from 'vue-router';
import { routes } from './routes.js';

export { routes, flowGroups, EXISTING_TRUSTEE_FLOW, THRESHOLD_CEREMONY_STEPS, isWorkflowStatePassed, routeForWorkflowState } from './routes.js';

export const router = createRouter({ history: createMemoryHistory(), routes });

// Resolves once the navigation has finished. A navigation to the current location, or one
// that a later navigation superseded, resolves too; an unknown route name rejects.
export async function navigate(name, params = {}) {
  await router.push({ name, params });
}
