// Where the browser will not keep the game's files (private browsing, blocked storage, a storage
// that refuses writes), the page says so once and the game goes on: the first scene draws, a
// battle plays to its end with its progress kept for the visit, and the next visit finds
// nothing saved. Each way of refusing is made by a script that runs before the page's own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from './png.mjs';
import { start, open, screenshot, assertDrawnScene, playToReport, savedProgress, headlessReport } from '../harness.mjs';

const BATTLE_MS = 300_000;

const refusals = [
  {
    name: 'no-indexeddb',
    says: /storage cannot be used \(this browser has no IndexedDB\)/,
    refuse: () => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }),
  },
  {
    // Storage blocked by the browser's settings: reading `indexedDB` itself throws.
    name: 'storage-blocked',
    says: /storage cannot be used \(access to storage is denied\)/,
    refuse: () => Object.defineProperty(window, 'indexedDB', {
      configurable: true,
      get() { throw new DOMException('access to storage is denied', 'SecurityError'); },
    }),
  },
  {
    name: 'open-throws',
    says: /storage cannot be used \(the database is not available in private browsing\)/,
    refuse: () => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('the database is not available in private browsing', 'InvalidStateError');
      };
    },
  },
  {
    // As a private window of some browsers does: the open request fails a moment later.
    name: 'open-fails',
    says: /storage cannot be used \(a mutation operation was not allowed\)/,
    battle: true,
    refuse: () => {
      IDBFactory.prototype.open = function () {
        const request = { error: new DOMException('a mutation operation was not allowed', 'InvalidStateError') };
        setTimeout(() => request.onerror && request.onerror({ target: request, preventDefault() {} }), 5);
        return request;
      };
    },
  },
  {
    // The database opens and reads, but every copy written to it is aborted (a full or
    // private-mode storage with no room).
    name: 'writes-aborted',
    says: /storage refused it \(the quota has been exceeded\)/,
    writes: true,
    battle: true,
    refuse: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        const transaction = this.transaction;
        if (!transaction.beatduelAborting) {
          transaction.beatduelAborting = true;
          // After this task's other writes, as a browser aborts a transaction that is over quota.
          queueMicrotask(() => transaction.abort());
        }
        return request;
      };
      Object.defineProperty(IDBTransaction.prototype, 'error', {
        configurable: true,
        get() { return this.beatduelAborting ? new DOMException('the quota has been exceeded', 'QuotaExceededError') : null; },
      });
    },
  },
];

const refused = (r) => ({ before: (page) => page.evaluateOnNewDocument(r.refuse) });

const storageLines = (page) => page.evaluate(() =>
  window.beatduel.log.filter((l) => /progress will not be kept|browser's storage|progress not/.test(l)));

for (const r of refusals.filter((x) => !x.writes)) {
  test(`storage refused (${r.name}): said once, and the first scene draws`, async () => {
    const s = await start();
    try {
      const { page, problems } = await open(s, '', refused(r));
      await page.waitForFunction(() => Module.frameFigures && Module.frameFigures.starts.length > 30);
      const png = PNG.read(await screenshot(page, `private-${r.name}`));
      const lines = await storageLines(page);
      assert.equal(lines.length, 1, lines.join('\n'));
      assert.match(lines[0], /^\[warning\] progress will not be kept after this page is closed: /);
      assert.match(lines[0], r.says);
      assert.deepEqual(problems, []);
      const gameW = Math.round(390 * 16 / 9), bar = Math.floor((844 - gameW) / 2);
      assertDrawnScene(png, bar + 2, 0, 844 - bar - 2, 390);
    } finally {
      await s.close();
    }
  });
}

for (const r of refusals.filter((x) => x.battle)) {
  test(`storage refused (${r.name}): a battle plays to its end, and the next visit finds nothing saved`,
    { timeout: 2 * BATTLE_MS }, async () => {
      const s = await start();
      try {
        const { page, problems } = await open(s, '?autoplay&free-play=tutorial', refused(r));
        const report = await playToReport(page, BATTLE_MS);
        await screenshot(page, `private-${r.name}-result`);
        // The battle went as it goes headless, and the visit keeps its progress in memory...
        const expected = headlessReport(['--free-play', 'tutorial']);
        for (const key of ['song', 'mode', 'score', 'coins', 'result']) assert.equal(report[key], expected[key], key);
        assert.deepEqual(report.store, expected.store);
        // ...said to be lost on closing, once however many writes there were, and never
        // claimed to be in the browser's storage.
        const lines = await storageLines(page);
        assert.equal(lines.length, 1, lines.join('\n'));
        assert.match(lines[0], /^\[warning\] progress will not be kept after this page is closed: /);
        assert.match(lines[0], r.says);
        assert.equal(await page.evaluate(() => Module.beatduelSaves ?? 0), 0);
        assert.deepEqual(problems, []);
        await page.close();

        const again = await savedProgress(s, refused(r));
        assert.deepEqual(again.saved, {});
        assert.deepEqual(again.problems, []);
      } finally {
        await s.close();
      }
    });
}
