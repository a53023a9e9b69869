// Shared by the browser tests: the system's chromium driven by puppeteer-core, the built page
// served with the headers it needs, and helpers that read the game's state between frames.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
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
// launches of the same test file when given (a reload test needs the same storage); `hold` is
// the server's, as are `cut` and `isolated` (see serve.mjs).
export async function start({ profile, hold, cut, isolated } = {}) {
  const server = await serve(site, 0, { hold, cut, isolated });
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
    // The network is gone: the server stops, and drops the connections it has open.
    stopServer() {
      server.close();
      server.closeAllConnections();
    },
    async close({ keepProfile = false } = {}) {
      await browser.close();
      server.close();
      server.closeAllConnections();
      if (!keepProfile && !profile) fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Opens the page at `query` in a landscape phone-sized viewport with touch, and collects every
// console error, uncaught exception and failed request. `before(page)` runs before the page
// loads (e.g. a script for every new document).
export async function open(session, query = '', { width = 844, height = 390, touch = true, firstFrame = true, before } = {}) {
  const page = await session.browser.newPage();
  await page.setViewport({ width, height, hasTouch: touch, isLandscape: true, deviceScaleFactor: 1 });
  if (before) await before(page);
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

// Reference pixels (1280 x 720, origin bottom-left) to page pixels, through the game area the
// game reports (Module.gameArea: inside the safe area, in drawable pixels of the canvas), or
// before its first frame the centred 16:9 area.
export async function toPage(page, refX, refY) {
  return page.evaluate((x, y) => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const a = Module.gameArea;
    if (a && a.drawableW > 0 && a.drawableH > 0) {
      const kx = c.width / a.drawableW, ky = c.height / a.drawableH;
      return { x: c.left + (a.x + (x * a.w) / 1280) * kx, y: c.top + (a.y + ((720 - y) * a.h) / 720) * ky };
    }
    const s = Math.min(c.width / 1280, c.height / 720);
    const ox = c.left + (c.width - 1280 * s) / 2, oy = c.top + (c.height - 720 * s) / 2;
    return { x: ox + x * s, y: oy + (720 - y) * s };
  }, refX, refY);
}

export function centre(rect) { return { x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] / 2 }; }

// Drags the free-play list (reference pixels 40 to 540 from the bottom, 680 wide at the centre)
// with one finger, a swipe at a time, until `name` is inside its view; returns its probe.
export async function swipeIntoView(page, name) {
  for (let i = 0; i < 40; i++) {
    const p = await probe(page, name);
    assert.ok(p.found, `${name} is not on the page`);
    const [, y, , h] = p.rect;
    if (y >= 40 && y + h <= 540) return p;
    // Below the view: the finger moves up, and the list with it; above it: down.
    const by = Math.min(340, y < 40 ? 60 - y : y + h - 520);
    const from = y < 40 ? 110 : 470, to = y < 40 ? from + by : from - by;
    const start = await toPage(page, 640, from);
    await page.touchscreen.touchStart(start.x, start.y);
    for (let k = 1; k <= 6; k++) {
      const at = await toPage(page, 640, from + ((to - from) * k) / 6);
      await page.touchscreen.touchMove(at.x, at.y);
      await new Promise((r) => setTimeout(r, 20));
    }
    await page.touchscreen.touchEnd();
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${name} never came into view`);
}

// A mono 16-bit WAV of silence at 8000 Hz.
export function silentWav(file, seconds) {
  const frames = Math.round(seconds * 8000);
  const b = Buffer.alloc(44 + frames * 2);
  b.write('RIFF', 0); b.writeUInt32LE(36 + frames * 2, 4); b.write('WAVEfmt ', 8);
  b.writeUInt32LE(16, 16); b.writeUInt16LE(1, 20); b.writeUInt16LE(1, 22); b.writeUInt32LE(8000, 24);
  b.writeUInt32LE(16000, 28); b.writeUInt16LE(2, 32); b.writeUInt16LE(16, 34); b.write('data', 36);
  b.writeUInt32LE(frames * 2, 40);
  fs.writeFileSync(file, b);
}

// The files of a hand-written song (tests/importer/fixtures/grid-lines: a beatmap, 16 notes on
// its hard chart) beside 8 s of silent audio, in a folder of the test's artefacts.
export function gridLinesSong() {
  const folder = path.join(artefacts, 'import-grid-lines');
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  const fixture = path.join(root, 'tests/importer/fixtures/grid-lines');
  const files = fs.readdirSync(fixture).map((f) => path.join(fixture, f));
  silentWav(path.join(folder, 'audio.wav'), 8);
  files.push(path.join(folder, 'audio.wav'));
  return files;
}

export async function screenshot(page, name) {
  const file = path.join(artefacts, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

// The game area in page pixels: { x, y, w, h }.
export async function gameArea(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const a = Module.gameArea;
    const kx = c.width / a.drawableW, ky = c.height / a.drawableH;
    return { x: c.left + a.x * kx, y: c.top + a.y * ky, w: a.w * kx, h: a.h * ky };
  });
}

// Fails when an edge of the screenshot (its two outermost columns and rows) is mostly black: a
// letterbox bar.
export function assertNoBlackEdge(png, what) {
  const black = (x, y) => png.rgb(x, y).every((v) => v <= 8);
  const line = (n, at) => { let k = 0; for (let i = 0; i < n; i++) k += black(...at(i)); return k / n; };
  for (const x of [0, 1, png.width - 2, png.width - 1])
    assert.ok(line(png.height, (i) => [x, i]) < 0.5, `${what}: column ${x} is black`);
  for (const y of [0, 1, png.height - 2, png.height - 1])
    assert.ok(line(png.width, (i) => [i, y]) < 0.5, `${what}: row ${y} is black`);
}

// A scene drawn in the box [x0, x1) x [y0, y1) of a screenshot: many colours (to 5 bits a
// channel), none covering most of it. A blank, one-colour or half-drawn page fails.
export function assertDrawnScene(png, x0, y0, x1, y1) {
  const counts = new Map();
  let total = 0;
  for (let y = y0; y < y1; y += 2) {
    for (let x = x0; x < x1; x += 2) {
      const key = png.rgb(x, y).map((v) => v >> 3).join(',');
      counts.set(key, (counts.get(key) ?? 0) + 1);
      total++;
    }
  }
  const top = Math.max(...counts.values());
  assert.ok(counts.size >= 40, `only ${counts.size} colours in the game's picture`);
  assert.ok(top / total < 0.6, `one colour covers ${Math.round((100 * top) / total)} % of the picture`);
}

// Waits until an autoplayed battle has written its report, closing the interstitial ad at the
// song's end as soon as it lets the player; returns the report.
export async function playToReport(page, timeout) {
  const until = Date.now() + timeout;
  while (!(await page.evaluate(() => window.beatduel.reports.length > 0))) {
    assert.ok(Date.now() < until, 'the battle did not end');
    const close = await probe(page, 'AdCloseButton');
    if (close.found) {
      const at = await toPage(page, centre(close.rect).x, centre(close.rect).y);
      await page.touchscreen.tap(at.x, at.y);
    }
    await new Promise((r) => setTimeout(r, 500));
  }
  return page.evaluate(() => window.beatduel.reports[0]);
}

// The saved progress a new page load finds, as `progress show` prints it.
export async function savedProgress(session, options = {}) {
  const { page, problems } = await open(session, '?args=progress show --data-dir /save', { ...options, firstFrame: false });
  // `progress show` prints one JSON object, over several lines: it is there once it reads whole.
  const text = await page.waitForFunction(() => {
    const out = window.beatduel.stdout.join('\n');
    try { JSON.parse(out); return out; } catch (e) { return false; }
  }, { timeout: 60_000 });
  const saved = JSON.parse(await text.jsonValue());
  await page.close();
  return { saved, problems };
}

// The report of the native program's headless autoplayed battle chosen by `args` (e.g.
// ['--week', '0']), with its own throw-away home and data folder.
export function headlessReport(args) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'beatduel-web-native-'));
  try {
    const out = execFileSync(path.join(nativeBuild, 'src/beatduel'),
      ['battle', '--headless', '--autoplay', ...args, '--report', '-', '--data-dir', path.join(home, 'data')],
      { env: { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'share') }, encoding: 'utf8',
        stdio: ['ignore', 'pipe', 'pipe'] });
    return JSON.parse(out.split('\n').find((l) => l.startsWith('{')));
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}
