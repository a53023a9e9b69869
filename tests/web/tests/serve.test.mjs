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

// The build's brotli and gzip copies go to browsers that accept them, with the headers a cache
// needs to keep them apart; a browser that accepts neither gets the file itself, and a copy
// older than its file (a stale build) is never sent.
test('precompressed copies are sent with Content-Encoding to browsers that accept them', async () => {
  const zlib = await import('node:zlib');
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'beatduel-serve-'));
  const text = 'beatduel '.repeat(1000);
  fs.writeFileSync(path.join(site, 'beatduel.js'), text);
  fs.writeFileSync(path.join(site, 'beatduel.js.br'), zlib.brotliCompressSync(text));
  fs.writeFileSync(path.join(site, 'beatduel.js.gz'), zlib.gzipSync(text));
  fs.writeFileSync(path.join(site, 'old.js'), text);
  fs.writeFileSync(path.join(site, 'old.js.br'), zlib.brotliCompressSync('an older build'));
  const past = new Date(Date.now() - 60_000);
  fs.utimesSync(path.join(site, 'old.js.br'), past, past);
  const server = await serve(site, 0);
  const fetchAs = (file, encoding) => new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: server.address().port, path: file,
      headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (res) => {
      const parts = [];
      res.on('data', (c) => parts.push(c));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end();
  });
  try {
    const cases = [
      ['/beatduel.js', 'gzip, deflate, br', 'br'],
      ['/beatduel.js', 'gzip', 'gzip'],
      ['/beatduel.js', 'br;q=0, gzip', 'gzip'],
      ['/beatduel.js', '', undefined],
      ['/old.js', 'br', undefined],
    ];
    const tags = new Set();
    for (const [file, accept, sent] of cases) {
      const r = await fetchAs(file, accept);
      assert.equal(r.headers['content-encoding'], sent, `${file} for "${accept}"`);
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.equal(Number(r.headers['content-length']), r.body.length);
      const body = sent === 'br' ? zlib.brotliDecompressSync(r.body) : sent === 'gzip' ? zlib.gunzipSync(r.body) : r.body;
      assert.equal(body.toString(), text, `${file} for "${accept}" reads as the file`);
      if (file === '/beatduel.js') tags.add(r.headers.etag);
    }
    assert.equal(tags.size, 3, 'each encoding has a tag of its own');
  } finally {
    server.close();
    fs.rmSync(site, { recursive: true, force: true });
  }
});
