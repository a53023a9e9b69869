// Finishes the page's folder after the program is linked: writes start.json (the sizes of the
// files the start downloads, so the page can show one progress over all their bytes and tell a
// file cut short), then a gzip and a brotli copy of each page file beside it (FILE.gz, FILE.br)
// for a server to send to browsers that accept them. A copy newer than its file is kept.
//   node finish-site.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const site = process.argv[2];
if (!site) {
  console.error('usage: node finish-site.mjs SITE_DIR');
  process.exit(2);
}
const START = ['beatduel.js', 'beatduel.worker.js', 'beatduel.wasm', 'beatduel.data'];
const sizes = {};
for (const f of START) sizes[f] = fs.statSync(path.join(site, f)).size;
const startJson = JSON.stringify(sizes) + '\n';
const startFile = path.join(site, 'start.json');
if (!fs.existsSync(startFile) || fs.readFileSync(startFile, 'utf8') !== startJson) fs.writeFileSync(startFile, startJson);

// Everything the page itself is made of; the songs' tracks are OGG, which does not shrink.
const COMPRESSED = /\.(html|js|wasm|data|json|webmanifest|svg)$/;
for (const name of fs.readdirSync(site)) {
  const file = path.join(site, name);
  if (!COMPRESSED.test(name) || !fs.statSync(file).isFile()) continue;
  const mtime = fs.statSync(file).mtimeMs;
  let body = null;
  for (const [ext, pack] of [
    ['.gz', (b) => zlib.gzipSync(b, { level: 9 })],
    ['.br', (b) => zlib.brotliCompressSync(b, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24 } })],
  ]) {
    const out = file + ext;
    if (fs.existsSync(out) && fs.statSync(out).mtimeMs >= mtime) continue;
    body ??= fs.readFileSync(file);
    fs.writeFileSync(out, pack(body));
  }
}
