// A whole song autoplayed in the browser scores what the headless face scores for the same
// chart, and the progress it saved is still there after a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { start, open, headlessReport, screenshot, playToReport, savedProgress } from '../harness.mjs';

const SONG_MS = 300_000;

test('an autoplayed song scores as headless, and its progress survives a reload', { timeout: 2 * SONG_MS }, async () => {
  const expected = headlessReport(['--week', '0']);
  const s = await start();
  try {
    const { page, problems } = await open(s, '?autoplay&week=0');
    // The song ends with an interstitial ad, which the player closes as soon as it lets them.
    const got = await playToReport(page, SONG_MS);
    await screenshot(page, 'autoplay-result');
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
    const again = await savedProgress(s);
    assert.deepEqual(again.saved, got.store);
    assert.deepEqual(again.problems, []);
  } finally {
    await s.close();
  }
});
