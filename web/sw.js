// Keeps a copy of the game's files so that the page starts without waiting for the network after
// the first visit, however weak the signal. Offline copy first: a file that has a copy is
// answered from it at once; the network is asked in the background, and a new build is taken
// into the copy only when every page file of it has arrived (so a start never mixes two builds),
// to be used from the next start on. A copy keeps the answer's headers, the cross-origin
// isolation the page's threads need among them.
const CACHE = 'beatduel-v1';

// The page's own files, copied when this worker installs: on the first visit the page fetched
// them before the worker controlled it, so they never passed through it. The files fetched as
// scenes need them (each song's tracks) are copied as they pass.
const PAGE_FILES = [
  './', 'index.html', 'start.json', 'beatduel.js', 'beatduel.wasm', 'beatduel.worker.js', 'beatduel.data',
  'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png', 'icon-maskable-192.png',
  'icon-maskable-512.png', 'apple-touch-icon.png',
];
const pageUrls = () => PAGE_FILES.map((f) => new URL(f, self.location.href).href);

self.addEventListener('install', (event) => {
  self.skipWaiting();
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PAGE_FILES)));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// A page this worker has just taken over names the files it fetched before: each one not kept
// yet is asked for again (the browser's own cache usually answers "not modified").
self.addEventListener('message', (event) => {
  const files = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  const ours = files.filter((u) => typeof u === 'string' && new URL(u, self.location.href).origin === self.location.origin);
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(ours.map((u) =>
    cache.match(u).then((kept) => kept || cache.add(u)).catch(() => {})))));
});

// What tells two versions of a file apart without reading it.
const version = (r) => [r.headers.get('etag'), r.headers.get('last-modified'), r.headers.get('content-length')].join('|');

// Once per start (the page's own load): the page files asked for again, validated against the
// browser's cache; a changed build replaces the copy only when all of it came whole.
let refreshing = null;
async function refreshPage() {
  const cache = await caches.open(CACHE);
  const urls = pageUrls();
  const fresh = await Promise.all(urls.map((u) => fetch(u, { cache: 'no-cache' }).then((r) => (r.ok ? r : null), () => null)));
  if (fresh.some((r) => r === null)) return;  // no network, or part of it failed: keep the copy
  const old = await Promise.all(urls.map((u) => cache.match(u)));
  if (fresh.every((r, i) => old[i] && version(r) === version(old[i]))) return;
  // Read every body before writing any, so a cut download leaves the old copy whole.
  const bodies = await Promise.all(fresh.map((r) => r.arrayBuffer().catch(() => null)));
  if (bodies.some((b) => b === null)) return;
  await Promise.all(urls.map((u, i) => cache.put(u, new Response(bodies[i], { status: 200, statusText: 'OK', headers: fresh[i].headers }))));
}

// A file beyond the page's own (a song's track) with a copy: validated in the background.
async function refreshOne(request) {
  const response = await fetch(request, { cache: 'no-cache' });
  if (response.status !== 200) return;
  const cache = await caches.open(CACHE);
  const old = await cache.match(request, { ignoreSearch: true });
  if (old && version(old) === version(response)) return;
  await cache.put(request, response);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const isPage = request.mode === 'navigate' || pageUrls().includes(new URL(request.url).href.split('?')[0]);
  event.respondWith((async () => {
    const copy = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
    if (copy) {
      if (request.mode === 'navigate') {
        refreshing ??= refreshPage().catch(() => {}).finally(() => { refreshing = null; });
        event.waitUntil(refreshing);
      } else if (!isPage) {
        event.waitUntil(refreshOne(request).catch(() => {}));
      }
      return copy;
    }
    const response = await fetch(request);
    // The copy is written while the page reads the answer, so a long file's bytes reach the
    // page (and its loading progress) as they arrive. A part of a file is not kept.
    if (response.status === 200) {
      const kept = response.clone();
      // A copy that cannot be kept (no room) costs only the start without a network.
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, kept)).catch(() => {}));
    }
    return response;
  })());
});
