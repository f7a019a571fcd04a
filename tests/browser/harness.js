// The built front end in headless Chromium, served as the shell serves it: the same files and
// the application's content-security policy as a response header, with the native side of
// the bridge in this process (native_side.js).
import { createReadStream, mkdirSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { startTestOrchestrator } from '../test_orchestrator/server.js';
import { attachNativeSide } from './native_side.js';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = createRequire(path.join(repository, 'frontend/package.json'))('playwright-core');

export const frontendDist = path.resolve(process.env.KORVEL_FRONTEND_DIST ?? path.join(repository, 'frontend/dist'));
export const screenshotDir = path.resolve(process.env.KORVEL_BROWSER_OUT ?? path.join(repository, 'build/browser'));

// The policy as the shell writes it: the directives of the application context, by name.
export function contentSecurityPolicy() {
  const context = JSON.parse(readFileSync(path.join(repository, 'config/app_context.json'), 'utf8'));
  const directives = context.app.security.csp;
  return Object.keys(directives)
    .sort()
    .map((name) => `${name} ${directives[name]}`)
    .join('; ');
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.webp': 'image/webp',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.json': 'application/json',
};

// Serves `root` on loopback; resolves with {url, close}.
export async function serveFrontend(root = frontendDist) {
  const policy = contentSecurityPolicy();
  const server = createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, pathname === '/' ? 'index.html' : pathname);
    let found = file.startsWith(root + path.sep);
    try {
      found &&= statSync(file).isFile();
    } catch {
      found = false;
    }
    if (!found) {
      response.writeHead(404, { 'Content-Security-Policy': policy }).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'Content-Security-Policy': policy,
      'X-Content-Type-Options': 'nosniff',
    });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.KORVEL_CHROMIUM ?? '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// Opens the front end in a fresh page with a native side answering from `handlers`. The page's
// console errors, uncaught errors and policy violations are collected in `problems`.
export async function openApp(browser, url, handlers = {}, { viewport = { width: 1280, height: 800 } } = {}) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const native = await attachNativeSide(page, handlers);
  const problems = [];
  page.on('console', (message) => {
    // The browser asks for a site icon on its own; the page never does.
    const ownRequest = !message.location().url.endsWith('/favicon.ico');
    if (message.type() === 'error' && ownRequest) problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page: ${error.message}`));
  await page.goto(url);
  const allProblems = () => [...problems, ...native.violations.map((text) => `policy: ${text}`)];
  return { page, native, problems: allProblems, close: () => context.close() };
}

// Resolves once nothing under `selector` moves or reflows any more: no element in a Vue
// transition, no transition or finite animation running, no font face still loading. Vue gives
// an entering or leaving element its "-from" class for two frames before the transition itself
// starts, so the running animations alone read still in that gap; and a face is fetched only
// when a text first needs it, which then reflows in it.
export async function waitForStill(page, selector = 'body') {
  await page.waitForFunction((css) => {
    const root = document.querySelector(css);
    if (!root || document.fonts.status !== 'loaded') return false;
    const transitionClass = /-(enter|leave)-(from|active|to)$/;
    const inTransition = [root, ...root.querySelectorAll('[class]')]
      .some((element) => [...element.classList].some((name) => transitionClass.test(name)));
    return !inTransition && root.getAnimations({ subtree: true }).every((animation) => animation.effect.getTiming().iterations === Infinity);
  }, selector);
}

// Saves the page once it stands still (waitForStill): a shot never catches a view halfway in.
export async function screenshot(page, name) {
  await waitForStill(page);
  mkdirSync(screenshotDir, { recursive: true });
  await page.screenshot({ path: path.join(screenshotDir, `${name}.png`) });
}

// Visible texts that look like a catalogue key ("error_messages.general_error"): a lookup that
// found no text shows its key.
export function visibleCatalogueKeys(page) {
  return page.evaluate(() => {
    const keys = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent.trim();
      const element = node.parentElement;
      if (!/^[a-z][a-z0-9_]*(\.[a-z][a-z0-9_]*)+$/i.test(text) || !element?.checkVisibility?.()) continue;
      keys.push(text);
    }
    return keys;
  });
}

// For the tests of a describe block: the built front end served, a browser, and a test
// orchestrator that accepts the served page's origin; all closed after the block. Their fields
// are set once the block's first test runs.
export function serveWithOrchestrator() {
  const served = {};
  before(async () => {
    served.server = await serveFrontend();
    [served.browser, served.orchestrator] = await Promise.all([
      launchBrowser(),
      startTestOrchestrator({ origins: [new URL(served.server.url).origin] }),
    ]);
  });
  after(async () => {
    await served.browser?.close();
    await served.orchestrator?.close();
    await served.server?.close();
  });
  return served;
}
