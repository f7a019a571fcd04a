// The application reset: back to a view first, then a clean trustee state. The error store,
// the results store's tasks and the interface language stay.
import { navigate } from '../router/index.js';
import { useConnectionStore } from '../stores/connection.js';
import { useElectionStore } from '../stores/election.js';
import { useMainStore } from '../stores/main.js';
import { useUserStore } from '../stores/user.js';

export async function resetApp(routeName = 'root') {
  await navigate(routeName);
  const user = useUserStore();
  // The connection store closes the channel connection these two opened.
  const connection = { orchestratorAuthority: user.orchestratorAuthority, cableToken: user.cableToken };
  user.resetStore();
  useMainStore().resetStore();
  useElectionStore().resetStore();
  await useConnectionStore().resetStore(connection);
}
