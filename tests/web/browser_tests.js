// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The browser tests: the player's site and the lockstep module in headless
// Chromium, driven over the DevTools protocol (cdp.js), held to the native
// build's reference frames and to the replay fixtures.
//
//   node tests/web/browser_tests.js --site build/web/site \
//        --lockstep build/web-test/lockstep --reference DIR [--out DIR]
//
// The checks of phones, tablets, gamepads and the module without SIMD are in
// touch_checks.js, those of the installed app and offline play in
// app_checks.js, run from here.
//
// DIR is what tests/web/reference_frames writes (frames and manifest.json);
// every position and colour used here comes from that manifest. Each check
// prints "PASS <name>" or "FAIL <name>: <why>", the last line
// "<n> passed, <n> failed"; the exit status is 1 when any failed. A frame
// that differs leaves <name>_actual.png and <name>_expected.png in --out
// (default: the current folder). Run by scripts/test.sh.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { Browser, sleep } = require('./cdp');
const { touchChecks } = require('./touch_checks');
const { appChecks } = require('./app_checks');

const FIXTURES = ['level1_won.txt', 'level3_crash.txt', 'three_levels.txt'];

function parseArgs(argv) {
  const args = { out: process.cwd() };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!['site', 'lockstep', 'reference', 'out'].includes(key) || argv[i + 1] === undefined) {
      throw new Error(`unknown or incomplete argument ${argv[i]}`);
    }
    args[key] = path.resolve(argv[i + 1]);
  }
  for (const key of ['site', 'lockstep', 'reference']) if (!args[key]) throw new Error(`--${key} is needed`);
  return args;
}

// ------------------------------------------------------------ results ----

let passed = 0;
let failed = 0;
function pass(name) { passed++; console.log(`PASS ${name}`); }
function fail(name, why) { failed++; console.log(`FAIL ${name}: ${String(why).replace(/\n/g, ' ')}`); }
let counted = false;
function printCount() {
  if (counted) return;
  counted = true;
  console.log(`${passed} passed, ${failed} failed`);
}
// An error thrown in an event handler (the browser's pipe, the server's
// process) or a promise nobody waits for would otherwise end Node with its
// own message and no count: it fails the run the same way a check does.
process.on('uncaughtException', (e) => {
  fail('browser tests: uncaught error', e && e.stack ? e.stack : e);
  printCount();
  process.exit(1);
});
process.on('unhandledRejection', (e) => {
  fail('browser tests: a promise nobody waited for', e && e.stack ? e.stack : e);
  process.exitCode = 1;
});

// Runs one check: body returns nothing (pass) or throws (fail with its message).
async function check(name, body) {
  try {
    await body();
    pass(name);
  } catch (e) {
    fail(name, e.message);
  }
}

// ---------------------------------------------------------------- PNG ----

function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  }
  return (~c) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(4);
  head.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([head, body, crc]);
}

// RGBA bytes (canvas order) as an RGBA PNG file.
function writePng(file, rgba, width, height) {
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (width * 4 + 1)] = 0;
    Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]));
}

// ------------------------------------------------------------- server ----

// Serves a temporary folder linking the site, the lockstep module, the
// fixtures and the reference frames, on a port the system picks.
async function startServer(args) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'qelvaro-web-'));
  fs.symlinkSync(args.site, path.join(root, 'site'));
  fs.symlinkSync(args.lockstep, path.join(root, 'lockstep'));
  fs.symlinkSync(path.join(__dirname, '..', 'fixtures'), path.join(root, 'fixtures'));
  fs.symlinkSync(args.reference, path.join(root, 'reference'));
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', root],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const server = { child, root, log: '', port: 0 };
  child.stderr.on('data', (d) => { server.log += d.toString('utf8'); });
  server.port = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the web server did not start')), 10000);
    child.on('exit', (code) => reject(new Error(`the web server exited (${code}): ${server.log}`)));
    child.stdout.on('data', (d) => {
      out += d.toString('utf8');
      const m = /port (\d+)/.exec(out);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
  });
  return server;
}

function stopServer(server) {
  if (!server) return;
  try { process.kill(server.child.pid, 'SIGTERM'); } catch (e) { /* already gone */ }
  fs.rmSync(server.root, { recursive: true, force: true });
}

// ------------------------------------------------------- page helpers ----

