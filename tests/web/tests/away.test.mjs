// A phone's player leaves mid-song (another app, a notification, a locked screen: the page is
// hidden) or turns the phone upright: the battle pauses with its panel, the sound stops at once,
// no note is charged for the time away, and on return the panel waits for the player. Touch
// only, at a phone's landscape size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { start, open, probe, waitFor, toPage, centre, screenshot } from '../harness.mjs';

// Starts a week-0 battle by touch and runs it until the notes are passing (the first comes 9.6 s
// into the song; none is hit, so each one passing costs health).
async function battleWithNotesPassing(s) {
  const { page, problems } = await open(s, '?week=0');
  const startButton = await waitFor(page, 'StartButton', true);
  const at = await toPage(page, centre(startButton.rect).x, centre(startButton.rect).y);
  await page.touchscreen.tap(at.x, at.y);
  await waitFor(page, 'leftButton', true, 30_000);
  const health0 = (await probe(page, 'ScoreBar')).value;
  // Until a miss has moved the bar (polled from here, between frames).
  for (let i = 0; i < 600 && (await probe(page, 'ScoreBar')).value <= health0; i++) await new Promise((r) => setTimeout(r, 100));
  assert.ok((await probe(page, 'ScoreBar')).value > health0, 'the notes pass unhit');
  return { page, problems };
}

const soundState = (page) => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
const settle = (page, frames = 10) => page.evaluate((k) => new Promise((res) => {
  const f = () => (k-- <= 0 ? res() : requestAnimationFrame(f));
  f();
}), frames);

test('hiding the page mid-song pauses the battle and its sound; coming back leaves it paused', async () => {
  const s = await start();
  try {
    const { page, problems } = await battleWithNotesPassing(s);
    assert.equal(await soundState(page), 'running');
    const before = await probe(page, 'ScoreBar');
    // Another tab in front: this page is hidden, as when the player switches apps.
    const other = await s.browser.newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    assert.equal(await soundState(page), 'suspended', 'the sound stops the moment the page is hidden');
    await new Promise((r) => setTimeout(r, 6000));
    await page.bringToFront();
    await other.close();
    await settle(page);
    const after = await probe(page, 'ScoreBar');
    const panel = await probe(page, 'PausePanel');
    assert.ok(panel.found, 'the pause panel shows');
    assert.equal(after.timeScale, 0, 'the battle stands still');
    assert.ok(after.value - before.value <= 10,
      `six seconds away charge no misses: health ${before.value} -> ${after.value}`);
    await settle(page, 60);
    const later = await probe(page, 'ScoreBar');
    assert.equal(later.time, after.time, 'still paused a second later');
    assert.equal(later.value, after.value);
    await screenshot(page, 'away-paused');
    // The resume button, by touch: the song goes on.
    const resume = await waitFor(page, 'ResumeButton', true);
    const r = await toPage(page, centre(resume.rect).x, centre(resume.rect).y);
    await page.touchscreen.tap(r.x, r.y);
    await settle(page, 30);
    const resumed = await probe(page, 'ScoreBar');
    assert.equal(resumed.timeScale, 1);
    assert.ok(resumed.time > later.time, 'the battle runs again');
    assert.equal(await soundState(page), 'running', 'and its sound is back');
    assert.deepEqual(problems, []);
  } finally {
    await s.close();
  }
});

test('turning the phone upright mid-song pauses the battle under the "turn sideways" notice', async () => {
  const s = await start();
  try {
    const { page, problems } = await battleWithNotesPassing(s);
    const before = await probe(page, 'ScoreBar');
    await page.setViewport({ width: 390, height: 844, hasTouch: true, isLandscape: false, deviceScaleFactor: 1 });
    await settle(page);
    assert.ok(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'),
      'the page asks to turn the phone sideways');
    const upright = await probe(page, 'ScoreBar');
    assert.ok((await probe(page, 'PausePanel')).found, 'the battle paused');
    assert.equal(upright.timeScale, 0);
    await settle(page, 120);  // two seconds upright
    const stillUpright = await probe(page, 'ScoreBar');
    assert.equal(stillUpright.time, upright.time, 'no note moves behind the notice');
    assert.ok(stillUpright.value - before.value <= 10, `health ${before.value} -> ${stillUpright.value}`);
    await page.setViewport({ width: 844, height: 390, hasTouch: true, isLandscape: true, deviceScaleFactor: 1 });
    await settle(page);
    assert.ok((await probe(page, 'PausePanel')).found, 'sideways again: the panel waits for the player');
    assert.equal((await probe(page, 'ScoreBar')).timeScale, 0);
    assert.deepEqual(problems, []);
  } finally {
    await s.close();
  }
});
