// The shell's and plug-ins' commands that the front end uses, with the arguments the native
// side reads. Each returns invoke's promise: it rejects with a text when the shell refuses.
import { invoke } from './index.js';

// Log levels as the log plug-in numbers them.
export const LogLevel = Object.freeze({ Trace: 1, Debug: 2, Info: 3, Warn: 4, Error: 5 });

// The folder number of the user's desktop for resolve_directory.
const DESKTOP_DIRECTORY = 18;

// options: {title, defaultPath, filters: [{name, extensions}], multiple, directory}; resolves with
// the chosen path (a list with multiple), or null when the trustee cancels.
export const openDialog = (options = {}) => invoke('plugin:dialog|open', { options });
// options: {title, defaultPath, filters}; resolves with the chosen path or null. The native side
// adds the first filter's extension when the name lacks it and asks before replacing a file.
export const saveDialog = (options = {}) => invoke('plugin:dialog|save', { options });

// Replaces the file whole (atomically; a new file is readable by its owner only).
export const writeTextFile = (path, contents) => invoke('plugin:fs|write_text_file', { path, contents, options: {} });
export const copyFile = (fromPath, toPath) => invoke('plugin:fs|copy_file', { fromPath, toPath, options: {} });

export const desktopDir = () => invoke('plugin:path|resolve_directory', { directory: DESKTOP_DIRECTORY });
export const revealItemInDir = (path) => invoke('plugin:opener|reveal_item_in_dir', { paths: [path] });
export const exit = (code) => invoke('plugin:process|exit', { code });
export const getVersion = () => invoke('plugin:app|version', {});
// A language tag such as "de-CH", or null when the system names none.
export const locale = () => invoke('plugin:os|locale', {});

// One record for the log file; location is where it was written from (file:line:column).
export const log = (level, message, location) => invoke('plugin:log|log', { level, message, location });
