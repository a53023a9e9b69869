// Shared by the browser tests: the system's chromium driven by puppeteer-core, the built page
// served with the headers it needs, and helpers that read the game's state between frames.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = path.resolve(process.env.WEB_SITE_DIR ?? path.join(root, 'build-web/site'));
export const artefacts = path.resolve(process.env.WEB_ARTEFACTS ?? path.join(site, '..', 'test-artefacts'));
export const nativeBuild = path.resolve(process.env.NATIVE_BUILD_DIR ?? path.join(root, 'build'));
fs.mkdirSync(artefacts, { recursive: true });

// A page load may take a while on a small machine: the first load compiles 10 MB of code.
export const LOAD_MS = 120_000;

export function chromiumPath() {
  for (const p of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && fs.existsSync(p)) return p;
  }
  throw new Error('no chromium found (apt-get install chromium, or set CHROMIUM)');
}

// One browser with a fresh profile and one server for a test file. `profile` is kept between
// launches of the same test file when given (a reload test needs the same storage).
export async function start({ profile } = {}) {
  const server = await serve(site);
  const userDataDir = profile ?? fs.mkdtempSync(path.join(os.tmpdir(), 'beatduel-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required', '--enable-unsafe-swiftshader',
    `--user-data-dir=${userDataDir}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, protocolTimeout: 300_000,
    defaultViewport: null,
  });
  const base = `http://localhost:${server.address().port}/index.html`;
  return {
    browser, server, base, userDataDir,
    async close({ keepProfile = false } = {}) {
      await browser.close();
      server.close();
      if (!keepProfile && !profile) fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Opens the page at `query` in a landscape phone-sized viewport with touch, and collects every
// console error, uncaught exception and failed request.
export async function open(session, query = '', { width = 844, height = 390, touch = true, firstFrame = true } = {}) {
  const page = await session.browser.newPage();
  await page.setViewport({ width, height, hasTouch: touch, isLandscape: true, deviceScaleFactor: 1 });
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  const opened = Date.now();
  await page.goto(session.base + query, { waitUntil: 'load', timeout: LOAD_MS });
  if (firstFrame)
    await page.waitForFunction(() => window.beatduel && window.beatduel.firstFrameMs !== null, { timeout: LOAD_MS });
  return { page, problems, openedMs: Date.now() - opened };
}

// The game's view of an object by name (see beatduel_probe): { found, rect, value }.
export async function probe(page, name) {
  // Called directly: the program is between frames, waiting for the next animation frame.
  return page.evaluate((n) => {
    const bytes = Module.lengthBytesUTF8(n) + 1;
    const ptr = Module._malloc(bytes);
    Module.stringToUTF8(n, ptr, bytes);
    const out = Module.UTF8ToString(Module._beatduel_probe(ptr));
    Module._free(ptr);
    return JSON.parse(out);
  }, name);
}

export async function waitFor(page, name, found = true, timeout = 60_000) {
  const until = Date.now() + timeout;
  for (;;) {
    const p = await probe(page, name);
    if (p.found === found) return p;
    if (Date.now() > until) throw new Error(`${name} ${found ? 'never showed' : 'never went'}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Reference pixels (1280 x 720, origin bottom-left) to page pixels, through the game's 16:9
// letterbox inside the canvas.
export async function toPage(page, refX, refY) {
  return page.evaluate((x, y) => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(c.width / 1280, c.height / 720);
    const ox = c.left + (c.width - 1280 * s) / 2, oy = c.top + (c.height - 720 * s) / 2;
    return { x: ox + x * s, y: oy + (720 - y) * s };
  }, refX, refY);
}

export function centre(rect) { return { x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] / 2 }; }

export async function screenshot(page, name) {
  const file = path.join(artefacts, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}
