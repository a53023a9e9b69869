// Keeps a copy of the game's files so that the page starts without a network after the first
// visit. Network first: a new build is always taken when the server can be reached, and the
// copy is only used when it cannot. A copy keeps the answer's headers, the cross-origin
// isolation the page's threads need among them.
const CACHE = 'beatduel-v1';

// The page's own files, copied when this worker installs: on the first visit the page fetched
// them before the worker controlled it, so they never passed through it. The files fetched as
// scenes need them (each song's tracks) are copied as they pass.
const PAGE_FILES = [
  './', 'index.html', 'beatduel.js', 'beatduel.wasm', 'beatduel.worker.js', 'beatduel.data',
  'manifest.webmanifest', 'icon.svg',
];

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

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      const response = await fetch(request);
      // The copy is written while the page reads the answer, so a long file's bytes reach the
      // page (and its loading progress) as they arrive. A part of a file is not kept.
      if (response.status === 200) {
        const copy = response.clone();
        // A copy that cannot be kept (no room) costs only the start without a network.
        event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)).catch(() => {}));
      }
      return response;
    } catch (error) {
      const copy = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
      if (copy) return copy;
      throw error;
    }
  })());
});
