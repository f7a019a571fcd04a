// The version label under the start view and at the foot of the sidebar. A double-click on it
// exports the diagnostics (generateAndDownloadLogs); nothing on the screen says so.
import { getVersion } from '../bridge/plugins.js';

export async function readVersionText() {
  return `v${await getVersion()}`;
}
