// The page's downloads: the first frame needs only the first package (each song's tracks are not
// in it), a battle fetches its song's two tracks with the loading panel's progress following the
// bytes, a failed fetch says so on the panel with a way back and a retry that works, and the
// offline copy keeps the fetched tracks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { start, site, probe, waitFor, toPage, centre, screenshot, LOAD_MS } from '../harness.mjs';

// The files fetched later, as the packing lists them: "/generated/audio/x.ogg <TAB> bytes".
const later = fs.readdirSync(path.join(site, 'generated/audio')).map((f) => `generated/audio/${f}`);
const bytesOf = (f) => fs.statSync(path.join(site, f)).size;
// The first package: the page, the program and the preloaded data, with the pieces the page
// names (the worker's script, the manifest, the icon, the offline copy's worker).
const firstFiles = ['index.html', 'start.json', 'beatduel.js', 'beatduel.wasm', 'beatduel.data', 'beatduel.worker.js',
  'manifest.webmanifest', 'icon.svg', 'sw.js', 'icon-192.png', 'icon-512.png', 'icon-maskable-192.png',
  'icon-maskable-512.png', 'apple-touch-icon.png'];
// What a file costs on the wire: its brotli copy, which the server sends to a browser that
// accepts it (chromium does), else the file itself.
const sentBytes = (f) => (fs.existsSync(path.join(site, f + '.br')) ? bytesOf(f + '.br') : bytesOf(f));
const firstPackage = firstFiles.reduce((sum, f) => sum + bytesOf(f), 0);
const all = firstPackage + later.reduce((sum, f) => sum + bytesOf(f), 0);

// A page at `query`, phone-sized, with every console error collected; `before` runs on the new
// page before it loads (request interception, network conditions).
async function openPage(session, query, before) {
  const page = await session.browser.newPage();
  await page.setViewport({ width: 844, height: 390, hasTouch: true, isLandscape: true, deviceScaleFactor: 1 });
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(`exception: ${e.message}`));
  if (before) await before(page);
  await page.goto(session.base + query, { waitUntil: 'load', timeout: LOAD_MS });
  await page.waitForFunction(() => window.beatduel && window.beatduel.firstFrameMs !== null, { timeout: LOAD_MS });
  return { page, errors };
}

async function tap(page, name, timeout = 60_000) {
  const p = await waitFor(page, name, true, timeout);
  const at = await toPage(page, centre(p.rect).x, centre(p.rect).y);
  await page.touchscreen.tap(at.x, at.y);
}

// From the consent scene through the title to the menu's Play button.
async function toMenu(page) {
  await tap(page, 'AgreeButton');
  await tap(page, 'TitleStartButton');
  await waitFor(page, 'PlayButton', true, 60_000);
}

const songFiles = (page) => page.evaluate(() => performance.getEntriesByType('resource')
  .map((e) => new URL(e.name).pathname.slice(1)).filter((p) => p.startsWith('generated/audio/')));

