// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The checks of the site as an installed app that plays offline, run from
// browser_tests.js with its session and check functions. Each host here is
// a StaticHost (static_host.js) of its own on a port of its own, so each is
// an origin of its own: its service worker and caches start empty and touch
// no other check's. The site is served from /games/qelvaro/ (and once from
// the root); offline is the host stopped; a later build is a copy of the
// site with its page, scripts and modules changed and its worker written
// again by app/web/site.cmake, served at the same address.
'use strict';
const crypto = require('crypto');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { sleep } = require('./cdp');
const { StaticHost } = require('./static_host');
const { framePoint, tap, PHONE, PORTRAIT, LANDSCAPE } = require('./touch_checks');

const SUB = 'games/qelvaro/';
const LATER_MARK = '<!-- a later build -->';
const LATER_SECTION = 'qelvaro-later';

// Run in each page before its own scripts: notes whether the WebAssembly
// module it compiles carries the later build's custom section.
const WATCH_MODULE = `(() => {
  const note = (r) => {
    const m = r.module || r;
    if (m instanceof WebAssembly.Module) window.__laterModule = WebAssembly.Module.customSections(m, '${LATER_SECTION}').length > 0;
    return r;
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const own = WebAssembly[name];
    WebAssembly[name] = function () { return own.apply(this, arguments).then(note); };
  }
})();`;

function sha256(bytes) { return crypto.createHash('sha256').update(bytes).digest('hex'); }

// The files sw.js lists, with their SHA-256, and its build name.
function workerList(site) {
  const text = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const files = JSON.parse(/const FILES = (\{[^}]*\});/.exec(text)[1]);
  const build = /const BUILD = '([^']+)';/.exec(text)[1];
  return { files, build };
}

// A wasm custom section named `name`, to append to a module.
function customSection(name) {
  const n = Buffer.from(name, 'utf8');
  const payload = Buffer.concat([Buffer.from([n.length]), n, Buffer.from('later')]);
  return Buffer.concat([Buffer.from([0, payload.length]), payload]);
}

// A later build of the site in a new folder: the page, both scripts and both
// modules changed (each change visible to the page), the worker written
// again with the next version.
function makeLaterBuild(site, root) {
  const later = fs.mkdtempSync(path.join(os.tmpdir(), 'qelvaro-later-'));
  for (const name of fs.readdirSync(site)) fs.copyFileSync(path.join(site, name), path.join(later, name));
  const page = path.join(later, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('</body>', `${LATER_MARK}\n</body>`));
  for (const js of ['qelvaro.js', 'qelvaro-plain.js']) fs.appendFileSync(path.join(later, js), '\nwindow.__laterScript = true;\n');
  for (const wasm of ['qelvaro.wasm', 'qelvaro-plain.wasm']) fs.appendFileSync(path.join(later, wasm), customSection(LATER_SECTION));
  execFileSync('cmake', [`-DSITE=${later}`, `-DSOURCE=${root}`, '-DVERSION=99.0.0', '-DICONS=OFF',
    '-P', path.join(root, 'app', 'web', 'site.cmake')], { stdio: ['ignore', 'ignore', 'inherit'] });
  return later;
}

class AppSession {
  constructor(s) {
    this.s = s;
    this.hosts = [];
    this.folders = [];
    this.page = null;
    this.quiet = false;   // errors of the page open now are expected
  }

  async host(mounts, options) {
    const host = new StaticHost(mounts, options);
    await host.start();
    this.hosts.push(host);
    return host;
  }

  // A new tab at url (the one before closed: each is one visit).
  async visit(url, init = '', query = '', size = [this.s.manifest.width, this.s.manifest.height], device = {}) {
    await this.close();
    this.page = await this.s.browser.newPage(size[0], size[1], device);
    this.pageUrl = url;
    await this.page.send('Page.addScriptToEvaluateOnNewDocument', { source: WATCH_MODULE + init });
    // A page the browser could not load shows its error page, whose load
    // may not be reported: that visit goes on after 10 s.
    await Promise.race([this.page.goto(url + query), sleep(10000)]);
    return this.page;
  }

  async reload() {
    const loaded = new Promise((resolve) => {
      const off = this.s.browser.on('Page.loadEventFired', this.page.sessionId, () => { off(); resolve(); });
    });
    await this.page.send('Page.reload', { ignoreCache: false });
    await loaded;
  }

  async close() {
    if (!this.page) return;
    if (!this.quiet) for (const e of this.page.errors) this.s.errors.push(`${this.pageUrl}: ${e}`);
    this.quiet = false;
    await this.s.browser.send('Target.closeTarget', { targetId: this.page.targetId }).catch(() => {});
    this.page = null;
  }