// Evaluated in each page: reads canvases back and compares them with the
// reference frames, fetched once.
const PAGE_HELPERS = `window.__q = {
  refs: {},
  async ref(file) {
    if (!this.refs[file]) {
      const r = await fetch('/reference/' + file);
      if (!r.ok) throw new Error('fetch ' + file + ': ' + r.status);
      this.refs[file] = new Uint8Array(await r.arrayBuffer());
    }
    return this.refs[file];
  },
  pixels(sel, rect) {
    const c = document.querySelector(sel);
    const r = rect || { x: 0, y: 0, w: c.width, h: c.height };
    return c.getContext('2d').getImageData(r.x, r.y, r.w, r.h).data;
  },
  async diff(sel, file) {
    const want = await this.ref(file), got = this.pixels(sel);
    if (want.length !== got.length) return -1;
    let n = 0;
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2] || got[i + 3] !== want[i + 3]) n++;
    }
    return n;
  },
  base64(sel) {
    const d = this.pixels(sel);
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  },
  // A digest of the rectangle's pixels.
  box(sel, rect) {
    const d = this.pixels(sel, rect);
    let h = 2166136261;
    for (let i = 0; i < d.length; i++) h = Math.imul(h ^ d[i], 16777619);
    return (h >>> 0).toString(16);
  },
  // How many pixels of the rectangle (the whole canvas when null) have one
  // of the colours.
  count(sel, rect, colours) {
    const d = this.pixels(sel, rect);
    let n = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (colours.some((c) => d[i] === c[0] && d[i + 1] === c[1] && d[i + 2] === c[2])) n++;
    }
    return n;
  }
};`;

class Session {
  constructor(browser, server, args, manifest) {
    this.browser = browser;
    this.server = server;
    this.args = args;
    this.manifest = manifest;
    this.errors = [];  // [page url, message] of every page closed so far
    this.page = null;
  }

  url(p) { return `http://127.0.0.1:${this.server.port}/${p}`; }

  // A fresh tab (the one before it closed) with the page loaded and the
  // helpers in it.
  async open(p, width = this.manifest.width, height = this.manifest.height, device = {}) {
    await this.closePage();
    this.page = await this.browser.newPage(width, height, device);
    this.pageUrl = p;
    await this.page.goto(this.url(p));
    await this.page.evaluate(PAGE_HELPERS);
    return this.page;
  }

  async closePage() {
    if (!this.page) return;
    for (const e of this.page.errors) this.errors.push(`${this.pageUrl}: ${e}`);
    await this.browser.send('Target.closeTarget', { targetId: this.page.targetId }).catch(() => {});
    this.page = null;
  }

  // The player's page with its first frame on the canvas.
  async openGame(width, height, device = {}, query = '') {
    const page = await this.open(`site/index.html${query}`, width, height, device);
    await page.waitFor("document.getElementById('status').hidden", 20000);
    return page;
  }

  // Mouse steps of the manifest, positions scaled by `scale` (the page's CSS
  // pixels per frame pixel). A press is held 50 ms: a press and its release
  // inside one 10 ms menu pass would lose the click.
  async steps(steps, scale = 1) {
    for (const s of steps) {
      const x = s.x * scale, y = s.y * scale;
      if (s.type === 'move') await this.page.mouse('mouseMoved', x, y);
      else if (s.type === 'press') { await this.page.mouse('mousePressed', x, y); await sleep(50); }
      else await this.page.mouse('mouseReleased', x, y);
    }
  }

  // Waits until the canvas equals the reference frame; on a timeout writes
  // the two pictures and fails with the count of differing pixels.
  async expectFrame(name, sel, file, ms = 5000) {
    try {
      await this.page.waitFor(`__q.diff(${JSON.stringify(sel)}, ${JSON.stringify(file)}).then((n) => n === 0)`, ms);
    } catch (e) {
      const n = await this.page.evaluate(`__q.diff(${JSON.stringify(sel)}, ${JSON.stringify(file)})`);
      const { width, height } = this.manifest;
      const actual = Buffer.from(await this.page.evaluate(`__q.base64(${JSON.stringify(sel)})`), 'base64');
      const expected = fs.readFileSync(path.join(this.args.reference, file));
      const base = path.join(this.args.out, name);
      writePng(`${base}_actual.png`, actual, width, height);
      writePng(`${base}_expected.png`, expected, width, height);
      throw new Error(`${n < 0 ? 'the canvas has another size' : `${n} pixels differ`} from the native frame ` +
        `(${base}_actual.png, ${base}_expected.png)`);
    }
  }

  box(rect) { return this.page.evaluate(`__q.box('#canvas', ${JSON.stringify(rect)})`); }
  count(rect, colours) {
    return this.page.evaluate(`__q.count('#canvas', ${JSON.stringify(rect)}, ${JSON.stringify(colours)})`);
  }
}

function centre(b) { return { x: b.x + Math.floor(b.w / 2), y: b.y + Math.floor(b.h / 2) }; }

function click(b) {
  const c = centre(b);
  return [{ type: 'move', ...c }, { type: 'press', ...c }, { type: 'release', ...c }];
}

