// The page's save: two tabs of the page lose nothing of each other's progress (nor of a song one
// of them imports), a browser that
// refuses its storage is told to the player once in the game, and `progress reset` from the
// address starts the saved progress over in the browser's storage, keeping a copy.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { start, open, probe, waitFor, toPage, centre, screenshot, savedProgress, swipeIntoView, gridLinesSong } from '../harness.mjs';

async function tapAt(page, rect) {
  const at = await toPage(page, centre(rect).x, centre(rect).y);
  await page.touchscreen.tap(at.x, at.y);
}

// Taps the object once it shows, closing an interstitial ad (the menu offers them at page
// changes) as soon as it lets the player.
async function tap(page, name, timeout = 60_000) {
  const until = Date.now() + timeout;
  for (;;) {
    const p = await probe(page, name);
    if (p.found && !(await probe(page, 'AdCountDown')).found) return tapAt(page, p.rect);
    if ((await probe(page, 'AdCountDown')).text === 'You can close the ad') await tapAt(page, (await probe(page, 'AdCloseButton')).rect);
    assert.ok(Date.now() < until, `${name} never showed`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Through the consent scene (asked only once per save) and the title to the menu.
async function toMenu(page) {
  const until = Date.now() + 60_000;
  for (;;) {
    if ((await probe(page, 'AgreeButton')).found) { await tap(page, 'AgreeButton'); break; }
    if ((await probe(page, 'TitleStartButton')).found) break;
    assert.ok(Date.now() < until, 'neither the consent nor the title showed');
    await new Promise((r) => setTimeout(r, 100));
  }
  await tap(page, 'TitleStartButton');
  await waitFor(page, 'PlayButton', true, 60_000);
}

// The video shows until its reward is earned (its close button would skip it before).
async function untilRewarded(page) {
  const until = Date.now() + 60_000;
  while ((await probe(page, 'AdCountDown')).text !== 'Reward earned') {
    assert.ok(Date.now() < until, 'the video never gave its reward');
    await new Promise((r) => setTimeout(r, 100));
  }
}


// Week 1 costs more than the player has: the out-of-coins panel offers a video for 1000 coins,
// which is watched to its reward (its close button skips it before then). The coin box's count
// ends on the stored balance: returns once it shows `balance`, the video closed.
async function watchVideoForCoins(page, balance) {
  await tap(page, 'StoryModeButton');
  await tap(page, 'NextWeekButton');
  await tap(page, 'UnlockButton');
  await tap(page, 'OutOfCoinsWatchButton');
  await untilRewarded(page);
  await tapAt(page, (await waitFor(page, 'AdCloseButton')).rect);
  await waitFor(page, 'AdCloseButton', false);
  const until = Date.now() + 60_000;
  let shown;
  while ((shown = (await probe(page, 'Coins')).text) !== String(balance)) {
    assert.ok(Date.now() < until, `the coin box shows ${shown}, not the ${balance} stored`);
    await new Promise((r) => setTimeout(r, 100));
  }
  await tap(page, 'StoryBackButton');
}

test('two tabs of the page lose nothing of each other\'s progress', { timeout: 300_000 }, async () => {
  const s = await start();
  try {
    // Tab B opens first and reads the save; tab A opens later; both earn coins, A first.
    const b = await open(s, '?no-sw');
    await toMenu(b.page);
    const a = await open(s, '?no-sw');
    await toMenu(a.page);
    await watchVideoForCoins(a.page, 1000);
    await b.page.bringToFront();
    await watchVideoForCoins(b.page, 2000);
    await a.page.bringToFront();
    await watchVideoForCoins(a.page, 3000);
    await screenshot(a.page, 'save-two-tabs');
    const { saved } = await savedProgress(s);
    assert.equal(saved.Coins, 3000, JSON.stringify(saved));
    assert.equal(saved.GDPRSET, 1);
    assert.equal(saved.week0, 'unlocked');
    assert.deepEqual(a.problems, []);
    assert.deepEqual(b.problems, []);
  } finally {
    await s.close();
  }
});

// A tab that imports a song keeps what another tab saved after it read the save: its song is
// written to the browser's storage, not its stale copy of the progress.
test('a song imported in one tab keeps the progress another tab saved meanwhile', { timeout: 300_000 }, async () => {
  const song = 'my:grid-lines-hand-written';
  const s = await start();
  try {
    // Tab B opens first, reads the save and waits on the free-play page, at My songs.
    const b = await open(s, '?no-sw');
    await toMenu(b.page);
    await tap(b.page, 'FreePlayButton');
    await waitFor(b.page, 'FreePlayBackButton');
    // Tab A opens later and earns 1000 coins, which it saves.
    const a = await open(s, '?no-sw');
    await toMenu(a.page);
    await watchVideoForCoins(a.page, 1000);
    assert.equal((await savedProgress(s)).saved.Coins, 1000);
    // Back in tab B, a song is imported through the file picker.
    await b.page.bringToFront();
    const button = await swipeIntoView(b.page, 'ImportButton');
    const at = await toPage(b.page, centre(button.rect).x, centre(button.rect).y);
    const [chooser] = await Promise.all([b.page.waitForFileChooser({ timeout: 30_000 }), b.page.touchscreen.tap(at.x, at.y)]);
    const kept = await b.page.evaluate(() => Module.beatduelSaves ?? 0);
    await chooser.accept(gridLinesSong());
    await waitFor(b.page, song, true, 30_000);
    await b.page.waitForFunction((n) => (Module.beatduelSaves ?? 0) > n, { timeout: 60_000 }, kept);
    await screenshot(b.page, 'save-import-two-tabs');
    const log = await b.page.evaluate(() => window.beatduel.log.filter((l) => /import|kept/.test(l)));
    // A fresh tab finds A's coins and B's song.
    const { saved } = await savedProgress(s);
    assert.equal(saved.Coins, 1000, `tab A's coins are gone: ${JSON.stringify(saved)}\n${log.join('\n')}`);
    assert.equal(saved.week0, 'unlocked');
    const c = await open(s, '?no-sw');
    await toMenu(c.page);
    await tap(c.page, 'FreePlayButton');
    await waitFor(c.page, 'FreePlayBackButton');
    await swipeIntoView(c.page, song);
    await screenshot(c.page, 'save-import-fresh-tab');
    for (const t of [a, b, c]) assert.deepEqual(t.problems, []);
  } finally {
    await s.close();
  }
});

const refusals = [
  {
    name: 'no-indexeddb',
    refuse: () => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }),
  },
  {
    // The database opens and reads, but every copy written to it is aborted (no room).
    name: 'writes-aborted',
    writes: true,
    refuse: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        const transaction = this.transaction;
        if (!transaction.beatduelAborting) {
          transaction.beatduelAborting = true;
          queueMicrotask(() => transaction.abort());
        }
        return request;
      };
    },
  },
];