  // Waits for the game's first frame, then for the canvas to equal the
  // native main menu, compared here: the reference frames are not served
  // by these hosts, and may not be fetched while offline.
  async expectMenu() {
    await this.page.waitFor("document.getElementById('status') && document.getElementById('status').hidden", 20000);
    const screen = this.s.manifest.screens.find((x) => x.name === 'menu_idle');
    const want = fs.readFileSync(path.join(this.s.args.reference, screen.file));
    let differ = -1;
    for (let tries = 0; tries < 50; tries++) {
      const got = Buffer.from(await this.page.evaluate(`(() => {
        const c = document.getElementById('canvas'), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let s = '';
        for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
        return btoa(s);
      })()`), 'base64');
      if (got.length === want.length) {
        differ = 0;
        for (let i = 0; i < got.length; i += 4) {
          if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2] || got[i + 3] !== want[i + 3]) differ++;
        }
        if (differ === 0) return;
      }
      await sleep(100);
    }
    throw new Error(`${differ < 0 ? 'the canvas has another size' : `${differ} pixels differ`} from the native main menu`);
  }

  // A click on 开始游戏 (a tap, with touch) shows the field of level 1.
  async expectStart(touch = false) {
    const { buttons, colours, width, height } = this.s.manifest;
    const b = buttons.btnStart;
    const p = await framePoint(this.page, b.x + Math.floor(b.w / 2), b.y + Math.floor(b.h / 2));
    if (touch) {
      await tap(this.page, p);
    } else {
      await this.page.mouse('mouseMoved', p.x, p.y);
      await this.page.mouse('mousePressed', p.x, p.y);
      await sleep(50);
      await this.page.mouse('mouseReleased', p.x, p.y);
    }
    const field = JSON.stringify(colours.field);
    await this.page.waitFor(`(() => {
      const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, ${width}, ${height}).data;
      const c = ${field};
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] === c[0] && d[i + 1] === c[1] && d[i + 2] === c[2]) n++;
      return n > ${(width * height) / 4};
    })()`, 5000).catch(() => { throw new Error('a click on 开始游戏 did not show level 1'); });
  }

  // Which build the page runs: its page, its script and its module each
  // from the later build (true) or not.
  async builds() {
    return this.page.evaluate(`[document.documentElement.outerHTML.includes(${JSON.stringify(LATER_MARK)}),
      window.__laterScript === true, window.__laterModule]`);
  }

  async finish() {
    await this.close();
    for (const host of this.hosts) {
      const unexpected = host.log.filter((r) => r.status === 404 && !host.missing.has(path.basename(r.path)));
      for (const r of unexpected) this.s.errors.push(`host :${host.port}: 404 ${r.path}`);
      await host.stop();
    }
    for (const folder of this.folders) fs.rmSync(folder, { recursive: true, force: true });
  }
}

// What an in-page expression sees of the origin's caches: each cache's name
// and its entries' paths with their SHA-256.
const CACHES = `(async () => {
  const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, '0')).join('');
  const out = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    out[name] = {};
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      out[name][new URL(request.url).pathname] = hex(await crypto.subtle.digest('SHA-256', body));
    }
  }
  return out;
})()`;

async function appChecks(s, results) {
  const { check, fail } = results;
  const root = path.resolve(__dirname, '..', '..');
  const a = new AppSession(s);
  try {
    await installChecks(a, root, check, fail);
    await withoutWorkerChecks(a, check);
  } finally {
    await a.finish();
  }
}

