// A whole song autoplayed in the browser scores what the headless face scores for the same
// chart, and the progress it saved is still there after a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { start, open, probe, toPage, centre, nativeBuild, screenshot } from '../harness.mjs';

const SONG_MS = 300_000;

function headlessReport() {
  // The native program with its own throw-away home and data folder.
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'beatduel-web-native-'));
  try {
    const out = execFileSync(path.join(nativeBuild, 'src/beatduel'),
      ['battle', '--headless', '--autoplay', '--week', '0', '--report', '-', '--data-dir', path.join(home, 'data')],
      { env: { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'share') }, encoding: 'utf8',
        stdio: ['ignore', 'pipe', 'pipe'] });
    return JSON.parse(out.split('\n').find((l) => l.startsWith('{')));
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}

test('an autoplayed song scores as headless, and its progress survives a reload', { timeout: 2 * SONG_MS }, async () => {
  const expected = headlessReport();
  const s = await start();
  try {
    const { page, problems } = await open(s, '?autoplay&week=0');
    // The song ends with an interstitial ad, which the player closes as soon as it lets them.
    const until = Date.now() + SONG_MS;
    while (!(await page.evaluate(() => window.beatduel.reports.length > 0))) {
      assert.ok(Date.now() < until, 'the battle did not end');
      const close = await probe(page, 'AdCloseButton');
      if (close.found) {
        const at = await toPage(page, centre(close.rect).x, centre(close.rect).y);
        await page.touchscreen.tap(at.x, at.y);
      }
      await new Promise((r) => setTimeout(r, 500));
    }
    await screenshot(page, 'autoplay-result');
    const got = await page.evaluate(() => window.beatduel.reports[0]);
    const frames = await page.evaluate(() => {
      const w = Module.frameFigures.work.slice().sort((a, b) => a - b);
      const st = Module.frameFigures.starts;
      const gaps = st.slice(1).map((t, i) => t - st[i]);
      return {
        frames: st.length,
        fps: (1000 * (st.length - 1)) / (st[st.length - 1] - st[0]),
        workMedian: w[Math.floor(w.length / 2)],
        work95: w[Math.floor(w.length * 0.95)],
        longestGap: Math.max(...gaps),
      };
    });
    console.log(`battle in the browser: ${frames.frames} frames, ${frames.fps.toFixed(1)} fps, frame work ` +
      `median ${frames.workMedian.toFixed(2)} ms, 95th percentile ${frames.work95.toFixed(2)} ms, longest gap ${frames.longestGap.toFixed(0)} ms`);
    for (const key of ['week', 'song', 'difficulty', 'mode', 'sick', 'good', 'combo', 'bad', 'miss', 'score', 'coins', 'result'])
      assert.equal(got[key], expected[key], `${key}: browser ${got[key]}, headless ${expected[key]}`);
    assert.ok(got.score > 0);
    // The song's two tracks played from their files as they were decoded, to the end.
    const log = await page.evaluate(() => window.beatduel.log);
    for (const track of ['-Inst', '-Voices'])
      assert.ok(log.some((l) => l.includes(`${track} streams from`)), `the song's ${track} track was not streamed`);
    assert.ok(!log.some((l) => l.includes('cannot be decoded further')), 'a track stopped decoding');
    assert.ok(Object.keys(got.store).length > 0, 'the battle saved progress');
    // The store's writes went to the browser's storage before they returned; the page's own
    // counter says how many syncs finished.
    assert.ok(await page.evaluate(() => Module.beatduelSaves > 0));
    assert.deepEqual(problems, []);
    await page.close();

    // A new page load shows the same saved progress.
    const again = await open(s, '?args=progress show --data-dir /save', { firstFrame: false });
    // `progress show` prints one JSON object over several lines.
    await again.page.waitForFunction(() => window.beatduel.stdout.includes('}'), { timeout: 60_000 });
    const saved = JSON.parse(await again.page.evaluate(() => window.beatduel.stdout.join('\n')));
    assert.deepEqual(saved, got.store);
    assert.deepEqual(again.problems, []);
  } finally {
    await s.close();
  }
});
