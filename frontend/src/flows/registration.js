// A new trustee registers with the orchestrator from an invitation. The next view follows from
// the orchestrator's workflow state once the ceremony channel is subscribed.
import { saveDialog } from '../bridge/plugins.js';
import { useConnectionStore } from '../stores/connection.js';
import { useUserStore } from '../stores/user.js';
import { saveKeyFileOptions } from './key_file_dialogs.js';
import { resetTrusteeState } from './reset_app.js';

// Gives the error entries to show under the code field (none on success or when the trustee
// cancelled the save dialog).
export async function registerWithInvitation(decodedInvitation) {
  const path = await saveDialog(await saveKeyFileOptions());
  if (!path) return [];
  // A second identity must never mix with one registered or loaded before.
  await resetTrusteeState();
  const connection = useConnectionStore();
  connection.resetErrors();
  if (!decodedInvitation) return [];
  await connection.register(decodedInvitation);
  const user = useUserStore();
  user.setConnectionFilePath(path);
  // Also after a failed registration: the key pair made for it is kept in the chosen file.
  await user.persistDataInFile();
  if (connection.connectionErrors.length > 0) return [...connection.connectionErrors];
  await connection.subscribeToTrusteeChannel();
  await connection.subscribeToCeremonyChannel();
  return [];
}
