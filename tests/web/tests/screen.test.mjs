// The page on the screen shapes of phones and tablets, touch only: the first scene and a battle
// reach every edge (no black bar) at 19.5:9, 20:9, 16:9 and 4:3; with a phone's notch and home
// indicator the play field and the lane buttons stay inside the safe area while the stage still
// reaches the edges.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from './png.mjs';
import { start, open, waitFor, probe, toPage, centre, screenshot, gameArea, assertNoBlackEdge, assertDrawnScene } from '../harness.mjs';

const SHAPES = [[2340, 1080], [1600, 720], [1280, 720], [2048, 1536]];

test('at every screen shape the first scene and the battle reach all four edges', async () => {
  const s = await start();
  try {
    for (const [width, height] of SHAPES) {
      for (const [scene, query, ready] of [['consent', '', 'AgreeButton'], ['battle', '?week=1', 'StartButton']]) {
        const { page, problems } = await open(s, query, { width, height });
        await waitFor(page, ready, true);
        // A few frames more, so the scene's pictures are drawn.
        await page.evaluate(() => new Promise((res) => { let k = 10; const f = () => (k-- ? requestAnimationFrame(f) : res()); f(); }));
        const file = await screenshot(page, `${scene}-${width}x${height}`);
        const png = PNG.read(file);
        assert.equal(png.width, width);
        assertNoBlackEdge(png, `${scene} at ${width} x ${height}`);
        assertDrawnScene(png, 0, 0, width, height);
        assert.deepEqual(problems, []);
        await page.close();
      }
    }
  } finally {
    await s.close();
  }
});

test('under a notch and above a home indicator, the lane buttons stay in the safe area', async () => {
  const s = await start();
  try {
    // A 19.5:9 phone in landscape, as its browser reports it: 47 CSS px at each side, 21 below.
    const inset = { left: 47, top: 0, right: 47, bottom: 21 };
    const { page, problems } = await open(s, `?week=1&safe-area=${inset.left},${inset.top},${inset.right},${inset.bottom}`);
    await waitFor(page, 'StartButton', true);
    const start = await probe(page, 'StartButton');
    const at = await toPage(page, centre(start.rect).x, centre(start.rect).y);
    await page.touchscreen.tap(at.x, at.y);
    await waitFor(page, 'leftButton', true, 30_000);
    const area = await gameArea(page);
    assert.ok(area.x >= inset.left - 0.5 && area.x + area.w <= 844 - inset.right + 0.5, `game area ${JSON.stringify(area)}`);
    assert.ok(area.y >= inset.top - 0.5 && area.y + area.h <= 390 - inset.bottom + 0.5, `game area ${JSON.stringify(area)}`);
    for (const name of ['leftButton', 'downButton', 'upButton', 'rightButton', 'PauseButton']) {
      const p = await probe(page, name);
      assert.ok(p.found, name);
      const [x, y, w, h] = p.rect;
      const left = area.x + (x * area.w) / 1280, right = area.x + ((x + w) * area.w) / 1280;
      const top = area.y + ((720 - y - h) * area.h) / 720, bottom = area.y + ((720 - y) * area.h) / 720;
      assert.ok(left >= inset.left && right <= 844 - inset.right, `${name} across: ${left}..${right}`);
      assert.ok(top >= inset.top && bottom <= 390 - inset.bottom, `${name} down: ${top}..${bottom}`);
    }
    const png = PNG.read(await screenshot(page, 'battle-safe-area'));
    assertNoBlackEdge(png, 'battle with a safe area');
    assert.deepEqual(problems, []);
  } finally {
    await s.close();
  }
});
