// A phone held sideways (844 x 390, touch only): the settings page's rows, finger-sized, scroll
// under a finger, and a row that starts out of view is tapped once it is dragged into view.
// Screenshots of the main page and the settings page, before and after the drag, go to the
// test artefacts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { start, open, probe, waitFor, toPage, centre, screenshot } from '../harness.mjs';

async function tap(page, name) {
  const p = await waitFor(page, name, true, 60_000);
  const at = await toPage(page, centre(p.rect).x, centre(p.rect).y);
  await page.touchscreen.tap(at.x, at.y);
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

test('the settings rows scroll under a finger and the one out of view is tapped after a drag', { timeout: 300_000 }, async () => {
  const s = await start();
  try {
    const { page, problems } = await open(s);
    await tap(page, 'AgreeButton');
    await tap(page, 'TitleStartButton');
    await waitFor(page, 'SettingsButton');
    await pause(1500);
    await screenshot(page, 'touch-main-page-844x390');
    await tap(page, 'SettingsButton');
    const view = (await waitFor(page, 'SettingsList')).rect;
    await pause(500);
    await screenshot(page, 'touch-settings-844x390');
    // The last row of the left column starts below the list's view.
    const before = (await probe(page, 'CalibrateButton')).rect;
    assert.ok(before[1] < view[1], `CalibrateButton (${before}) starts below the view (${view})`);
    // One finger drags the list up from its lower part.
    const x = view[0] + view[2] / 2;
    const from = view[1] + 60, to = view[1] + view[3] - 20;
    await page.touchscreen.touchStart(...Object.values(await toPage(page, x, from)));
    for (let k = 1; k <= 8; k++) {
      const at = await toPage(page, x, from + ((to - from) * k) / 8);
      await page.touchscreen.touchMove(at.x, at.y);
      await pause(20);
    }
    await page.touchscreen.touchEnd();
    await pause(300);
    const after = (await probe(page, 'CalibrateButton')).rect;
    assert.ok(after[1] >= view[1] - 0.5 && after[1] + after[3] <= view[1] + view[3] + 0.5,
      `CalibrateButton (${after}) is inside the view (${view}) after the drag`);
    assert.ok(!(await probe(page, 'CalibrationPanel')).found, 'the drag tapped nothing');
    await screenshot(page, 'touch-settings-scrolled-844x390');
    await tap(page, 'CalibrateButton');
    await waitFor(page, 'CalibrationPanel');
    await tap(page, 'CalibrationCancelButton');
    await waitFor(page, 'CalibrationPanel', false);
    assert.deepEqual(problems, []);
  } finally {
    await s.close();
  }
});
