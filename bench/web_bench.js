// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The browser figures of run_web_benches.sh, measured in headless Chromium
// through tests/web/cdp.js. Usage: node web_bench.js BASE_URL BATCHES
// BASE_URL serves build/web: site/ (the player's page) and bench-site/.
// Prints one `name value` line per figure.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { Browser, sleep } = require('../tests/web/cdp.js');

async function main() {
  const [base, batchesArg] = process.argv.slice(2);
  const batches = Number(batchesArg || 40);
  const browser = await Browser.launch();
  try {
    // Frame drawing time in the page. The engine first runs a module with
    // its baseline compiler and swaps in optimised code for functions that
    // ran a while, so both frames are drawn for a while before timing; then
    // five rounds alternate between them, and the median round is kept.
    const bench = await browser.newPage();
    await bench.goto(`${base}/bench-site/bench.html`);
    await bench.waitFor('window.benchReady === true', 20000);
    const frames = { web_level3_ms: 0, web_menu_ms: 1 };
    for (let warm = 0; warm < 3; ++warm) {
      for (const which of Object.values(frames)) await bench.evaluate(`Module._BenchFrameMs(${which}, 40)`);
    }
    const rounds = {};
    for (let round = 0; round < 5; ++round) {
      for (const [name, which] of Object.entries(frames)) {
        (rounds[name] = rounds[name] || []).push(await bench.evaluate(`Module._BenchFrameMs(${which}, ${batches})`));
      }
    }
    for (const [name, times] of Object.entries(rounds)) {
      times.sort((a, b) => a - b);
      console.log(`${name} ${times[2].toFixed(4)}`);
    }
    // The level-3 frame on a slower CPU: Chromium's throttling, 4x and 6x,
    // a stand-in for a mid-range phone; median of five rounds again.
    for (const rate of [4, 6]) {
      await bench.send('Emulation.setCPUThrottlingRate', { rate });
      const times = [];
      for (let round = 0; round < 5; ++round) {
        times.push(await bench.evaluate(`Module._BenchFrameMs(${frames.web_level3_ms}, ${Math.max(4, batches >> 2)})`));
      }
      times.sort((a, b) => a - b);
      console.log(`web_level3_throttled_${rate}x_ms ${times[2].toFixed(4)}`);
    }
    await bench.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await browser.send('Target.closeTarget', { targetId: bench.targetId });

    // Each module's page: what it fetches, gzip -9 (the SIMD one below).
    {
      const plain = await browser.newPage();
      const urls = [];
      await plain.send('Network.enable');
      await plain.send('Network.setCacheDisabled', { cacheDisabled: true });
      browser.on('Network.responseReceived', plain.sessionId, (p) => urls.push([p.requestId, p.response.url]));
      await plain.goto(`${base}/site/index.html?simd=0`);
      await plain.waitFor('window.qelvaroFirstFrameMs', 20000);
      await sleep(500);
      let gz = 0;
      for (const [id, url] of urls) {
        const { body, base64Encoded } = await plain.send('Network.getResponseBody', { requestId: id });
        const bytes = Buffer.from(body, base64Encoded ? 'base64' : 'utf8');
        gz += zlib.gzipSync(bytes, { level: 9 }).length;
        console.log(`plain_file ${url.slice(base.length)} ${bytes.length} ${zlib.gzipSync(bytes, { level: 9 }).length}`);
      }
      console.log(`web_plain_bytes_gzip ${gz}`);
      await browser.send('Target.closeTarget', { targetId: plain.targetId });
    }

    // Touch latency: frames the page shows from a touchstart on the d-pad's
    // right arrow to the first frame where the drone has moved, on a phone
    // in landscape, over 20 touches. A frame is one present (all of its
    // rectangles are put in one task).
    {
      const phone = await browser.newPage(844, 390, { mobile: true, touch: true, dateNow: 3000 });
      await phone.goto(`${base}/site/index.html`);
      await phone.waitFor('window.qelvaroFirstFrameMs', 20000);
      await phone.evaluate(`(() => {
        const shown = Module.onFrameShown;
        const c = document.getElementById('canvas');
        const drone = () => {
          const d = c.getContext('2d').getImageData(0, 0, 800, 600).data;
          let n = 0, s = 0;
          for (let i = 0; i < d.length; i += 4) if (d[i] === 255 && d[i + 1] === 200 && d[i + 2] === 40) { n++; s += i; }
          return n ? s / n : -1;
        };
        window.__lat = { frames: 0, inFrame: false, touchedAt: -1, from: 0, results: [] };
        Module.onFrameShown = function () {
          shown.apply(this, arguments);
          if (__lat.inFrame) return;
          __lat.inFrame = true;
          queueMicrotask(() => {
            __lat.inFrame = false;
            __lat.frames++;
            if (__lat.touchedAt >= 0 && drone() !== __lat.from) {
              __lat.results.push(__lat.frames - __lat.touchedAt);
              __lat.touchedAt = -1;
            }
          });
        };
        window.addEventListener('touchstart', () => { __lat.from = drone(); __lat.touchedAt = __lat.frames; }, true);
      })()`);
      const r = await phone.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()");
      await phone.touch('touchStart', [{ id: 1, x: r[0] + r[2] / 2, y: r[1] + (225 * r[3]) / 600 }]);
      await sleep(40);
      await phone.touch('touchEnd');
      await phone.waitFor("getComputedStyle(document.getElementById('pad')).display !== 'none'", 5000);
      await sleep(500);
      await phone.evaluate('__lat.results = []');
      const keys = ['right', 'left'];
      for (let i = 0; i < 20; i++) {
        const b = await phone.evaluate(`(() => { const r = document.querySelector('[data-control=${keys[i % 2]}]').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
        await phone.touch('touchStart', [{ id: 1, x: b[0], y: b[1] }]);
        await sleep(120);
        await phone.touch('touchEnd');
        await sleep(150);
      }
      const results = await phone.evaluate('__lat.results');
      results.sort((a, b) => a - b);
      console.log(`touch_frames_samples ${results.length}`);
      console.log(`touch_frames_median ${results[results.length >> 1]}`);
      console.log(`touch_frames_max ${results[results.length - 1]}`);
      await browser.send('Target.closeTarget', { targetId: phone.targetId });
    }

    // The player's page: what it loads, the first frame, then the idle menu.
    const page = await browser.newPage();
    const loaded = new Map();
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', { cacheDisabled: true });
    browser.on('Network.responseReceived', page.sessionId, (p) => loaded.set(p.requestId, p.response.url));
    const bodies = [];
    browser.on('Network.loadingFinished', page.sessionId, (p) => bodies.push(p.requestId));
    await page.goto(`${base}/site/index.html`);
    const firstFrame = await page.waitFor('window.qelvaroFirstFrameMs', 20000);
    console.log(`web_first_frame_ms ${firstFrame.toFixed(1)}`);
    await sleep(500);
    let raw = 0, gz = 0;
    for (const id of bodies) {
      const url = loaded.get(id);
      if (!url) continue;
      const { body, base64Encoded } = await page.send('Network.getResponseBody', { requestId: id });
      const bytes = Buffer.from(body, base64Encoded ? 'base64' : 'utf8');
      raw += bytes.length;
      gz += zlib.gzipSync(bytes, { level: 9 }).length;
      console.log(`file ${url.slice(base.length)} ${bytes.length} ${zlib.gzipSync(bytes, { level: 9 }).length}`);
    }
    console.log(`web_bytes ${raw}`);
    console.log(`web_bytes_gzip ${gz}`);

    // The resting screens: CPU time of the browser's processes over
    // IDLE_SECONDS (default 60) on the main menu, level selection, the guide,
    // the main menu again and play with the drone at rest, pointer still (on
    // the sky). Only the page's renderer runs the game (printed as
    // page_renderer); the others are listed, among them the renderer of
    // the headless browser's own user interface (renderer_ui), which has
    // work of its own in its first minute. Then the same for a page that
    // does nothing, and for one that only wakes up every 10 ms as the menu
    // loop did before it rested.
    const seconds = Number(process.env.IDLE_SECONDS || 60);
    const processes = async () => (await browser.send('SystemInfo.getProcessInfo')).processInfo;
    const status = (pid, field) => {
      try {
        return Number(new RegExp(`${field}:\\s*(\\d+)`).exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
      } catch (e) { return 0; }
    };
    const isUi = (pid) => {
      try { return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--top-chrome-webui'); } catch (e) { return false; }
    };
    // The process of target's renderer: the one whose resident memory grows
    // by the 64 MB the page is made to fill and keep (kept, so that freeing
    // it brings no collection into a later measurement).
    const rendererOf = async (target) => {
      if (target.rendererPid) return target.rendererPid;
      const renderers = (await processes()).filter((p) => p.type === 'renderer');
      const before = renderers.map((p) => status(p.id, 'VmRSS'));
      await target.evaluate('window.__rendererMark = new Uint8Array(64 << 20).fill(1), 0');
      const grown = renderers.filter((p, i) => status(p.id, 'VmRSS') - before[i] > 48 * 1024);
      target.rendererPid = grown.length === 1 ? grown[0].id : -1;
      return target.rendererPid;
    };
    const idleCpu = async (label, target) => {
      await sleep(2000);
      const before = await processes();
      const t0 = Date.now();
      await sleep(seconds * 1000);
      const after = await processes();
      const elapsed = (Date.now() - t0) / 1000;
      const own = await rendererOf(target);
      for (const p of after) {
        const b = before.find((q) => q.id === p.id);
        if (!b) continue;
        const kind = p.id === own ? 'page_renderer' : p.type === 'renderer' && isUi(p.id) ? 'renderer_ui' : p.type;
        console.log(`${label} ${kind}:${p.id} ${(100 * (p.cpuTime - b.cpuTime) / elapsed).toFixed(3)}`);
      }
    };
    // A frame position in the page's CSS pixels (the canvas may be scaled).
    const at = async (x, y) => {
      const [left, top, scale] = await page.evaluate(
        "(() => { const b = document.getElementById('canvas').getBoundingClientRect(); return [b.left, b.top, b.width / 800]; })()");
      return [left + x * scale, top + y * scale];
    };
    const clickAt = async (x, y) => {
      const [px, py] = await at(x, y);
      await page.mouse('mouseMoved', px, py);
      await page.mouse('mousePressed', px, py);
      await sleep(50);
      await page.mouse('mouseReleased', px, py);
      const [sx, sy] = await at(5, 5);
      await page.mouse('mouseMoved', sx, sy);
      await sleep(1000);
    };
    {
      const [sx, sy] = await at(5, 5);
      await page.mouse('mouseMoved', sx, sy);
    }
    await idleCpu('idle_cpu_percent', page);
    await clickAt(400, 305);
    await idleCpu('levels_cpu_percent', page);
    await clickAt(400, 475);
    await clickAt(400, 375);
    await idleCpu('guide_cpu_percent', page);
    await clickAt(400, 300);
    // The main menu again, well after loading.
    await idleCpu('menu_again_cpu_percent', page);
    await clickAt(400, 235);
    await idleCpu('play_rest_cpu_percent', page);
    await browser.send('Target.closeTarget', { targetId: page.targetId });

    // The victory screen: level 1 won in a page of its own with the held
    // keys of tests/fixtures/level1_won.txt, put in as the touch check of
    // tests/web/touch_checks.js puts them (Date.now at the fixture's seed
    // from the start, the page's clock moving only by what the game sleeps,
    // the keys of frame f put in while the game sleeps its f-th 16 ms
    // sleep, counted from the tap on 开始游戏). Then Date.now, the clock and
    // the timers are the page's own again, the keys let go, and the screen
    // is measured as the others. The victory screen sleeps 30 ms, so holds
    // after its frame are never put in.
    {
      const fixture = fs.readFileSync(path.join(__dirname, '..', 'tests', 'fixtures', 'level1_won.txt'), 'utf8');
      const seed = Number(/^seed (\d+)$/m.exec(fixture)[1]);
      const holds = fixture.split('\n').map((l) => /^(\d+) h (\d+)$/.exec(l)).filter(Boolean)
        .map((m) => ({ frame: Number(m[1]), mask: Number(m[2]) }));
      const won = await browser.newPage();
      await won.send('Page.addScriptToEvaluateOnNewDocument',
        { source: `window.__ownDateNow = Date.now; Date.now = () => ${seed * 1000};` });
      await won.goto(`${base}/site/index.html`);
      await won.waitFor('window.qelvaroFirstFrameMs', 20000);
      await won.evaluate(`(() => {
        const holds = ${JSON.stringify(holds)};
        const keys = [38, 40, 37, 39, 32];  // the mask's bits: up, down, left, right, wave
        const ownNow = performance.now, ownSet = window.setTimeout;
        let clock = Math.round(ownNow.call(performance)), held = 0, next = 0;
        const press = (mask) => {
          for (const [i, vk] of keys.entries()) if (held & (1 << i)) Module._qelvaro_touch_key(vk, 0);
          for (const [i, vk] of keys.entries()) if (mask & (1 << i)) Module._qelvaro_touch_key(vk, 1);
          held = mask;
        };
        window.__won = {
          sleeps: -1,
          start(x, y) { this.sleeps = 0; Module._qelvaro_touch_tap(x, y, 0); },
          finish() {
            press(0);
            performance.now = ownNow;
            window.setTimeout = ownSet;
            Date.now = __ownDateNow;
          },
        };
        performance.now = () => clock;
        window.setTimeout = function (f, ms) {
          if (ms === 16 && __won.sleeps >= 0) {
            const n = ++__won.sleeps;
            for (; next < holds.length && holds[next].frame <= n; ++next) {
              const mask = holds[next].mask;
              ownSet.call(window, () => press(mask), 0);
            }
          }
          return ownSet.call(this, function () { clock += ms || 0; return f.apply(this, arguments); }, ms);
        };
      })()`);
      const [left, top, scale] = await won.evaluate(
        "(() => { const b = document.getElementById('canvas').getBoundingClientRect(); return [b.left, b.top, b.width / 800]; })()");
      await won.mouse('mouseMoved', left + 5 * scale, top + 5 * scale);
      await sleep(500);
      await won.evaluate(`__won.start(${left + 400 * scale}, ${top + 235 * scale})`);
      // The victory screen's background, RGB(0, 30, 20), over most of the frame.
      await won.waitFor(`(() => {
        const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 800, 600).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] === 0 && d[i + 1] === 30 && d[i + 2] === 20) n++;
        return n > 200000;
      })()`, 60000);
      await won.evaluate('__won.finish()');
      await idleCpu('victory_cpu_percent', won);
      if (won.errors.length) console.log(`page_errors ${JSON.stringify(won.errors)}`);
      await browser.send('Target.closeTarget', { targetId: won.targetId });
    }
    const empty = await browser.newPage();
    await empty.goto('data:text/html,<p>nothing</p>');
    await idleCpu('empty_cpu_percent', empty);
    await browser.send('Target.closeTarget', { targetId: empty.targetId });
    const timer = await browser.newPage();
    await timer.goto('data:text/html,<script>(function tick() { setTimeout(tick, 10); })()</script>');
    await idleCpu('timer_cpu_percent', timer);
    if (page.errors.length) console.log(`page_errors ${JSON.stringify(page.errors)}`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error(`web_bench: ${e.message}`); process.exit(1); });
