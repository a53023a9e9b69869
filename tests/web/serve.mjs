// A static file server for the web build on localhost. The game runs worker threads on shared
// memory, which browsers allow only on a cross-origin isolated page: every answer carries the
// two headers that make it so.
//   node serve.mjs DIR [PORT]      (port 0 or none: any free port; the address is printed)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.css': 'text/css',
};

// Which of the encodings the browser accepts (its Accept-Encoding, "q=0" refusing one).
function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().split(';').map((s) => s.trim());
    if (!name) continue;
    const q = params.find((p) => p.startsWith('q='));
    if (q && Number(q.slice(2)) === 0) continue;
    out.add(name.toLowerCase());
  }
  return out;
}

// Each page file has a brotli and a gzip copy beside it (FILE.br, FILE.gz, made by the build):
// a browser that accepts one gets it, with Content-Encoding saying so.
const ENCODED = [['br', '.br'], ['gzip', '.gz']];

// `hold(pathname)` (tests only) may return a promise: that file is answered once it settles.
// `cut(pathname)` (tests only) may return a number of bytes: the answer stops after them, as a
// network that drops mid-download. `isolated: false` leaves out the two cross-origin headers,
// as a host that does not send them.
// A request that cannot be read (a broken escape, a NUL) is answered 400, one that leads outside the
// folder (by "..", or by a symbolic link inside it) 403; the server keeps serving either way.
export function serve(root, port = 0, { hold, cut, isolated = true } = {}) {
  const base = fs.realpathSync(path.resolve(root));
  const inside = (p) => p === base || p.startsWith(base + path.sep);
  const server = http.createServer(async (req, res) => {
    try {
      await answer(req, res);
    } catch (e) {
      if (!res.headersSent) res.writeHead(400, { 'Content-Type': 'text/plain' });
      res.end(`bad request: ${e.message}`);
    }
  });
  const answer = async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    if (hold) await hold(url.pathname);
    let name;
    try {
      name = decodeURIComponent(url.pathname);
    } catch {
      res.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad request: the path is not a well-formed address');
      return;
    }
    if (name.includes('\0')) {
      res.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad request: the path holds a NUL');
      return;
    }
    let file = path.normalize(path.join(base, name));
    // Nothing outside the build folder is served, whatever the path says or a link inside points at.
    if (!inside(file)) {
      res.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file)) {
      const real = fs.realpathSync(file);
      if (!inside(real)) {
        res.writeHead(403).end();
        return;
      }
      if (fs.statSync(real).isDirectory()) file = path.join(file, 'index.html');
    }
    fs.stat(file, (err, stat) => {
      if (err || !stat.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const wanted = accepted(req.headers['accept-encoding']);
      let encoding = null, sent = file, sentStat = stat;
      for (const [name, ext] of ENCODED) {
        if (!wanted.has(name)) continue;
        try {
          const s = fs.statSync(file + ext);
          if (s.isFile() && s.mtimeMs >= stat.mtimeMs) { encoding = name; sent = file + ext; sentStat = s; break; }
        } catch { /* no copy in this encoding */ }
      }
      const headers = {
        ...(isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {}),
        // Asked again every time; the tag lets an unchanged file be answered "not modified".
        'Cache-Control': 'no-cache',
        'ETag': `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`,
        'Vary': 'Accept-Encoding',
      };
      if (req.headers['if-none-match'] === headers.ETag) {
        res.writeHead(304, headers).end();
        return;
      }
      fs.readFile(sent, (readErr, body) => {
        if (readErr) {
          res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
          return;
        }
        res.writeHead(200, {
          ...headers,
          'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
          ...(encoding ? { 'Content-Encoding': encoding } : {}),
          'Content-Length': sentStat.size,
        });
        const stop = cut ? cut(url.pathname) : undefined;
        if (typeof stop === 'number') {
          res.write(body.subarray(0, Math.min(stop, body.length)), () => res.destroy());
          return;
        }
        res.end(body);
      });
    });
  };
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve(server);
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  let server;
  try {
    server = await serve(root, Number(port ?? 0));
  } catch (e) {
    // A port in use is the usual case: say so in one line and how to choose another.
    if (e.code === 'EADDRINUSE') {
      console.error(`serve: port ${port} is in use (another server is running there); ` +
                    'stop it, or give another port (PORT=8081 scripts/web)');
    } else {
      console.error(`serve: cannot listen on port ${port}: ${e.message}`);
    }
    process.exit(1);
  }
  console.log(`serving ${path.resolve(root)} on http://localhost:${server.address().port}/`);
}
