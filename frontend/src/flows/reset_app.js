// The application reset: back to a view first, then a clean trustee state. The error store,
// the results store's tasks and the interface language stay.
import { navigate } from '../router/index.js';
import { useConnectionStore } from '../stores/connection.js';
import { useElectionStore } from '../stores/election.js';
import { useMainStore } from '../stores/main.js';
import { useUserStore } from '../stores/user.js';

// Empties the user, main, election and connection stores, in this order, and closes the channel
// connection of the trustee held before. The user store's reset clears the key-file path with
// everything else, so the key file is never written by it, and starts a new trustee session, so
// what the trustee before still has under way touches nothing of the next one.
export async function resetTrusteeState() {
  const user = useUserStore();
  const previous = { orchestratorAuthority: user.orchestratorAuthority, cableToken: user.cableToken };
  user.resetStore();
  useMainStore().resetStore();
  useElectionStore().resetStore();
  await useConnectionStore().resetStore(previous);
}

export async function resetApp(routeName = 'root') {
  await navigate(routeName);
  await resetTrusteeState();
}
