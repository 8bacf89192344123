// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The installed app's figures (measurement 6 of bench/run_web_benches.sh):
//   node bench/web_app_bench.js SITE [RUNS]
// serves SITE from /games/qelvaro/ on a static host of its own
// (tests/web/static_host.js) and, in headless Chromium:
//   1. first visit: every response body the host sent until the service
//      worker's cache was full, raw and gzip -9, file by file and summed in
//      groups: the SIMD page, the manifest and its icons, sw.js, and the
//      module without SIMD (which only the worker fetches);
//   2. a return visit: the bytes the host sent (response bodies), and how
//      many requests it answered;
//   3. a return visit offline (the host stopped) with the CPU throttled 4x
//      (Emulation.setCPUThrottlingRate): navigation to the first menu frame
//      on the canvas, RUNS times (default 5), and the same unthrottled; and
//      for comparison first visits throttled 4x, each from a fresh host
//      (nothing cached, no worker).
// Prints "key value" lines; bench/README.md has the figures.
'use strict';
const path = require('path');
const { Browser, sleep } = require('../tests/web/cdp');
const { StaticHost } = require('../tests/web/static_host');

const SUB = 'games/qelvaro/';

// A visit: navigation to the first frame (ms), the page then kept open
// until stay() resolves.
async function firstFrame(browser, url, throttle, stay = async () => {}) {
  const page = await browser.newPage(800, 600);
  if (throttle) await page.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.goto(url);
  const ms = await page.waitFor('window.qelvaroFirstFrameMs', 30000);
  const controlled = await page.evaluate('!!navigator.serviceWorker.controller');
  await stay();
  await browser.send('Target.closeTarget', { targetId: page.targetId });
  return { ms, controlled, errors: page.errors };
}

function median(values) {
  const v = values.slice().sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

async function main() {
  const site = path.resolve(process.argv[2] || 'build/web/site');
  const runs = Number(process.argv[3] || 5);
  const host = new StaticHost({ [`/${SUB}`]: site });
  await host.start();
  const url = host.url(`${SUB}index.html`);
  const browser = await Browser.launch();
  const errors = [];
  try {
    // 1. The first visit, until the worker holds every file.
    const page = await browser.newPage(800, 600);
    await page.goto(url);
    await page.waitFor('window.qelvaroFirstFrameMs', 30000);
    await page.waitFor('navigator.serviceWorker.ready.then((r) => !!r.active)', 30000);
    errors.push(...page.errors);
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    // Each file's first download (a later 304 costs no body), in groups.
    const groups = {
      page: ['index.html', 'qelvaro.js', 'qelvaro.wasm', 'icon.png'],
      app: ['manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'],
      worker: ['sw.js'],
      plain: ['qelvaro-plain.js', 'qelvaro-plain.wasm'],
    };
    const sums = {};
    for (const r of host.log) {
      const name = r.path.slice(SUB.length + 1);
      console.log(`first_visit_file ${name} ${r.status} ${r.bytes} ${r.gzip}`);
      const group = Object.keys(groups).find((g) => groups[g].includes(name)) || 'other';
      sums[group] = sums[group] || { bytes: 0, gzip: 0 };
      sums[group].bytes += r.bytes;
      sums[group].gzip += r.gzip;
    }
    for (const [group, sum] of Object.entries(sums)) console.log(`first_visit_${group} ${sum.bytes} ${sum.gzip}`);

    // 2. A return visit, online.
    const before = host.log.length;
    // The browser checks sw.js for an update a moment after the navigation:
    // the page stays open until that request came (10 s at most).
    const back = await firstFrame(browser, url, 0, async () => {
      for (let i = 0; i < 100 && !host.log.slice(before).some((r) => r.path.endsWith('/sw.js')); i++) await sleep(100);
    });
    errors.push(...back.errors);
    const returned = host.log.slice(before);
    for (const r of returned) console.log(`return_visit_file ${r.path.slice(SUB.length + 1)} ${r.status} ${r.bytes} ${r.gzip}`);
    console.log(`return_visit_requests ${returned.length}`);
    console.log(`return_visit_bytes ${returned.reduce((n, r) => n + r.bytes, 0)}`);
    console.log(`return_visit_gzip ${returned.reduce((n, r) => n + r.gzip, 0)}`);
    console.log(`return_visit_controlled ${back.controlled}`);

    // For comparison: first visits (each from a host of its own, so with
    // nothing cached and no worker), throttled 4x.
    const fresh = [];
    for (let i = 0; i < runs; i++) {
      const other = new StaticHost({ [`/${SUB}`]: site });
      await other.start();
      const r = await firstFrame(browser, other.url(`${SUB}index.html`), 4);
      await other.stop();
      errors.push(...r.errors);
      fresh.push(r.ms);
    }
    console.log(`first_visit_first_frame_4x_ms ${Math.round(median(fresh))} (${fresh.map((t) => Math.round(t)).join(' ')})`);

    // 3. Offline, throttled 4x and not.
    await host.stop();
    for (const rate of [4, 0]) {
      const times = [];
      for (let i = 0; i < runs; i++) {
        const r = await firstFrame(browser, url, rate);
        if (!r.controlled) throw new Error('an offline visit was not served by the worker');
        errors.push(...r.errors);
        times.push(r.ms);
      }
      console.log(`offline_first_frame_${rate || 1}x_ms ${Math.round(median(times))} (${times.map((t) => Math.round(t)).join(' ')})`);
    }
    console.log(`page_errors ${errors.length}${errors.length ? ` ${errors.join(' | ')}` : ''}`);
  } finally {
    await browser.close();
    await host.stop();
  }
}

main().catch((e) => { console.error(`web_app_bench: ${e.stack || e.message}`); process.exit(1); });
