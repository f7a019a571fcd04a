// The ways out: after the key ceremony (with the key file shown in its folder first, if the
// trustee wants) and after a rejected connection.
import { exit, revealItemInDir } from '../bridge/plugins.js';
import { useUserStore } from '../stores/user.js';
import { resetApp } from './reset_app.js';

// Both ways out end the process with this status.
const EXIT_STATUS = 1;

export async function openFileLocation() {
  const path = useUserStore().connectionFilePath;
  if (path) await revealItemInDir(path);
}

// The key file must hold the latest keys before the process ends: the text is written once more
// (which retries a write that failed) and awaited. When it cannot be written the application
// stays open with the failure shown, and gives false.
export async function closeApp() {
  const user = useUserStore();
  if (user.connectionFilePath) {
    await user.persistDataInFile();
    try {
      await user.flush();
    } catch {
      return false;
    }
  }
  await exit(EXIT_STATUS);
  return true;
}

// The rejected-connection view's retry.
export function retryWithAnotherKey() {
  return resetApp('reconnect');
}
