// The X display as a person at it: windows found by their title, keys typed with xdotool, and
// screenshots of the whole screen (so the file dialogs show too).
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { until } from './webdriver.js';

const run = promisify(execFile);

async function windowsTitled(title) {
  const { stdout } = await run('xwininfo', ['-root', '-tree']);
  const found = [];
  for (const line of stdout.split('\n')) {
    const match = line.match(/^\s*(0x[0-9a-f]+) "(.*)":/);
    if (match && match[2] === title) found.push(match[1]);
  }
  const viewable = [];
  for (const id of found) {
    const { stdout: info } = await run('xwininfo', ['-id', id]);
    if (info.includes('IsViewable')) viewable.push(id);
  }
  return viewable;
}

export async function waitForWindow(title, { limitMs = 20000 } = {}) {
  try {
    return await until(`a window titled "${title}"`, async () => (await windowsTitled(title))[0], { limitMs });
  } catch (error) {
    const { stdout } = await run('xwininfo', ['-root', '-children']);
    throw new Error(`${error.message}; the windows: ${stdout.match(/"[^"]*"/g)?.join(', ')}`);
  }
}

export async function waitForWindowGone(id, title, { limitMs = 20000 } = {}) {
  await until(`the window "${title}" to close`, async () => !(await windowsTitled(title)).includes(id), { limitMs });
}

export async function waitForNoWindow(title, { limitMs = 20000 } = {}) {
  await until(`no window "${title}"`, async () => (await windowsTitled(title)).length === 0, { limitMs });
}

async function focus(id) {
  await run('xdotool', ['windowfocus', '--sync', id]);
}

export async function keys(id, ...names) {
  await focus(id);
  await run('xdotool', ['key', '--clearmodifiers', ...names]);
}

export async function typeText(id, text) {
  await focus(id);
  await run('xdotool', ['type', '--clearmodifiers', '--delay', '20', text]);
}

// Answers a file dialog as a person would: the path typed into its location field, then Enter.
// A save dialog has its name field focused (the whole path replaces the proposed name); an open
// dialog takes a typed "/" as the start of a location.
// `before` runs once the path is typed, before Enter (a screenshot of the dialog, say).
export async function answerFileDialog(title, path, { saving, before = async () => {} }) {
  const id = await waitForWindow(title);
  await keys(id, saving ? 'ctrl+a' : 'ctrl+l');
  await typeText(id, path);
  await before();
  await keys(id, 'Return');
  await waitForWindowGone(id, title);
}

export async function screenshot(file) {
  await run('import', ['-window', 'root', file]);
}

// Where the window titled `title` stands on the screen (its inside's upper-left corner).
export async function windowOrigin(title) {
  const id = await waitForWindow(title);
  const { stdout } = await run('xwininfo', ['-id', id]);
  const at = (name) => Number(stdout.match(new RegExp(`Absolute upper-left ${name}:\\s*(-?\\d+)`))[1]);
  return { x: at('X'), y: at('Y') };
}

// The pixels of a box of a picture, as [r, g, b] triples, row by row; with `grid`, the box
// shrunk to that many columns and rows first.
export async function pixelsOf(file, { x, y, width, height }, { grid } = {}) {
  const resize = grid ? ['-resize', `${grid.width}x${grid.height}!`] : [];
  const { stdout } = await run('convert', [file, '-crop', `${width}x${height}+${x}+${y}`, '+repage', ...resize, '-depth', '8', 'rgb:-'],
    { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024 });
  const pixels = [];
  for (let i = 0; i + 2 < stdout.length; i += 3) pixels.push([stdout[i], stdout[i + 1], stdout[i + 2]]);
  return pixels;
}