// The recorded expectation `head` (digest, final) of a fixture file.
function recorded(file, head) {
  const text = fs.readFileSync(path.join(__dirname, '..', 'fixtures', file), 'utf8');
  const line = text.split('\n').find((l) => l.startsWith(`${head} `));
  if (!line) throw new Error(`${file} has no ${head} line`);
  return head === 'final' ? line.trim() : line.slice(head.length + 1).trim();
}

// ------------------------------------------------------------- checks ----

async function screenChecks(s) {
  for (const screen of s.manifest.screens.filter((x) => x.input)) {
    await check(`screen ${screen.name}`, async () => {
      await s.openGame(s.manifest.width, s.manifest.height);
      await s.steps(screen.input);
      await s.expectFrame(screen.name, '#canvas', screen.file);
    });
  }
}

async function lockstepChecks(s) {
  const page = await s.open('lockstep/lockstep.html');
  let ready = true;
  await check('lockstep module loads', async () => {
    try {
      await page.waitFor('window.lockstepReady === true', 20000);
    } catch (e) {
      ready = false;
      throw e;
    }
  });
  if (!ready) return;
  for (const screen of s.manifest.screens.filter((x) => x.fixture)) {
    await check(`screen ${screen.name} (${screen.fixture} frame ${screen.frame})`, async () => {
      const r = await page.evaluate(`lockstep.replay(${JSON.stringify(screen.fixture)}, ${screen.frame})`);
      if (r.error) throw new Error(r.error);
      if (!r.kept || !(await page.evaluate('lockstep.showFrame()'))) throw new Error(`the replay ended before frame ${screen.frame}`);
      await s.expectFrame(screen.name, '#frame', screen.file, 0);
    });
  }
  for (const file of FIXTURES) {
    await check(`lockstep ${file.replace(/\.txt$/, '')}`, async () => {
      const r = await page.evaluate(`lockstep.replay(${JSON.stringify(file)}, -1)`);
      if (r.error) throw new Error(r.error);
      const digest = recorded(file, 'digest');
      const final = recorded(file, 'final');
      if (r.digest !== digest) throw new Error(`digest ${r.digest} after ${r.frames} frames, the fixture's is ${digest}`);
      if (r.final !== final) throw new Error(`"${r.final}", the fixture's is "${final}"`);
    });
  }
}

