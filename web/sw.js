// The offline start: the page and the build's files are kept in the browser's cache at the first
// visit. The page itself is asked of the network first (a new build shows at once) and taken from
// the cache when there is no network; the build's files carry their content's hash in their name,
// so a cached one is never stale. The assets' later packages (a world first opened) are kept once
// they were fetched, so that world opens without a network too. Nothing else is cached: the
// rankings service's answers always come from the network, and without one the game shows its
// own no-network messages.
"use strict";
const BUILD = "ferlow-@BUILD@";
const PRECACHE = @PRECACHE@;
const LATER = @LATER@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(BUILD).then((cache) => cache.addAll(PRECACHE)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("ferlow-") && n !== BUILD).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf("/") + 1);
  const page = request.mode === "navigate";
  const later = LATER.includes(name);
  if (!page && !later && !PRECACHE.includes(name)) return;  // the service's API and anything else: network only
  if (page) {
    event.respondWith(fetch(request).then((reply) => {
      const copy = reply.clone();
      if (reply.ok) caches.open(BUILD).then((cache) => cache.put("./", copy));
      return reply;
    }).catch(() => caches.match("./", {cacheName: BUILD})));
    return;
  }
  event.respondWith(caches.match(name, {cacheName: BUILD, ignoreSearch: true}).then((hit) => hit || fetch(request).then((reply) => {
    if (later && reply.ok) {
      const copy = reply.clone();
      event.waitUntil(caches.open(BUILD).then((cache) => cache.put(name, copy)));
    }
    return reply;
  })));
});
