// A phone's first load when it goes wrong, touch only: a network cut in the middle of the
// download and a host without the cross-origin headers each say what failed in plain words with a
// Try again button (at least 48 px) instead of hanging; Try again on a network that works starts
// the game. The progress counts every byte the start needs, the 6.6 MB of code too. And once the
// page has been visited, a stalled network does not keep it from starting.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { start, open, site, waitFor, screenshot, LOAD_MS } from '../harness.mjs';

const failure = (page) => page.waitForFunction(() => window.beatduel.failed, { timeout: LOAD_MS }).then((h) => h.jsonValue());

async function tryAgainButton(page) {
  return page.evaluate(() => {
    const shown = getComputedStyle(document.getElementById('failed')).display !== 'none';
    const r = document.getElementById('tryAgain').getBoundingClientRect();
    return { shown, x: r.x + r.width / 2, y: r.y + r.height / 2, w: r.width, h: r.height };
  });
}

test('a network cut mid-download says so with Try again, which then starts the game', async () => {
  let cutNext = true;
  // The code is cut after its first megabyte, once.
  const s = await start({ cut: (p) => (p === '/beatduel.wasm' && cutNext ? ((cutNext = false), 1_000_000) : undefined) });
  try {
    const { page } = await open(s, '?no-sw', { firstFrame: false });
    const text = await failure(page);
    assert.match(text, /could not be downloaded \(beatduel\.wasm: /, text);
    assert.match(text, /connection/, text);
    const button = await tryAgainButton(page);
    assert.ok(button.shown, 'the failure is shown');
    assert.ok(button.w >= 48 && button.h >= 48, `Try again is ${button.w} x ${button.h} px`);
    await screenshot(page, 'load-cut');
    await Promise.all([page.waitForNavigation({ timeout: LOAD_MS }), page.touchscreen.tap(button.x, button.y)]);
    await page.waitForFunction(() => window.beatduel.firstFrameMs !== null, { timeout: LOAD_MS });
    await waitFor(page, 'AgreeButton', true);
    // Every byte the start needed was counted, the code's among them.
    const sizes = JSON.parse(fs.readFileSync(path.join(site, 'start.json'), 'utf8'));
    const total = Object.values(sizes).reduce((a, b) => a + b, 0);
    assert.ok(sizes['beatduel.wasm'] > 5_000_000, 'the code is among the counted files');
    assert.deepEqual(await page.evaluate(() => window.beatduel.progress), { received: total, total });
  } finally {
    await s.close();
  }
});

test('a host without the cross-origin headers says the game cannot run there', async () => {
  const s = await start({ isolated: false });
  try {
    const { page } = await open(s, '?no-sw', { firstFrame: false });
    const text = await failure(page);
    assert.match(text, /Cross-Origin-Opener-Policy: same-origin/, text);
    assert.match(text, /Cross-Origin-Embedder-Policy: require-corp/, text);
    assert.ok((await tryAgainButton(page)).shown);
    await screenshot(page, 'load-not-isolated');
  } finally {
    await s.close();
  }
});

test('after one visit, a stalled network does not keep the page from starting', { timeout: 300_000 }, async () => {
  let stalled = false;
  const s = await start({ hold: () => (stalled ? new Promise(() => {}) : undefined) });
  try {
    const first = await open(s, '');
    await first.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: LOAD_MS });
    // The offline copy holds the page's files once the worker has installed.
    await first.page.waitForFunction(async () => {
      const cache = await caches.open('beatduel-v1');
      const have = (await cache.keys()).map((r) => new URL(r.url).pathname);
      return ['/index.html', '/start.json', '/beatduel.js', '/beatduel.wasm', '/beatduel.data'].every((f) => have.includes(f));
    }, { timeout: LOAD_MS, polling: 200 });
    await first.page.close();
    // The signal is there but nothing comes through: every request waits for ever.
    stalled = true;
    const again = await open(s, '');
    await waitFor(again.page, 'AgreeButton', true);
    console.log(`start on a stalled network, from the offline copy: ${Math.round(await again.page.evaluate(() => window.beatduel.firstFrameMs))} ms to the first frame`);
    assert.deepEqual(again.problems, []);
  } finally {
    await s.close();
  }
});