for (const r of refusals) {
  test(`a storage refusal (${r.name}) is told to the player once, in the game`, { timeout: 300_000 }, async () => {
    const s = await start();
    try {
      const { page, problems } = await open(s, '?no-sw', { before: (p) => p.evaluateOnNewDocument(r.refuse) });
      await toMenu(page);
      await waitFor(page, 'MessagePanel', true, 30_000);
      await screenshot(page, `save-refused-${r.name}`);
      await tap(page, 'MessageCloseButton');
      await waitFor(page, 'MessagePanel', false, 30_000);
      if (r.writes) await earnMoreAndHearNothing(page);
      const lines = await page.evaluate(() => window.beatduel.log.filter((l) => /progress will not be kept/.test(l)));
      assert.equal(lines.length, 1, lines.join('\n'));
      assert.deepEqual(problems, []);
    } finally {
      await s.close();
    }
  });
}

// More progress, more copies refused: nothing more is said.
async function earnMoreAndHearNothing(page) {
  await tap(page, 'StoryModeButton');
  await tap(page, 'NextWeekButton');
  await tap(page, 'UnlockButton');
  const tried = await page.evaluate(() => Module.beatduelSaveAttempts ?? 0);
  await tap(page, 'OutOfCoinsWatchButton');
  // The video to its reward (its close button skips it before then), then closed: the coins
  // are paid, their copy to the browser's storage refused, and the menu shows again.
  await untilRewarded(page);
  await tapAt(page, (await waitFor(page, 'AdCloseButton')).rect);
  await waitFor(page, 'AdCloseButton', false);
  await page.waitForFunction((n) => (Module.beatduelSaveAttempts ?? 0) > n, { timeout: 60_000 }, tried);
  // Ten frames of the menu after the refused copy: a message would show in the first.
  const { frames } = await waitFor(page, 'UnlockButton');
  for (let p = await probe(page, 'MessagePanel'); p.frames <= frames + 10; p = await probe(page, 'MessagePanel')) {
    assert.equal(p.found, false, 'told a second time');
    await new Promise((res) => setTimeout(res, 50));
  }
  assert.equal((await probe(page, 'MessagePanel')).found, false, 'told a second time');
}

// The names IndexedDB holds for the page's saved folder.
const storedFiles = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const request = indexedDB.open('/save');
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const keys = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
    keys.onsuccess = () => resolve(keys.result.map(String));
    keys.onerror = () => reject(keys.error);
  };
}));

test('progress reset from the address starts over in the browser\'s storage and keeps a copy', { timeout: 300_000 }, async () => {
  const s = await start();
  try {
    const first = await open(s, '?no-sw');
    await toMenu(first.page);
    await first.page.close();
    assert.equal((await savedProgress(s)).saved.week0, 'unlocked');

    const reset = await open(s, '?no-sw&args=progress+reset', { firstFrame: false });
    await reset.page.waitForFunction(() => window.beatduel.stdout.some((l) => l.startsWith('progress reset: ')),
      { timeout: 60_000 });
    const files = await storedFiles(reset.page);
    assert.ok(!files.includes('/save/progress.db'), files.join(' '));
    assert.ok(files.some((f) => f.startsWith('/save/progress.db.reset-')), files.join(' '));
    await reset.page.close();
    assert.deepEqual((await savedProgress(s)).saved, {}, 'the next visit starts afresh');
  } finally {
    await s.close();
  }
});
