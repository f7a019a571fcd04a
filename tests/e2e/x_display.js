// The X display as a person at it: windows found by their title, keys typed with xdotool, and
// screenshots of the whole screen (so the file dialogs show too).
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { HANG_LIMIT_MS, until } from './webdriver.js';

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

export async function waitForWindow(title, { limitMs = HANG_LIMIT_MS } = {}) {
  try {
    return await until(`a window titled "${title}"`, async () => (await windowsTitled(title))[0], { limitMs });
  } catch (error) {
    const { stdout } = await run('xwininfo', ['-root', '-children']);
    throw new Error(`${error.message}; the windows: ${stdout.match(/"[^"]*"/g)?.join(', ')}`);
  }
}

export async function waitForWindowGone(id, title, { limitMs = HANG_LIMIT_MS } = {}) {
  await until(`the window "${title}" to close`, async () => !(await windowsTitled(title)).includes(id), { limitMs });
}

export async function waitForNoWindow(title, { limitMs = HANG_LIMIT_MS } = {}) {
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

// Answers a file dialog as a person would: the path typed into its location field, then Enter
// once the dialog shows it has taken the path. A save dialog has its name field focused (the
// whole path replaces the proposed name); an open dialog takes a typed "/" as the start of a
// location. `before` runs once the dialog has taken the path, before Enter (a screenshot of the
// dialog, say).
//
// GTK's chooser takes a typed location late, on timers that each key it handles restarts, and
// a busy machine handles the keys late too: its Open or Save button stays greyed until it has
// looked at the location, and a completion list left from a part of the path can cover the
// field and take the Enter. So the typed path is then selected whole, which shows once every
// key typed before has been handled, and Enter waits for that selection, the button shown
// enabled, and no list over the dialog. (No other name in the path's folder may begin with the
// path's name, or the list stays.)
//
// A key pressed and released further apart than the server's repeat delay (a busy machine)
// comes out more than once, and a completion can add to the field: so what the field holds is
// read back before Enter, and typed again over the selection while it is not the path.
const TYPING_ATTEMPTS = 5;

export async function answerFileDialog(title, path, { saving, before = async () => {} }) {
  const id = await waitForWindow(title);
  await keys(id, saving ? 'ctrl+a' : 'ctrl+l');
  const held = [];
  for (;;) {
    await typeText(id, path);
    await keys(id, 'ctrl+a');
    const text = await selectedField(id, title, path);
    if (text === path) break;
    held.push(text);
    console.log(`The field of "${title}" held ${JSON.stringify(text)}, not ${JSON.stringify(path)}: typed again`);
    if (held.length === TYPING_ATTEMPTS) {
      throw new Error(`The field of "${title}" did not take ${JSON.stringify(path)}; it held ${JSON.stringify(held)}`);
    }
    // The field emptied, which its selection's end shows, before the path is typed again.
    await keys(id, 'BackSpace');
    await until(`the field of "${title}" to empty`, async () => (await primarySelection()) !== text, { intervalMs: 150 });
  }
  let shown;
  try {
    await until(`the dialog "${title}" to take the typed path`, async () => {
      shown = await dialogState(id);
      return shown.pathSelected && shown.acceptEnabled && !shown.list;
    }, { intervalMs: 150 });
  } catch (error) {
    throw new Error(`${error.message}; it showed ${JSON.stringify(shown)}`);
  }
  await before();
  await keys(id, 'Return');
  await waitForWindowGone(id, title);
}

// The text of the dialog's field once it is shown selected whole, read from the X selection that
// a GTK entry's selected text becomes. Until the select-all is handled that selection is none, an
// older one, or a completion's suffix (a part of a name), which does not begin with the path's "/".
async function selectedField(id, title, path) {
  let text;
  try {
    return await until(`the field of "${title}" to be selected whole`, async () => {
      text = await primarySelection();
      return text?.startsWith(path[0]) && (await dialogState(id)).pathSelected ? text : null;
    }, { intervalMs: 150 });
  } catch (error) {
    throw new Error(`${error.message}; the selection held ${JSON.stringify(text)}`);
  }
}

// The text of the PRIMARY selection, or null while no window holds one (or its owner has not
// answered in time).
async function primarySelection() {
  try {
    const { stdout } = await run('xclip', ['-o', '-selection', 'primary', '-t', 'UTF8_STRING'], { timeout: 30000 });
    return stdout;
  } catch {
    return null;
  }
}

// What a file dialog shows, read off its pixels in GTK's default theme: the whole path selected
// in its field (a band of the selection's blue, as high as a line of text and wider than the
// side bar's selected place), its accept button (the lowest, rightmost one) enabled (its label
// dark, where a greyed one is #929595), and whether a list (an override-redirect window, as the
// completion's is) lies over it. The shot comes first: a list the dialog showed before drawing
// what the shot holds is mapped by then.
const SELECTION = [0x35, 0x84, 0xe4];
const BAND = { minWidth: 200, minRows: 12, maxGap: 32 };
const ACCEPT_LABEL = { width: 60, height: 40 };

async function dialogState(id) {
  const box = await geometry(id);
  const { stdout: rgb } = await run('import', ['-silent', '-window', id, '-depth', '8', 'rgb:-'],
    { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024 });
  if (rgb.length !== 3 * box.width * box.height) {
    throw new Error(`a shot of ${rgb.length} bytes of a ${box.width}x${box.height} window`);
  }
  const at = (x, y) => { const i = 3 * (y * box.width + x); return [rgb[i], rgb[i + 1], rgb[i + 2]]; };
  const isSelection = (pixel) => pixel.every((value, c) => Math.abs(value - SELECTION[c]) <= 12);
  // The widest stretch of the selection's colour in a row, across the letters' strokes in it.
  const bandIn = (y) => {
    let widest = 0;
    let start = -1;
    let last = -Infinity;
    for (let x = 0; x < box.width; x++) {
      if (!isSelection(at(x, y))) continue;
      if (x - last > BAND.maxGap) start = x;
      last = x;
      widest = Math.max(widest, last - start + 1);
    }
    return widest;
  };
  let rows = 0;
  let pathSelected = false;
  for (let y = 0; y < box.height && !pathSelected; y++) {
    rows = bandIn(y) >= BAND.minWidth ? rows + 1 : 0;
    pathSelected = rows >= BAND.minRows;
  }
  let darkest = 255;
  let light = 0;
  for (let y = box.height - ACCEPT_LABEL.height; y < box.height; y++) {
    for (let x = box.width - ACCEPT_LABEL.width; x < box.width; x++) {
      const pixel = at(x, y);
      darkest = Math.min(darkest, Math.max(...pixel));
      if (Math.min(...pixel) >= 200) light++;
    }
  }
  // A window not drawn yet is black: the button's face must be there for its label to count.
  const acceptEnabled = darkest <= 80 && light >= (ACCEPT_LABEL.width * ACCEPT_LABEL.height) / 2;
  return { pathSelected, acceptEnabled, darkest, list: await listOver(id, box) };
}

async function geometry(id) {
  const { stdout } = await run('xwininfo', ['-id', id]);
  const field = (name) => Number(stdout.match(new RegExp(`${name}:\\s*(-?\\d+)`))[1]);
  return {
    x: field('Absolute upper-left X'), y: field('Absolute upper-left Y'), width: field('Width'), height: field('Height'),
    viewable: stdout.includes('IsViewable'), overrideRedirect: /Override Redirect State:\s*yes/.test(stdout),
  };
}

// The id of a shown override-redirect window that overlaps `box`, if any.
async function listOver(id, box) {
  const { stdout } = await run('xwininfo', ['-root', '-children']);
  for (const [, other] of stdout.matchAll(/^\s+(0x[0-9a-f]+) /gm)) {
    if (other === id) continue;
    const g = await geometry(other).catch(() => null);
    if (g?.viewable && g.overrideRedirect && g.x < box.x + box.width && box.x < g.x + g.width
      && g.y < box.y + box.height && box.y < g.y + g.height) return other;
  }
  return null;
}

export async function screenshot(file) {
  await run('import', ['-window', 'root', file]);
}

// Where the window titled `title` stands on the screen (its inside's upper-left corner).
export async function windowOrigin(title) {
  const { x, y } = await geometry(await waitForWindow(title));
  return { x, y };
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
