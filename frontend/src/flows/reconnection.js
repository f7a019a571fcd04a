// An existing trustee comes back with its key file.
import { commands } from '../bridge/commands.js';
import { openDialog } from '../bridge/plugins.js';
import { DisplayedError, toDisplayedError } from '../errors/index.js';
import { navigate } from '../router/index.js';
import { useConnectionStore } from '../stores/connection.js';
import { useErrorStore } from '../stores/error.js';
import { useUserStore } from '../stores/user.js';
import { FILE_CORRUPTED, FILE_INCORRECT } from './error_entries.js';
import { KEY_FILE_EXTENSION, openKeyFileOptions } from './key_file_dialogs.js';
import { resetTrusteeState } from './reset_app.js';

function extensionOf(path) {
  const dot = path.lastIndexOf('.');
  return dot < 0 ? path : path.slice(dot + 1);
}

// Gives {record, errors}: the key-file record read from `path`, or the entries saying why there
// is none. A failure of the bridge itself is reported with an alert and gives no entry.
export async function checkKeyFile(path) {
  if (extensionOf(path) !== KEY_FILE_EXTENSION) return { record: null, errors: [FILE_INCORRECT] };
  const errors = useErrorStore();
  let result;
  try {
    result = await commands.readLocalFileContent(path);
  } catch (failure) {
    await errors.reportError('application', failure);
    return { record: null, errors: [] };
  }
  if (result.status === 'error') {
    await errors.reportError('application', toDisplayedError(result.error), { hideToast: true });
    return { record: null, errors: [FILE_CORRUPTED] };
  }
  // Without them the trustee could never reach the orchestrator with this file.
  const record = result.data;
  if (!record?.orchestratorAuthority || !record?.cableToken) {
    const missing = new DisplayedError(FILE_CORRUPTED, 'The key file holds no orchestrator address or channel token');
    await errors.reportError('application', missing, { hideToast: true });
    return { record: null, errors: [FILE_CORRUPTED] };
  }
  return { record, errors: [] };
}

// The Browse button: gives {filePath, record, errors} for the view; filePath is null when the
// trustee cancelled. Every choice is checked, also the same file chosen again.
export async function selectKeyFile() {
  useConnectionStore().resetErrors();
  const filePath = (await openDialog(await openKeyFileOptions())) ?? null;
  if (!filePath) return { filePath: null, record: null, errors: [] };
  return { filePath, ...(await checkKeyFile(filePath)) };
}

// The Reconnect button, once a file was chosen and read.
export async function reconnectWithKeyFile(filePath, record) {
  if (!filePath || !record) return;
  // A second identity must never mix with one registered or loaded before.
  await resetTrusteeState();
  const connection = useConnectionStore();
  connection.resetErrors();
  const user = useUserStore();
  user.setConnectionFilePath(filePath);
  user.setCurrentUser(record);
  await connection.subscribeToTrusteeChannel();
  await connection.subscribeToCeremonyChannel();
  await navigate('voting_rounds');
}
