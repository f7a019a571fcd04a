// Support for the trustee's helpers: a dump of every store's state into the log directory, and
// the log directory as a ZIP archive saved where the trustee picks. Neither carries a key, a
// secret, a signature or the channel token: the stores' snapshots leave them out.
import { commands } from '../bridge/commands.js';
import { copyFile, saveDialog } from '../bridge/plugins.js';
import { toDisplayedError } from '../errors/index.js';
import { logInfo } from '../services/log.js';
import { useConnectionStore } from '../stores/connection.js';
import { useElectionStore } from '../stores/election.js';
import { useErrorStore } from '../stores/error.js';
import { useMainStore } from '../stores/main.js';
import { useResultsStore } from '../stores/results.js';
import { useUserStore } from '../stores/user.js';
import { boundedJson } from './bounded_json.js';

const ARCHIVE_DIALOG = Object.freeze({ defaultPath: 'logs.zip', filters: [{ name: 'Zip Archive', extensions: ['zip'] }] });

export function compileStoresSnapshot() {
  return {
    timestamp: new Date().toISOString(),
    main: useMainStore().generateSnapshot(),
    user: useUserStore().generateSnapshot(),
    election: useElectionStore().generateSnapshot(),
    results: useResultsStore().generateSnapshot(),
    connection: useConnectionStore().generateSnapshot(),
    error: useErrorStore().generateSnapshot(),
  };
}

// A plug-in rejects with a record or a text, which String() would turn into "[object Object]".
function report(failure) {
  const error = failure instanceof Error ? failure : toDisplayedError(failure);
  return useErrorStore().reportError('application', error);
}

// Never fails: every failure is reported to the trustee.
export async function dumpStateToFile() {
  try {
    const result = await commands.dumpState(boundedJson(compileStoresSnapshot(), 2));
    if (result.status === 'ok') await logInfo('State dumped successfully');
    else await useErrorStore().reportError('application', toDisplayedError(result.error));
  } catch (failure) {
    await report(failure);
  }
}

async function exportLogs() {
  await dumpStateToFile();
  const result = await commands.zipLogs();
  if (result.status === 'error') {
    await useErrorStore().reportError('application', toDisplayedError(result.error));
    return;
  }
  const target = await saveDialog(ARCHIVE_DIALOG);
  if (target) await copyFile(result.data, target);
}

// A double-click while an export runs would only ask for a second place to save the same logs.
let runningExport = null;

// Never fails: every failure is reported to the trustee.
export function generateAndDownloadLogs() {
  if (!runningExport) {
    runningExport = exportLogs().catch(report).finally(() => {
      runningExport = null;
    });
  }
  return runningExport;
}
