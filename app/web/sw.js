// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The site's service worker: the game plays offline after one visit.
// app/web/site.cmake writes it into the site with FILES, every file the page
// can need with its SHA-256, and BUILD, a digest of that list; the page
// registers it once the game has shown its first frame.
//
// What it promises:
// - Installing stores this build's files in a cache of its own, each checked
//   against its SHA-256 (a file the server holds from another build fails
//   the install, which the browser tries again at a later visit).
// - A page is served whole from one build: a page served from this cache
//   gets its files from it; a page whose cache lost a file and could not
//   refill it is served from the network, and so are its files.
// - A new build's worker waits until no page of the old one is open (the
//   browser's own rule, kept: no skipWaiting), then deletes the old caches.
'use strict';

const FILES = @QELVARO_FILES@;
const BUILD = '@QELVARO_BUILD@';
const BASE = new URL('./', self.location).href;
// Named by the site's folder too: two copies of the game on one host (one
// origin) keep their caches apart.
const PREFIX = `qelvaro ${new URL(BASE).pathname} `;
const CACHE = PREFIX + BUILD;

// Whether each page (client id) is served from the cache: set when its
// navigation is answered; a page this worker has not seen (it was stopped
// and started again since) is taken as served from the cache.
const servedFromCache = new Map();

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// This build's NAME from the network: first as the browser's HTTP cache
// has it after asking the server (the page's own download, on a first
// visit), then downloaded afresh. Rejects when neither is this build's.
async function fetchVerified(name) {
  for (const cache of ['no-cache', 'reload']) {
    const response = await fetch(BASE + name, { cache, credentials: 'same-origin' });
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const body = await response.arrayBuffer();
    if (await sha256(body) === FILES[name]) {
      return new Response(body, { status: 200, statusText: 'OK', headers: response.headers });
    }
  }
  throw new Error(`${name} on the server is not from build ${BUILD}`);
}

// Puts every file the cache is missing into it; rejects when one cannot be
// had (offline, or the server holds another build).
async function fill() {
  const cache = await caches.open(CACHE);
  const held = new Set((await cache.keys()).map((r) => r.url));
  await Promise.all(Object.keys(FILES).filter((name) => !held.has(BASE + name)).map(async (name) => {
    await cache.put(BASE + name, await fetchVerified(name));
  }));
}

self.addEventListener('install', (event) => { event.waitUntil(fill()); });

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n)))));
});

async function navigate(event) {
  let whole = true;
  try {
    await fill();
  } catch (e) {
    whole = false;
  }
  if (event.resultingClientId) servedFromCache.set(event.resultingClientId, whole);
  if (whole) {
    const page = await (await caches.open(CACHE)).match(BASE + 'index.html');
    if (page) return page;
  }
  return fetch(event.request);
}

async function file(event, name) {
  if (servedFromCache.get(event.clientId) === false) return fetch(event.request);
  const cache = await caches.open(CACHE);
  const held = await cache.match(BASE + name);
  if (held) return held;
  // Lost since the page was served: this build's copy, or none (the page
  // reports the file it could not load rather than run with another build's).
  try {
    const response = await fetchVerified(name);
    await cache.put(BASE + name, response.clone());
    return response;
  } catch (e) {
    return Response.error();
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(BASE)) return;
  const name = new URL(request.url).pathname.slice(new URL(BASE).pathname.length);
  if (request.mode === 'navigate') {
    if (name === '' || name === 'index.html') event.respondWith(navigate(event));
  } else if (Object.prototype.hasOwnProperty.call(FILES, name) && name !== 'index.html') {
    event.respondWith(file(event, name));
  }
});
