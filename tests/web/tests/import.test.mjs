// The page's Import button: the browser's file picker brings a song (a beatmap beside its audio,
// written by hand for the importer's tests), it is stored in the page's storage and listed under
// My songs, plays in a battle with autoplay rating every note "sick", and is there again after a
// reload with no network.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { start, open, gridLinesSong, probe, waitFor, toPage, centre, screenshot, savedProgress, LOAD_MS } from '../harness.mjs';

async function tap(page, name, timeout = 60_000) {
  const p = await waitFor(page, name, true, timeout);
  const at = await toPage(page, centre(p.rect).x, centre(p.rect).y);
  await page.touchscreen.tap(at.x, at.y);
}

// Moves the free-play list down by the keys, one a few frames apart, until `name` is inside the
// list's view (reference pixels 40 to 540 from the bottom).
async function reveal(page, name) {
  for (let i = 0; i < 60; i++) {
    const p = await probe(page, name);
    if (p.found && p.rect[1] >= 40 && p.rect[1] + p.rect[3] <= 540) return;
    await page.keyboard.press('ArrowDown');
    await new Promise((r) => setTimeout(r, 60));
  }
  throw new Error(`${name} never came into view`);
}

// From the consent scene to the free-play page, the list moved down to My songs.
async function toMySongs(page, { returning = false } = {}) {
  if (!returning) await tap(page, 'AgreeButton');  // a returning player's consent is on record
  await tap(page, 'TitleStartButton');
  await tap(page, 'FreePlayButton');
  await waitFor(page, 'FreePlayBackButton', true);
  await reveal(page, 'MySongsHeader');
}

test('Import brings a song into the page, which plays it and keeps it offline', { timeout: 300_000 }, async () => {
  const files = gridLinesSong();

  const s = await start();
  try {
    const { page, problems } = await open(s, '?args=--autoplay --ads nofill');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: LOAD_MS });
    await toMySongs(page);
    const button = await waitFor(page, 'ImportButton', true);
    await screenshot(page, 'import-before');
    const at = await toPage(page, centre(button.rect).x, centre(button.rect).y);
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 30_000 }), page.touchscreen.tap(at.x, at.y)])
      .catch(async (e) => { console.log((await page.evaluate(() => window.beatduel.log)).slice(-15).join('\n')); throw e; });
    assert.ok(chooser.isMultiple(), 'several files may be picked');
    await chooser.accept(files);
    await waitFor(page, 'my:grid-lines-hand-written', true, 30_000);
    await waitFor(page, 'MessageCloseButton', true, 10_000);
    await screenshot(page, 'import-done');
    assert.ok(page.isClosed() === false);
    const said = await page.evaluate(() => window.beatduel.log.filter((l) => l.includes('import: ')));
    assert.ok(said.some((l) => l.includes('hard (Insane 8): 16 notes')), said.join('\n'));
    await tap(page, 'MessageCloseButton');
    await reveal(page, 'my:grid-lines-hand-written');

    // The hard chart, played by autoplay to the result panel.
    await tap(page, 'my:grid-lines-hand-written:hard');
    await waitFor(page, 'ToHomeButton', true, 120_000);
    await screenshot(page, 'import-result');
    assert.deepEqual(problems, []);
    await page.close();

    const { saved } = await savedProgress(s);
    assert.equal(saved['my:grid-lines-hand-writtenScore'], 16 * 350, JSON.stringify(saved));

    // No network: the page starts from its offline copy and the song is still there.
    s.stopServer();
    const again = await open(s, '?args=--autoplay --ads nofill');
    await toMySongs(again.page, { returning: true });
    await reveal(again.page, 'my:grid-lines-hand-written');
    await screenshot(again.page, 'import-offline');
    // And it plays from the page's storage, every note "sick" again.
    await tap(again.page, 'my:grid-lines-hand-written:hard');
    await waitFor(again.page, 'ToHomeButton', true, 120_000);
    const sick = await again.page.evaluate(() => window.beatduel.log.filter((l) => l.includes('import') || l.includes('sick')));
    await screenshot(again.page, 'import-offline-result');
    assert.deepEqual(again.problems, [], sick.join('\n'));
  } finally {
    await s.close();
  }
});
