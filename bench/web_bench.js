// The browser figures of run_web_benches.sh, measured in headless Chromium
// through tests/web/cdp.js. Usage: node web_bench.js BASE_URL BATCHES
// BASE_URL serves build/web: site/ (the player's page) and bench-site/.
// Prints one `name value` line per figure.
'use strict';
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
    await browser.send('Target.closeTarget', { targetId: bench.targetId });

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
    // the sky). Only the
    // page's renderer runs the game; the others are listed. Then the same
    // for a page that does nothing, and for one that only wakes up every
    // 10 ms as the menu loop did before it rested.
    const seconds = Number(process.env.IDLE_SECONDS || 60);
    const idleCpu = async (label) => {
      const processes = async () => (await browser.send('SystemInfo.getProcessInfo')).processInfo;
      await sleep(2000);
      const before = await processes();
      const t0 = Date.now();
      await sleep(seconds * 1000);
      const after = await processes();
      const elapsed = (Date.now() - t0) / 1000;
      for (const p of after) {
        const b = before.find((q) => q.id === p.id);
        if (!b) continue;
        console.log(`${label} ${p.type}:${p.id} ${(100 * (p.cpuTime - b.cpuTime) / elapsed).toFixed(3)}`);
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
    await idleCpu('idle_cpu_percent');
    await clickAt(400, 305);
    await idleCpu('levels_cpu_percent');
    await clickAt(400, 475);
    await clickAt(400, 375);
    await idleCpu('guide_cpu_percent');
    await clickAt(400, 300);
    // The main menu again, well after loading: the first minute also holds
    // the engine's optimising compile of the module, which runs in the
    // renderer's background threads.
    await idleCpu('menu_again_cpu_percent');
    await clickAt(400, 235);
    await idleCpu('play_rest_cpu_percent');
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    const empty = await browser.newPage();
    await empty.goto('data:text/html,<p>nothing</p>');
    await idleCpu('empty_cpu_percent');
    await browser.send('Target.closeTarget', { targetId: empty.targetId });
    const timer = await browser.newPage();
    await timer.goto('data:text/html,<script>(function tick() { setTimeout(tick, 10); })()</script>');
    await idleCpu('timer_cpu_percent');
    if (page.errors.length) console.log(`page_errors ${JSON.stringify(page.errors)}`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error(`web_bench: ${e.message}`); process.exit(1); });