async function installChecks(a, root, check, fail) {
  const site = a.s.args.site;
  const mounts = { [`/${SUB}`]: site, '/': fs.mkdtempSync(path.join(os.tmpdir(), 'qelvaro-blank-')) };
  a.folders.push(mounts['/']);
  // A page of the same origin outside the game's folder: it reads the caches
  // with no page of the game open.
  fs.writeFileSync(path.join(mounts['/'], 'blank.html'), '<!DOCTYPE html><link rel="icon" href="data:,"><title>blank</title>');
  const host = await a.host(mounts);
  const game = host.url(`${SUB}index.html`);
  const { files, build } = workerList(site);

  // Each check builds on the one before; after a failure the rest are
  // reported as not reached.
  let stage = 'ok';
  const step = async (name, body) => {
    if (stage !== 'ok') { fail(name, `not reached (${stage})`); return; }
    await check(name, async () => {
      try { await body(); } catch (e) { stage = `"${name}" failed`; throw e; }
    });
  };

  await step('app: the first visit from a sub-folder plays, and the worker installs', async () => {
    await a.visit(game);
    await a.expectMenu();
    await a.page.waitFor('navigator.serviceWorker.ready.then((r) => !!r.active)', 30000);
  });
  await step('app: after a reload a service worker controls the page, and the page comes from its cache', async () => {
    const before = host.log.length;
    await a.reload();
    await a.expectMenu();
    if (!(await a.page.evaluate('!!navigator.serviceWorker.controller'))) throw new Error('no worker controls the page');
    const fetched = host.log.slice(before).map((r) => r.path).filter((p) => !p.endsWith('/sw.js'));
    if (fetched.length) throw new Error(`the reload fetched ${fetched.join(', ')} from the host`);
  });
  await step('app: the manifest parses without errors and the browser finds the page installable', async () => {
    const m = await a.page.send('Page.getAppManifest');
    if (m.url !== host.url(`${SUB}manifest.webmanifest`)) throw new Error(`the manifest is ${m.url}`);
    if (m.errors.length) throw new Error(m.errors.map((e) => e.message).join('; '));
    const scope = m.parsed && m.parsed.scope;
    if (scope !== host.url(SUB)) throw new Error(`its scope is ${scope}, not the game's folder`);
    const { installabilityErrors } = await a.page.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) throw new Error(installabilityErrors.map((e) => e.errorId).join(', '));
  });
  await step('app: the icons load at their stated sizes (192, 512 and a maskable one)', async () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
    const icons = manifest.icons.concat([{ src: 'icon-192.png', sizes: '192x192', purpose: 'apple-touch-icon' }]);
    const touch = await a.page.evaluate("document.querySelector('link[rel=apple-touch-icon]').getAttribute('href')");
    if (touch !== 'icon-192.png') throw new Error(`the apple-touch-icon is ${touch}`);
    for (const icon of icons) {
      const size = await a.page.evaluate(`new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve(img.naturalWidth + 'x' + img.naturalHeight);
        img.onerror = () => resolve('not loaded');
        img.src = ${JSON.stringify(icon.src)};
      })`);
      if (size !== icon.sizes) throw new Error(`${icon.src} is ${size}, the manifest says ${icon.sizes}`);
    }
    const sizes = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`);
    for (const want of ['192x192 any', '512x512 any', '512x512 maskable']) {
      if (!sizes.includes(want)) throw new Error(`no icon ${want} among ${sizes.join(', ')}`);
    }
  });
  await step('app: offline (the host stopped), a reload shows the main menu as natively and 开始游戏 starts level 1', async () => {
    await host.stop();
    await a.reload();
    await a.expectMenu();
    await a.expectStart();
  });

  // The page does not ask how it is shown (browser tab or installed app);
  // what changes for it once installed is that the worker serves it.
  await step('app: offline on a phone (390 x 844 and 844 x 390, touch), served by the worker: the frame fits and a tap on 开始游戏 starts level 1', async () => {
    for (const size of [PORTRAIT, LANDSCAPE]) {
      await a.visit(game, '', '', size, PHONE);
      await a.page.waitFor("document.getElementById('status') && document.getElementById('status').hidden", 20000);
      const r = await a.page.evaluate(`(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight, !!navigator.serviceWorker.controller];
      })()`);
      if (!r[6]) throw new Error(`${size.join(' x ')}: no worker controls the page`);
      if (r[0] < 0 || r[1] < 0 || r[2] > r[4] + 0.01 || r[3] > r[5] + 0.01) {
        throw new Error(`${size.join(' x ')}: the frame spans ${r.slice(0, 4).map(Math.round).join(', ')}, outside the screen`);
      }
      await a.expectStart(true);
    }
  });

  const later = makeLaterBuild(site, root);
  a.folders.push(later);
  const next = workerList(later);
  await step('app: a later build at the same address replaces the cached one whole, by the second visit', async () => {
    host.mounts[`/${SUB}`] = later;
    await host.start();
    const seen = [];
    for (let visit = 1; visit <= 2; visit++) {
      await a.visit(game);
      await a.expectMenu();
      const b = await a.builds();
      seen.push(b.map((x) => (x ? 'later' : 'first')).join('/'));
      if (b[0] !== b[1] || b[1] !== b[2]) throw new Error(`visit ${visit} ran the page/script/module of builds ${seen[visit - 1]}`);
      if (b[0]) break;
      // The visit over: the later build's worker, installed meanwhile, takes
      // over and deletes the first build's cache.
      await a.visit(host.url('blank.html'));
      await a.page.waitFor(`caches.keys().then((k) => k.length === 1 && k[0].endsWith(' ${next.build}'))`, 30000)
        .catch(async () => { throw new Error(`the caches are ${JSON.stringify(await a.page.evaluate('caches.keys()'))}`); });
    }
    if (!seen[seen.length - 1].startsWith('later')) throw new Error(`the visits ran ${seen.join(', ')}`);
    await a.visit(host.url('blank.html'));
    const held = await a.page.evaluate(CACHES);
    const names = Object.keys(held);
    if (names.length !== 1 || !names[0].endsWith(` ${next.build}`)) throw new Error(`the caches are ${names.join(', ')}`);
    const want = Object.entries(next.files).map(([n, h]) => `/${SUB}${n} ${h}`).sort();
    const got = Object.entries(held[names[0]]).map(([p, h]) => `${p} ${h}`).sort();
    if (JSON.stringify(got) !== JSON.stringify(want)) {
      const odd = got.filter((x) => !want.includes(x)).concat(want.filter((x) => !got.includes(x)));
      throw new Error(`the cache differs from the later build in ${odd.join(', ')}`);
    }
    if (next.build === build || Object.keys(files).some((n) => !(n in next.files))) throw new Error('the later build lists other files');
  });
  await step('app: a file lost from the cache: offline the page is not served half; online it is refilled', async () => {
    const cacheName = `qelvaro /${SUB} ${next.build}`;
    await a.page.evaluate(`caches.open(${JSON.stringify(cacheName)}).then((c) => c.delete(${JSON.stringify(host.url(`${SUB}qelvaro.js`))}))`);
    await host.stop();
    await a.visit(game);
    a.quiet = true;   // the browser's error page, and its errors, are what this visit expects
    const shown = await a.page.evaluate("!!document.getElementById('canvas')");
    if (shown) throw new Error('with qelvaro.js lost and the host offline, the page was served');
    await host.start();
    await a.visit(game);
    await a.expectMenu();
    const b = await a.builds();
    if (!b.every((x) => x === true)) throw new Error(`the page ran builds ${b.join('/')}`);
    const held = await a.page.evaluate(CACHES);
    if (held[cacheName][`/${SUB}qelvaro.js`] !== next.files['qelvaro.js']) throw new Error('qelvaro.js was not put back into the cache');
  });
}

// Pages with no worker, and a host that sends .wasm as the wrong type.
async function withoutWorkerChecks(a, check) {
  const site = a.s.args.site;
  const cases = [
    { name: 'a browser without service workers', init: 'delete Navigator.prototype.serviceWorker;', options: {} },
    { name: 'a worker that cannot register (sw.js missing on the host)', init: '', options: { missing: ['sw.js'] },
      quiet: /sw\.js|bad HTTP response code \(404\) was received when fetching the script/ },
    { name: 'a worker that cannot install (an icon missing on the host)', init: '', options: { missing: ['icon-512.png'] } },
  ];
  for (const c of cases) {
    await check(`app: ${c.name}: the page plays online`, async () => {
      const host = await a.host({ [`/${SUB}`]: site }, c.options);
      await a.visit(host.url(`${SUB}index.html`), c.init);
      await a.expectMenu();
      await a.expectStart();
      // Whatever the worker's fate, it ends with none at work: the page
      // stays the browser's to load from the network.
      await a.page.waitFor(`!navigator.serviceWorker || navigator.serviceWorker.getRegistrations()
        .then((all) => !all.some((r) => r.active || r.installing || r.waiting))`, 20000)
        .catch(() => { throw new Error('a worker was registered'); });
      await a.reload();
      await a.expectMenu();
      if (await a.page.evaluate('!!(navigator.serviceWorker && navigator.serviceWorker.controller)')) {
        throw new Error('a worker controls the page');
      }
      if (c.quiet) {
        a.page.errors = a.page.errors.filter((e) => !c.quiet.test(e));
      }
      await a.close();
      await host.stop();
    });
  }
  // From the root of its host, where the manifest's relative addresses
  // resolve to the root too.
  for (const query of ['', '?simd=0']) {
    await check(`app: a host sending .wasm as application/octet-stream, from its root${query ? ', module without SIMD' : ''}: the page plays, first and from the worker's cache`, async () => {
      const host = await a.host({ '/': site }, { wasmType: 'application/octet-stream' });
      await a.visit(host.url('index.html'), '', query);
      await a.expectMenu();
      await a.page.waitFor('navigator.serviceWorker.ready.then((r) => !!r.active)', 30000);
      await a.reload();
      await a.expectMenu();
      if (!(await a.page.evaluate('!!navigator.serviceWorker.controller'))) throw new Error('no worker controls the page');
      await a.expectStart();
      // Compiled from the one download, with nothing said in the console
      // (the module's own fallback says two errors and downloads it again).
      const module = query ? 'qelvaro-plain.wasm' : 'qelvaro.wasm';
      const downloads = host.log.filter((r) => r.path === `/${module}` && r.status === 200).length;
      if (downloads !== 1) throw new Error(`${module} was downloaded ${downloads} times`);
      if (a.page.errors.length) throw new Error(a.page.errors.join(' | '));
      await a.close();
      await host.stop();
    });
  }
}

module.exports = { appChecks, makeLaterBuild, workerList };
