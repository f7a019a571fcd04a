import { desktopDir } from '../bridge/plugins.js';

export const KEY_FILE_EXTENSION = 'trustee-key';

const filters = [{ name: 'Extensions', extensions: [KEY_FILE_EXTENSION] }];

export async function saveKeyFileOptions() {
  return { title: 'Save trustee-key file', defaultPath: await desktopDir(), filters };
}

export async function openKeyFileOptions() {
  return { title: 'Select trustee-key file', defaultPath: await desktopDir(), multiple: false, filters };
}
