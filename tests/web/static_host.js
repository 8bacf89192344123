// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// A plain static web host for the app checks (app_checks.js) and the
// offline figures (bench/web_app_bench.js): folders served under URL
// prefixes, the file types the usual servers send, Last-Modified and
// If-Modified-Since as Python's http.server has them, nothing else. Unlike
// a server in another process it can stop (the player goes offline) and
// start again on the same port with other folders (a later build deployed),
// send .wasm with another type, leave files out, and it logs each request.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};

class StaticHost {
  // mounts: { '/games/qelvaro/': folder, ... }; options.wasmType the type
  // .wasm files are sent with; options.missing names answered with 404.
  constructor(mounts, options = {}) {
    this.mounts = mounts;
    this.wasmType = options.wasmType || TYPES['.wasm'];
    this.missing = new Set(options.missing || []);
    this.log = [];  // { path, status, bytes, gzip } of every request
    this.port = 0;
    this.server = null;
    this.sockets = new Set();
  }

  // Listens on 127.0.0.1, on the port of the last start (or one the system
  // picks the first time); resolves to the port.
  start() {
    this.server = http.createServer((req, res) => this.answer(req, res));
    this.server.on('connection', (socket) => {
      this.sockets.add(socket);
      socket.on('close', () => this.sockets.delete(socket));
    });
    return new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(this.port, '127.0.0.1', () => {
        this.port = this.server.address().port;
        resolve(this.port);
      });
    });
  }

  // Stops listening and drops every open connection: from then on the
  // browser's requests are refused, as with a machine offline.
  stop() {
    if (!this.server) return Promise.resolve();
    const server = this.server;
    this.server = null;
    for (const socket of this.sockets) socket.destroy();
    return new Promise((resolve) => server.close(() => resolve()));
  }

  url(p = '') { return `http://127.0.0.1:${this.port}/${p}`; }

  resolve(urlPath) {
    for (const [prefix, folder] of Object.entries(this.mounts)) {
      if (!urlPath.startsWith(prefix)) continue;
      let rest = urlPath.slice(prefix.length);
      if (rest === '' || rest.endsWith('/')) rest += 'index.html';
      const file = path.join(folder, rest);
      if (!file.startsWith(path.resolve(folder) + path.sep)) return null;
      return file;
    }
    return null;
  }

  answer(req, res) {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://host').pathname);
    const file = this.resolve(urlPath);
    const entry = { path: urlPath, status: 404, bytes: 0, gzip: 0 };
    this.log.push(entry);
    let stat = null;
    if (file && !this.missing.has(path.basename(file))) {
      try { stat = fs.statSync(file); } catch (e) { stat = null; }
    }
    if (!stat || !stat.isFile() || req.method !== 'GET') {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
    const since = Date.parse(req.headers['if-modified-since'] || '');
    if (!Number.isNaN(since) && modified.getTime() <= since) {
      entry.status = 304;
      res.writeHead(304, { 'Last-Modified': modified.toUTCString() });
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    const ext = path.extname(file);
    entry.status = 200;
    entry.bytes = body.length;
    entry.gzip = zlib.gzipSync(body, { level: 9 }).length;
    res.writeHead(200, {
      'Content-Type': ext === '.wasm' ? this.wasmType : (TYPES[ext] || 'application/octet-stream'),
      'Content-Length': body.length,
      'Last-Modified': modified.toUTCString(),
    });
    res.end(body);
  }
}

module.exports = { StaticHost };
