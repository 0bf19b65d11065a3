'use strict';
// The offline copy of the site: every file of one build in a cache named after the build, so
// files of two builds are never mixed. A new build's worker waits until the page has loaded
// the old build's files, then replaces the cache; the next start runs the new build.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'tumblewick-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // Checked with the server (a file the page has just loaded costs a 304, not a second
    // download), never taken stale from the HTTP cache, which could mix two builds.
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'activate') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tumblewick-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The address's options (?trace, ?seed=5) do not change which file is served.
  // Looked up without opening the cache: opening would make an empty one again for a build
  // whose cache the next worker has just removed.
  event.respondWith(caches.match(request, { cacheName: CACHE, ignoreSearch: true })
    .then((hit) => hit || fetch(request)));
});