async function inputChecks(s) {
  const { buttons, colours, readout, waveBar, width, height } = s.manifest;
  const page = await s.openGame(width, height);
  // Each check builds on the one before; after a failure the rest are
  // reported as not reached.
  let stage = 'ok';
  const step = async (name, body) => {
    if (stage !== 'ok') { fail(name, `not reached (${stage})`); return; }
    await check(name, async () => {
      try { await body(); } catch (e) { stage = `"${name}" failed`; throw e; }
    });
  };
  const pressKey = async (key) => { await page.key('keyDown', key); await page.key('keyUp', key); };

  await step('input: a click on 开始游戏 starts level 1', async () => {
    await s.steps(click(buttons.btnStart));
    // The play screen: the field's green over most of the frame.
    await page.waitFor(`__q.count('#canvas', null, [${JSON.stringify(colours.field)}]) > ${(width * height) / 4}`, 5000);
  });
  await step('input: the wave is ready at the start of the level', async () => {
    // A tick count starting near zero would show the wave still cooling
    // down from its never-made last use in a level started in the page's
    // first moments; the game's clock must have run for a long while
    // already (an hour at least), whenever the click came.
    const [ticks, sinceLoad] = await page.evaluate('[Module._qelvaro_tick_count(), performance.now()]');
    if (ticks - sinceLoad < 3600 * 1000) throw new Error(`the tick count is ${ticks}, ${Math.round(sinceLoad)} ms after loading`);
    const cooling = await s.count(waveBar, [colours.waveCooling]);
    const ready = await s.count(waveBar, [colours.waveReady]);
    if (cooling !== 0 || ready === 0) {
      throw new Error(`the wave bar shows ${cooling} cooling and ${ready} ready pixels`);
    }
  });
  await step('input: a held arrow moves the drone (the coordinate readout changes)', async () => {
    const before = await s.box(readout);
    await page.key('keyDown', 'ArrowLeft');
    await sleep(300);
    const after = await s.box(readout);
    await page.key('keyUp', 'ArrowLeft');
    if (after === before) throw new Error('the readout stayed the same while ArrowLeft was held for 300 ms');
  });
  await step('input: Space sends a search wave (its colour appears)', async () => {
    const before = await s.count(null, [colours.wave]);
    if (before !== 0) throw new Error(`${before} pixels have the wave's colour before Space`);
    await page.key('keyDown', 'Space');
    try {
      await page.waitFor(`__q.count('#canvas', null, [${JSON.stringify(colours.wave)}]) > 0`, 3000);
    } finally {
      await page.key('keyUp', 'Space');
    }
  });
  await step('input: losing focus with an arrow held stops the drone', async () => {
    // The search drone starts in the left fifth of the field: to the right
    // it has room to go on moving if the focus loss did not stop it.
    const start = await s.box(readout);
    await page.key('keyDown', 'ArrowRight');
    await page.waitFor(`__q.box('#canvas', ${JSON.stringify(readout)}) !== ${JSON.stringify(start)}`, 3000)
      .catch(() => { throw new Error('ArrowRight did not move the drone'); });
    await page.evaluate("document.getElementById('canvas').blur()");
    // The game takes the loss at its next frame; then the readout settles.
    let last = await s.box(readout);
    for (let settled = false, tries = 0; !settled; tries++) {
      if (tries === 20) {
        await page.key('keyUp', 'ArrowRight');
        throw new Error('the readout kept changing for 2 s after the canvas lost focus');
      }
      await sleep(100);
      const now = await s.box(readout);
      settled = now === last;
      last = now;
    }
    await sleep(400);
    const later = await s.box(readout);
    await page.key('keyUp', 'ArrowRight');
    if (later !== last) throw new Error('the readout still changed 400 ms after the canvas lost focus');
    // Focus back and the same key: the drone moves again, so it was the
    // focus loss, not a wall, that stopped it.
    await page.evaluate("document.getElementById('canvas').focus()");
    await page.key('keyDown', 'ArrowRight');
    try {
      await page.waitFor(`__q.box('#canvas', ${JSON.stringify(readout)}) !== ${JSON.stringify(later)}`, 3000)
        .catch(() => {
          throw new Error('with focus back, ArrowRight did not move the drone: it stands at the edge, so it went on ' +
            'moving after the focus loss until the edge stopped it');
        });
    } finally {
      await page.key('keyUp', 'ArrowRight');
    }
  });
  await step('input: Escape returns to the main menu', async () => {
    await pressKey('Escape');
    // Every main-menu button's body (or hover) colour over most of its box.
    const shown = Object.values(buttons).map((b) =>
      `__q.count('#canvas', ${JSON.stringify(b)}, ${JSON.stringify([colours.buttonBody, colours.buttonHover])}) > ${(b.w * b.h) / 2}`);
    await page.waitFor(shown.join(' && '), 5000);
  });
  await step('input: 退出游戏 ends the game (the page shows its notice)', async () => {
    await s.steps(click(buttons.btnExit));
    await page.waitFor("!document.getElementById('ended').hidden", 5000);
  });

  await check('input: a click on the page shown at 2x lands on 关卡选择', async () => {
    await s.openGame(2 * width, 2 * height);
    const size = await s.page.evaluate("getComputedStyle(document.getElementById('canvas')).width");
    if (size !== `${2 * width}px`) throw new Error(`the canvas is shown ${size} wide, not ${2 * width}px`);
    await s.steps(click(buttons.btnLevel), 2);
    await s.expectFrame('scaled_level_select', '#canvas', s.manifest.screens.find((x) => x.name === 'level_select').file);
  });
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const manifest = JSON.parse(fs.readFileSync(path.join(args.reference, 'manifest.json'), 'utf8'));
  let server = null;
  let browser = null;
  const stop = () => { stopServer(server); server = null; };
  process.on('exit', stop);
  process.on('SIGINT', () => { stop(); process.exit(130); });
  process.on('SIGTERM', () => { stop(); process.exit(143); });
  try {
    server = await startServer(args);
    browser = await Browser.launch();
    const s = new Session(browser, server, args, manifest);
    await screenChecks(s);
    await lockstepChecks(s);
    await inputChecks(s);
    await touchChecks(s, { check, fail });
    await appChecks(s, { check, fail });
    await s.closePage();
    const notFound = server.log.split('\n').filter((l) => / 404 /.test(l));
    await check('no errors in the browser console, no missing files', async () => {
      const all = s.errors.concat(notFound.map((l) => `server: ${l.trim()}`));
      if (all.length) throw new Error(all.slice(0, 5).join(' | ') + (all.length > 5 ? ` (and ${all.length - 5} more)` : ''));
    });
  } catch (e) {
    fail('browser tests', e.stack || e.message);
  } finally {
    if (browser) await browser.close();
    stop();
  }
  printCount();
  process.exitCode = failed ? 1 : 0;
}

main().catch((e) => {
  fail('browser tests', e && e.stack ? e.stack : e);
  printCount();
  process.exitCode = 1;
});
