// A battle played to its result in the page keeps its replay in the browser's storage: after a
// reload the file is still in /save/replays, whole (the page's `replay stats` reads what it came
// to), beside the progress the same result saved.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { start, open, gridLinesSong, probe, waitFor, toPage, centre, screenshot, swipeIntoView } from '../harness.mjs';

const SONG = 'my:grid-lines-hand-written';

async function tap(page, name, timeout = 60_000) {
  const p = await waitFor(page, name, true, timeout);
  const at = await toPage(page, centre(p.rect).x, centre(p.rect).y);
  await page.touchscreen.tap(at.x, at.y);
}

// The replays in the tab's saved folder, with their sizes.
function replaysIn(page) {
  return page.evaluate(() => {
    const dir = '/save/replays';
    let names = [];
    try { names = Module.FS.readdir(dir); } catch (e) { return {}; }
    const out = {};
    for (const n of names) if (n.endsWith('.replay')) out[n] = Module.FS.stat(`${dir}/${n}`).size;
    return out;
  });
}

test('a battle\'s replay is kept in the browser\'s storage and reads whole after a reload', { timeout: 300_000 }, async () => {
  const s = await start();
  try {
    // A short song (16 notes, 8 s) imported through the file picker, played by autoplay.
    const { page, problems } = await open(s, '?no-sw&args=--autoplay --ads nofill');
    await tap(page, 'AgreeButton');
    await tap(page, 'TitleStartButton');
    await tap(page, 'FreePlayButton');
    await waitFor(page, 'FreePlayBackButton', true);
    const button = await swipeIntoView(page, 'ImportButton');
    const at = await toPage(page, centre(button.rect).x, centre(button.rect).y);
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 30_000 }), page.touchscreen.tap(at.x, at.y)]);
    await chooser.accept(gridLinesSong());
    await waitFor(page, 'MessageCloseButton', true, 30_000);
    await tap(page, 'MessageCloseButton');
    await waitFor(page, 'MessageCloseButton', false);
    const row = await swipeIntoView(page, `${SONG}:hard`);
    const rowAt = await toPage(page, centre(row.rect).x, centre(row.rect).y);
    await page.touchscreen.tap(rowAt.x, rowAt.y);
    // "Watch again" shows once the replay is written (and, in the page, kept).
    await waitFor(page, 'WatchAgainButton', true, 120_000);
    await screenshot(page, 'replay-result');
    const log = await page.evaluate(() => window.beatduel.log.filter((l) => /replay|save|storage/.test(l)));
    const kept = log.map((l) => /replay kept: (\/save\/replays\/\S+)/.exec(l)).find(Boolean);
    assert.ok(kept, `no replay was written:\n${log.join('\n')}`);
    const file = kept[1];
    const name = file.slice(file.lastIndexOf('/') + 1);
    const inTab = await replaysIn(page);
    assert.ok(inTab[name] > 0, `${name} is not in the tab's folder: ${JSON.stringify(inTab)}`);
    assert.ok(!(await probe(page, 'ReplayBadge')).found);
    assert.deepEqual(problems, []);
    await page.close();

    // A new page load reads the replay from the browser's storage, whole.
    const again = await open(s, `?no-sw&args=replay stats ${file}`, { firstFrame: false });
    const said = await again.page.waitForFunction(() => {
      const out = window.beatduel.stdout.join('\n');
      const error = window.beatduel.log.find((l) => l.includes('replay refused') || l.startsWith('[error]'));
      return out.includes('score ') || error ? { out, error: error ?? null } : false;
    }, { timeout: 60_000 });
    const { out, error } = await said.jsonValue();
    const afterReload = await replaysIn(again.page);
    assert.equal(afterReload[name], inTab[name],
      `the replay ${name} was not kept after a reload (stored: ${JSON.stringify(afterReload)}): ${error ?? out}`);
    assert.match(out, /result won, score 5600/, error ?? out);
    await again.page.close();
  } finally {
    await s.close();
  }
});
