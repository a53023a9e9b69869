// After one visit the page starts with no network: the offline copy (the service worker) answers
// with the page's files and their headers, so its threads start and the scene draws, and a
// battle whose song was fetched on that visit (before the worker was in control) loads it from
// the copy.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from './png.mjs';
import { start, open, waitFor, screenshot, assertDrawnScene, LOAD_MS } from '../harness.mjs';

const CACHE = 'beatduel-v1';
const pageFiles = ['index.html', 'beatduel.js', 'beatduel.wasm', 'beatduel.worker.js', 'beatduel.data',
  'manifest.webmanifest', 'icon.svg'];

// The paths (no leading slash) the offline copy holds.
const kept = (page) => page.evaluate(async (name) => {
  const cache = await caches.open(name);
  return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1));
}, CACHE);

const fetchedSongs = (page) => page.evaluate(() => (Module.beatduelFetched || [])
  .map((f) => new URL(f.url, location.href).pathname.slice(1)));

test('after one visit the page starts offline, and plays a song fetched on that visit', { timeout: 300_000 }, async () => {
  // The worker's script is held back until the first battle has fetched its song, so that song
  // came before the worker was in control, as on a slow first visit.
  let release;
  const held = new Promise((r) => { release = r; });
  const s = await start({ hold: (p) => (p === '/sw.js' ? held : undefined) });
  try {
    const first = await open(s, '?week=0');
    await waitFor(first.page, 'StartButton', true, LOAD_MS);
    const songs = await fetchedSongs(first.page);
    assert.ok(songs.length >= 2, `the battle fetched ${songs}`);
    assert.equal(await first.page.evaluate(() => navigator.serviceWorker.controller), null);
    release();
    // Registering again is harmless, and covers a browser that gave up on the held script.
    await first.page.evaluate(() => navigator.serviceWorker.register('sw.js').then(() => true, () => false));
    await first.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: LOAD_MS });
    // The copy is complete once it holds the page's files and the song fetched before.
    const until = Date.now() + LOAD_MS;
    for (;;) {
      const have = await kept(first.page);
      const missing = [...pageFiles, ...songs].filter((f) => !have.includes(f));
      if (missing.length === 0) break;
      assert.ok(Date.now() < until, `the offline copy never got ${missing}`);
      await new Promise((r) => setTimeout(r, 200));
    }
    assert.deepEqual(first.problems, []);
    await first.page.close();

    s.stopServer();

    // No network: the same battle again, in a new page load.
    const again = await open(s, '?week=0');
    await again.page.waitForFunction(() => Module.frameFigures && Module.frameFigures.starts.length > 30);
    assert.equal(await again.page.evaluate(() => window.crossOriginIsolated), true,
      'the copy lost the headers that let the page run threads');
    await waitFor(again.page, 'StartButton', true, LOAD_MS);
    assert.deepEqual(await fetchedSongs(again.page), songs);
    const png = PNG.read(await screenshot(again.page, 'offline-battle'));
    const gameW = Math.round(390 * 16 / 9), bar = Math.floor((844 - gameW) / 2);
    assertDrawnScene(png, bar + 2, 0, 844 - bar - 2, 390);
    assert.deepEqual(again.problems, []);
    assert.deepEqual(await again.page.evaluate(() => window.beatduel.log.filter((l) => /^\[(error|critical)\]/.test(l))), []);
  } finally {
    release();
    await s.close();
  }
});
