// The application's own native commands. Each binding gives {status: "ok", data} or
// {status: "error", error}, error being what the command failed with (a FrontendError record
// {code, details}, or a text when the shell refused the call), so callers test a status
// instead of catching. Only a script exception (an Error) is thrown on.
import { invoke } from './index.js';

async function run(command, args) {
  try {
    return { status: 'ok', data: await invoke(command, args) };
  } catch (error) {
    if (error instanceof Error) throw error;
    return { status: 'error', error };
  }
}

export const commands = Object.freeze({
  mix: (boardUrl, encryptionKey, id, curveName, token, orchestratorAuthority, signingKey) =>
    run('mix', { boardUrl, encryptionKey, id, curveName, token, orchestratorAuthority, signingKey }),
  decrypt: (boardUrl, decryptionKey, id, curveName, token, orchestratorAuthority) =>
    run('decrypt', { boardUrl, decryptionKey, id, curveName, token, orchestratorAuthority }),
  readLocalFileContent: (filePath) => run('read_local_file_content', { filePath }),
  dumpState: (stateData) => run('dump_state', { stateData }),
  zipLogs: () => run('zip_logs', {}),
});
