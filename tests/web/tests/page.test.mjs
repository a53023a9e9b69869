// The page in a phone-sized landscape browser: it loads cleanly, shows its first scene out to the
// page's edges, starts a battle from a tap and a key, and judges two lanes touched at once as
// two presses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from './png.mjs';
import { start, open, probe, waitFor, toPage, centre, screenshot, assertDrawnScene, assertNoBlackEdge } from '../harness.mjs';

test('the page loads without an error and shows its first scene in the letterbox', async () => {
  const s = await start();
  try {
    const { page, problems } = await open(s, '');
    // A few frames after the first, so the scene has drawn its pictures.
    await page.waitForFunction(() => Module.frameFigures && Module.frameFigures.starts.length > 30);
    const file = await screenshot(page, 'first-scene');
    const figures = await page.evaluate(() => ({
      firstFrameMs: window.beatduel.firstFrameMs,
      problems: window.beatduel.log.filter((l) => /^\[(error|critical)\]/.test(l)),
    }));
    console.log(`start to first frame: ${Math.round(figures.firstFrameMs)} ms`);
    assert.deepEqual(problems, []);
    assert.deepEqual(figures.problems, []);

    const png = PNG.read(file);
    // 844 x 390 is wider than 16:9: the game area is 693 x 390 in the middle, and the consent
    // screen's backdrop carries on beside it to the edges (no black bars).
    assertNoBlackEdge(png, 'first scene');
    assertDrawnScene(png, 0, 0, 844, 390);
  } finally {
    await s.close();
  }
});

test('a tap and a key start the battle, and two lanes touched at once are two presses', async () => {
  const s = await start();
  try {
    const { page, problems } = await open(s, '?week=0');
    await waitFor(page, 'StartButton', true);
    // The first tap (away from any button) lets the browser play sound.
    const empty = await toPage(page, 80, 640);
    await page.touchscreen.tap(empty.x, empty.y);
    await page.keyboard.press('Enter');
    await waitFor(page, 'StartButton', false, 10_000);
    await screenshot(page, 'battle-count-down');
    const left = await waitFor(page, 'leftButton', true, 30_000);
    const up = await probe(page, 'upButton');
    const right = await probe(page, 'rightButton');
    const at = async (p) => toPage(page, centre(p.rect).x, centre(p.rect).y);
    const health = async () => (await probe(page, 'ScoreBar')).value;

    // Nothing is at the fixed arrows yet (the first note comes 9.6 s into the song): each press
    // costs the same damage. One finger, then two at once.
    const h0 = await health();
    const l = await at(left);
    await touch(page, [l]);
    const h1 = await health();
    const [u, r] = [await at(up), await at(right)];
    await touch(page, [u, r]);
    const h2 = await health();
    await screenshot(page, 'battle-two-lanes');
    const one = h1 - h0, two = h2 - h1;
    assert.notEqual(one, 0, 'a press with nothing to hit changes the health');
    assert.ok(Math.abs(two - 2 * one) < 1e-3, `one press moved the health by ${one}, two at once by ${two}`);
    assert.deepEqual(problems, []);
  } finally {
    await s.close();
  }
});

// Puts fingers down together in one touch event, holds them for a few frames, lifts them
// together, and waits until the game has seen both.
async function touch(page, points) {
  const cdp = await page.createCDPSession();
  const touchPoints = points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 }));
  const frames = async (n) => page.evaluate((k) => new Promise((res) => {
    const step = () => (k-- <= 0 ? res() : requestAnimationFrame(step));
    step();
  }), n);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await frames(4);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(4);
  await cdp.detach();
}

test('the page can be installed: PNG and maskable icons, a description, full screen held sideways', async () => {
  const s = await start();
  try {
    const { page, problems } = await open(s, '');
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'the browser would install it');
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    for (const [size, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['192x192', 'maskable'], ['512x512', 'maskable']]) {
      const icon = manifest.icons.find((i) => i.sizes === size && i.purpose === purpose && i.type === 'image/png');
      assert.ok(icon, `a ${purpose} PNG icon of ${size}`);
      const ok = await page.evaluate(async (src) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        return [img.naturalWidth, img.naturalHeight];
      }, icon.src);
      assert.deepEqual(ok.map(String), size.split('x'), `${icon.src} is ${size}`);
    }
    assert.equal(manifest.orientation, 'landscape');
    assert.equal(manifest.display, 'fullscreen');
    const head = await page.evaluate(() => ({
      description: document.querySelector('meta[name=description]')?.content,
      touchIcon: document.querySelector('link[rel=apple-touch-icon]')?.href,
    }));
    assert.ok(head.description && head.description.length > 40, 'a description');
    assert.ok(head.touchIcon, 'an apple-touch-icon');
    assert.equal(await page.evaluate(async (u) => (await fetch(u)).status, head.touchIcon), 200);
    assert.deepEqual(problems, []);
  } finally {
    await s.close();
  }
});