test('the first frame needs only the first package; a battle fetches its song with the progress rising', { timeout: 300_000 }, async () => {
  const s = await start();
  try {
    // No offline copy here: the network's speed is the page's own (the worker's fetches would
    // not be slowed).
    const { page, errors } = await openPage(s, '?no-sw');
    const first = await page.evaluate(() => window.beatduel.firstDownload);
    const firstBytes = first.reduce((sum, e) => sum + e.bytes, 0);
    console.log(`first download: ${firstBytes} bytes before the first frame (first package ${firstPackage}, all ${all})`);
    // Every request before the first frame is a file of the first package, whole and
    // compressed, and the program's files come once each: the thread pool's workers take the
    // scripts from the page, not from the network. (The icon is asked for by the tab and by the
    // manifest; a second ask may come from the browser's memory, 0 bytes on the wire.)
    const seen = new Set();
    for (const e of first) {
      const file = new URL(e.url).pathname.slice(1) || 'index.html';
      assert.ok(firstFiles.includes(file), `${file} came before the first frame`);
      if (file.startsWith('beatduel.')) assert.ok(!seen.has(file), `${file} was asked for twice`);
      if (!seen.has(file) || e.bytes !== 0) assert.equal(e.bytes, sentBytes(file), `${file}: ${e.bytes} bytes`);
      seen.add(file);
    }
    for (const f of ['index.html', 'beatduel.js', 'beatduel.wasm', 'beatduel.data'])
      assert.ok(first.some((e) => (new URL(e.url).pathname.slice(1) || 'index.html') === f), `${f} came`);
    await toMenu(page);
    assert.deepEqual(await songFiles(page), [], 'the menu fetched no song');
    // A phone's network: about 1 MB/s, so that the two tracks take a few seconds.
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 40, downloadThroughput: 1_000_000, uploadThroughput: 250_000 });
    await tap(page, 'PlayButton');
    await waitFor(page, 'LoadingSlider', true, 30_000);
    const values = [];
    let shot = null;
    for (;;) {
      const slider = await probe(page, 'LoadingSlider');
      if (!slider.found) break;
      if (values.length === 0 || values[values.length - 1] !== slider.value) values.push(slider.value);
      if (!shot && slider.value > 0.2 && slider.value < 0.4) shot = await screenshot(page, 'loading-song');
      await new Promise((r) => setTimeout(r, 30));
    }
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    console.log(`loading panel's progress: ${values.map((v) => v.toFixed(3)).join(' ')}`);
    const fetched = await songFiles(page);
    assert.equal(fetched.length, 2, `fetched ${fetched.join(', ')}`);
    const song = fetched[0].replace(/-(Inst|Voices)\.ogg$/, '');
    assert.deepEqual(fetched.slice().sort(), [`${song}-Inst.ogg`, `${song}-Voices.ogg`]);
    for (let i = 1; i < values.length; i++) assert.ok(values[i] >= values[i - 1], `the progress went back: ${values}`);
    const between = values.filter((v) => v > 0.05 && v < 0.85);
    assert.ok(between.length >= 3, `the progress rose in ${between.length} steps while the tracks came: ${values}`);
    assert.ok(values[values.length - 1] >= 0.8, `it ends near full: ${values}`);
    await waitFor(page, 'StartButton', true, 60_000);
    assert.deepEqual(errors, []);
  } finally {
    await s.close();
  }
});

test('a failed fetch says so on the loading panel; Back leads to the menu and Try again loads the battle', { timeout: 300_000 }, async () => {
  const s = await start();
  try {
    let refuse = true;
    const { page, errors } = await openPage(s, '?no-sw', async (p) => {
      await p.setRequestInterception(true);
      p.on('request', (r) => {
        if (refuse && r.url().includes('/generated/audio/')) r.respond({ status: 503, body: 'busy' });
        else r.continue();
      });
    });
    await toMenu(page);
    await tap(page, 'PlayButton');
    await waitFor(page, 'LoadingFailed', true, 60_000);
    await screenshot(page, 'loading-failed');
    const log = await page.evaluate(() => window.beatduel.log);
    assert.ok(log.some((l) => /^\[error\].*scene Prototype not loaded: could not fetch generated\/audio\/.*: HTTP 503/.test(l)),
      'the failure is logged');
    assert.ok(errors.some((e) => /could not fetch/.test(e)));

    await tap(page, 'LoadingBackButton');
    await waitFor(page, 'LoadingPanel', false, 10_000);
    await tap(page, 'PlayButton');
    await waitFor(page, 'LoadingFailed', true, 60_000);

    refuse = false;
    await tap(page, 'LoadingRetryButton');
    await waitFor(page, 'StartButton', true, 60_000);
    assert.equal((await songFiles(page)).filter((f) => /-(Inst|Voices)\.ogg$/.test(f)).length >= 2, true);
  } finally {
    await s.close();
  }
});

test('the offline copy keeps the fetched tracks', { timeout: 300_000 }, async () => {
  const s = await start();
  try {
    const { page } = await openPage(s, '');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60_000 });
    await toMenu(page);
    await tap(page, 'PlayButton');
    await waitFor(page, 'StartButton', true, 60_000);
    const fetched = await songFiles(page);
    assert.ok(fetched.length >= 2, `fetched ${fetched}`);
    const cached = await page.evaluate(async (files) => {
      const keys = [];
      for (const name of await caches.keys()) {
        const cache = await caches.open(name);
        for (const f of files) if (await cache.match(f)) keys.push(f);
      }
      return keys;
    }, fetched);
    assert.deepEqual(cached.sort(), fetched.slice().sort());
  } finally {
    await s.close();
  }
});
