// The page's service worker: a second visit starts without the network. It keeps the page, its
// code loader, the sounds and the page's pictures; the page itself puts in the game's code and
// the pack it chose as it downloads them (shell.html), so nothing is fetched twice. The cache's
// name carries a hash of the whole site (scripts/web writes it in), so a new build gets a new
// cache and the old one goes once the new worker takes over.
"use strict";
const CACHE = "deepfeast-" + /*DF_VERSION*/"dev"/*DF_VERSION*/;
const CORE = ["./", "deepfeast.js", "deepfeast-common.data", "manifest.webmanifest", "icon-192.png", "icon-512.png",
  "turn-phone.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(CORE)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith("deepfeast-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Cache first; what the network gives is kept for next time. The page's own address with any
// query (?seed=, ?pack=) is the page.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(request, { ignoreSearch: true }) ||
      (request.mode === "navigate" ? await cache.match("./") : undefined);
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok && response.type === "basic") cache.put(new URL(request.url).pathname, response.clone());
    return response;
  }));
});
