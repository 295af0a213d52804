// The page's service worker (written to the build as sw.js, with BUILD set
// by web/build.mjs: the build's hash and its files, each with its SHA-256):
// it keeps the build's files in a cache named by their content hash, so that after the first visit the page opens and plays with
// no network, and a new build replaces the old cache whole. The engine
// comes in two builds; the one this browser cannot run is left out, and
// is cached like any other file the day it is asked for.
/* global BUILD */
'use strict';

const CACHE = `vorne-${BUILD.hash}`;
// A module that uses a SIMD instruction, as the engine's worker probes.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
  65, 0, 253, 15, 253, 98, 11]);

function wanted() {
  const unused = WebAssembly.validate(SIMD_PROBE) ? 'vorne-engine.js' : 'vorne-engine-simd.js';
  return BUILD.files.filter(file => file.name !== unused);
}

async function sha256(response) {
  const digest = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
  return [...new Uint8Array(digest)].map(byte => byte.toString(16).padStart(2, '0')).join('');
}

// FILE of this build: from the browser's HTTP cache when the first visit
// has just put it there (a first visit downloads each file once), from the
// server when that copy is another build's.
async function fetchFile(file, url) {
  for (const mode of ['force-cache', 'reload']) {
    const response = await fetch(url, { cache: mode });
    if (!response.ok) throw new Error(`${url}: ${response.status}`);
    if (await sha256(response) === file.sha256) return response;
  }
  throw new Error(`${url}: not the file of this build`);
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(wanted().map(async file => {
      // The page's address and index.html are one file: fetched once.
      const url = file.name === 'index.html' ? './' : file.name;
      const response = await fetchFile(file, url);
      if (file.name === 'index.html') await cache.put('./', response.clone());
      await cache.put(file.name, response);
    }));
    await self.skipWaiting();
  })());
});

// The caches of other builds go; the open pages are served from this one.
self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('vorne-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The cache first (a worker's ?nosimd is the same file), then the network,
// whose answer is kept for next time.
self.addEventListener('fetch', event => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const cached = await cache.match(request, { ignoreSearch: true });
    if (cached) return cached;
    const response = await fetch(request);
    if (response.ok && response.type === 'basic') await cache.put(request, response.clone());
    return response;
  })());
});
