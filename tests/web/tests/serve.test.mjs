// The page's server answers requests it cannot read with 400 and refuses what leads outside its
// folder, and goes on serving after each. No browser is needed: requests are sent as they are.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../serve.mjs';

// One request with the path exactly as written (no escaping by the client).
function get(port, rawPath) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, method: 'GET' }, (res) => {
      let body = '';
      res.on('data', (c) => { body += c; });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    });
    req.on('error', reject);  // a server that died on the last request refuses the next
    req.setTimeout(10_000, () => req.destroy(new Error(`no answer to ${rawPath}`)));
    req.end();
  });
}

test('bad requests are answered and the server keeps serving', async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'beatduel-serve-'));
  const site = path.join(top, 'site');
  fs.mkdirSync(site);
  fs.writeFileSync(path.join(site, 'index.html'), '<p>page</p>');
  fs.writeFileSync(path.join(top, 'secret.txt'), 'not for the page');
  fs.symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'link.txt'));
  fs.symlinkSync(top, path.join(site, 'up'));
  const server = await serve(site, 0);
  const { port } = server.address();
  try {
    const cases = [
      ['/%', 400],
      ['/%00', 400],
      ['/a%ZZ', 400],
      ['/link.txt', 403],        // a link inside the folder to a file outside it
      ['/up/secret.txt', 403],   // a link inside the folder to a folder outside it
    ];
    for (const [rawPath, status] of cases) {
      const r = await get(port, rawPath);
      assert.equal(r.status, status, `${rawPath}: ${r.body}`);
      assert.ok(!r.body.includes('not for the page'), rawPath);
      const after = await get(port, '/index.html');
      assert.equal(after.status, 200, `still serving after ${rawPath}`);
      assert.equal(after.body, '<p>page</p>');
    }
  } finally {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  }
});
