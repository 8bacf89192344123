// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The browser tests of the page on phones, tablets and gamepads, and of its
// module without SIMD: run by browser_tests.js after its own checks, with
// its session and its check functions. Phones are Chromium's mobile
// emulation with a touch screen; fingers go in through
// Input.dispatchTouchEvent, gamepads through a scripted
// navigator.getGamepads.
'use strict';
const fs = require('fs');
const path = require('path');
const { sleep } = require('./cdp');

// The levels of the game started at second 3 of the epoch: the drone has
// room to fly every way these checks fly it.
const SEEDED = { dateNow: 3000 };
const PHONE = { mobile: true, touch: true, ...SEEDED };
const PORTRAIT = [390, 844];
const LANDSCAPE = [844, 390];
const CONTROLS = ['up', 'down', 'left', 'right', 'wave', 'back'];

// The page's CSS point over the middle of frame pixel (x, y).
async function framePoint(page, x, y) {
  const r = await page.evaluate(
    "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()");
  return { x: r[0] + ((x + 0.5) * r[2]) / 800, y: r[1] + ((y + 0.5) * r[3]) / 600 };
}

// Every control's box in CSS pixels and whether it is shown.
function controls(page) {
  return page.evaluate(`(() => {
    const out = {};
    for (const el of document.querySelectorAll('[data-control]')) {
      const r = el.getBoundingClientRect();
      out[el.getAttribute('data-control')] = { x: r.left, y: r.top, w: r.width, h: r.height,
        shown: getComputedStyle(el).display !== 'none' && getComputedStyle(el.parentElement).display !== 'none',
        label: el.getAttribute('aria-label') || '' };
    }
    return out;
  })()`);
}

async function controlPoint(page, name) {
  const c = (await controls(page))[name];
  if (!c || !c.shown) throw new Error(`the control "${name}" is not shown`);
  return { x: c.x + c.w / 2, y: c.y + c.h / 2 };
}

// The mean position of the search drone's pixels (null when none shows).
function drone(s) {
  const c = JSON.stringify(s.manifest.colours.searchUav);
  return s.page.evaluate(`(() => {
    const d = __q.pixels('#canvas'), c = ${c};
    let n = 0, sx = 0, sy = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] === c[0] && d[i + 1] === c[1] && d[i + 2] === c[2]) { n++; sx += (i / 4) % 800; sy += Math.floor(i / 4 / 800); }
    }
    return n ? { x: sx / n, y: sy / n } : null;
  })()`);
}

// The drone's position once it stands still (two equal readings 100 ms apart).
async function settledDrone(s) {
  let last = null;
  for (let i = 0; i < 30; i++) {
    await sleep(100);
    const now = await drone(s);
    if (now && last && now.x === last.x && now.y === last.y) return now;
    last = now;
  }
  throw new Error(`the search drone did not settle (last seen ${JSON.stringify(last)})`);
}

// Records the search drone's position at every frame the page paints,
// until __track.stop() returns them.
const track = (colour) => `(() => {
  const c = ${JSON.stringify(colour)};
  window.__track = { path: [], on: true, stop() { this.on = false; return this.path; } };
  const look = () => {
    if (!__track.on) return;
    const d = __q.pixels('#canvas');
    let n = 0, sx = 0, sy = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] === c[0] && d[i + 1] === c[1] && d[i + 2] === c[2]) { n++; sx += (i / 4) % 800; sy += Math.floor(i / 4 / 800); }
    }
    const last = __track.path[__track.path.length - 1];
    if (n && (!last || last.x !== sx / n || last.y !== sy / n)) __track.path.push({ x: sx / n, y: sy / n });
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})()`;

async function tap(page, p, holdMs = 40) {
  await page.touch('touchStart', [{ id: 1, ...p }]);
  await sleep(holdMs);
  await page.touch('touchEnd');
}

function waveCount(s) { return s.count(null, [s.manifest.colours.wave]); }

async function noWave(s) {
  await s.page.waitFor(`__q.count('#canvas', null, [${JSON.stringify(s.manifest.colours.wave)}]) === 0`, 3000)
    .catch(() => { throw new Error('the last wave never ended'); });
}

function onMainMenu(s) {
  const { buttons, colours } = s.manifest;
  return Object.values(buttons).map((b) =>
    `__q.count('#canvas', ${JSON.stringify(b)}, ${JSON.stringify([colours.buttonBody, colours.buttonHover])}) > ${(b.w * b.h) / 2}`)
    .join(' && ');
}

function onLevelSelect(s) {
  const { levelButtons, colours } = s.manifest;
  return Object.values(levelButtons).map((b) =>
    `__q.count('#canvas', ${JSON.stringify(b)}, ${JSON.stringify([colours.buttonBody, colours.buttonHover])}) > ${(b.w * b.h) / 2}`)
    .join(' && ');
}

const FIELD_SHOWN = (s) => `__q.count('#canvas', null, [${JSON.stringify(s.manifest.colours.field)}]) > 120000`;

// The controls fit the viewport, are big enough to hit, and in portrait
// (or landscape with room beside the frame) leave the frame uncovered.
async function expectLayout(page, width, height, frameCovered) {
  const c = await controls(page);
  const canvas = await page.evaluate(
    "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; })()");
  for (const name of CONTROLS) {
    const b = c[name];
    if (!b || !b.shown) throw new Error(`"${name}" is not shown`);
    if (!b.label) throw new Error(`"${name}" has no accessible label`);
    if (b.w < 48 || b.h < 48) throw new Error(`"${name}" is ${b.w} x ${b.h} CSS px`);
    if (b.x < 0 || b.y < 0 || b.x + b.w > width || b.y + b.h > height) {
      throw new Error(`"${name}" at ${JSON.stringify(b)} leaves the ${width} x ${height} viewport`);
    }
    const overlaps = b.x < canvas.x + canvas.w && b.x + b.w > canvas.x && b.y < canvas.y + canvas.h && b.y + b.h > canvas.y;
    if (overlaps && !frameCovered) throw new Error(`"${name}" at ${JSON.stringify(b)} covers the frame ${JSON.stringify(canvas)}`);
  }
}

async function phoneChecks(s, { check, fail }) {
  const { buttons } = s.manifest;
  const page = await s.openGame(PORTRAIT[0], PORTRAIT[1], PHONE);
  let stage = 'ok';
  const step = async (name, body) => {
    if (stage !== 'ok') { fail(name, `not reached (${stage})`); return; }
    await check(name, async () => {
      try { await body(); } catch (e) { stage = `"${name}" failed`; throw e; }
    });
  };
  const hold = async (names, ms) => {
    const points = [];
    for (const [i, n] of names.entries()) points.push({ id: i + 1, ...(await controlPoint(page, n)) });
    for (let i = 1; i <= points.length; i++) await page.touch(i === 1 ? 'touchStart' : 'touchMove', points.slice(0, i));
    await sleep(ms);
    await page.touch('touchEnd');
  };

  await step('touch: the controls are hidden in the menus, the hint speaks of tapping', async () => {
    const c = await controls(page);
    const shown = CONTROLS.filter((n) => c[n] && c[n].shown);
    if (shown.length) throw new Error(`shown in the main menu: ${shown.join(', ')}`);
    const hint = await page.evaluate("[document.getElementById('hint').hidden, document.getElementById('hint').textContent]");
    if (hint[0] || !/轻触/.test(hint[1]) || /键盘/.test(hint[1])) throw new Error(`the hint is ${JSON.stringify(hint)}`);
  });
  await step('touch: a tap on 开始游戏 starts level 1 and shows the controls', async () => {
    const b = buttons.btnStart;
    await tap(page, await framePoint(page, b.x + b.w / 2, b.y + b.h / 2));
    await page.waitFor(FIELD_SHOWN(s), 5000);
    await page.waitFor("getComputedStyle(document.getElementById('pad')).display !== 'none'", 2000)
      .catch(() => { throw new Error('the controls stay hidden in play'); });
    await expectLayout(page, PORTRAIT[0], PORTRAIT[1], false);
  });
  await step('touch: holding right moves the drone right (the readout changes)', async () => {
    const before = await settledDrone(s);
    const readout = await s.box(s.manifest.readout);
    await hold(['right'], 300);
    const after = await settledDrone(s);
    if (await s.box(s.manifest.readout) === readout) throw new Error('the readout stayed the same');
    if (!(after.x > before.x + 16)) throw new Error(`the drone went from ${JSON.stringify(before)} to ${JSON.stringify(after)}`);
  });
  await step('touch: holding wave sends a search wave (its colour appears)', async () => {
    await noWave(s);
    await page.touch('touchStart', [{ id: 1, ...(await controlPoint(page, 'wave')) }]);
    try {
      await page.waitFor(`__q.count('#canvas', null, [${JSON.stringify(s.manifest.colours.wave)}]) > 0`, 3000);
    } finally {
      await page.touch('touchEnd');
    }
  });
  await step('touch: down and wave held by two fingers both act', async () => {
    await noWave(s);
    const before = await settledDrone(s);
    const points = [{ id: 1, ...(await controlPoint(page, 'down')) }, { id: 2, ...(await controlPoint(page, 'wave')) }];
    await page.touch('touchStart', points.slice(0, 1));
    await page.touch('touchStart', points);
    let waved = false;
    try {
      await page.waitFor(`__q.count('#canvas', null, [${JSON.stringify(s.manifest.colours.wave)}]) > 0`, 3000);
      waved = true;
      await sleep(200);
    } finally {
      await page.touch('touchEnd');
    }
    const after = await settledDrone(s);
    if (!waved) throw new Error('no wave');
    if (!(after.y > before.y + 16)) throw new Error(`the drone went from ${JSON.stringify(before)} to ${JSON.stringify(after)}`);
  });
  await step('touch: a finger slid from left to up turns the drone without lifting', async () => {
    await settledDrone(s);
    await page.evaluate(track(s.manifest.colours.searchUav));
    // Each finger position is held until the page has shown the drone take
    // a step its way, not for a fixed time: a loaded machine draws few
    // frames, and a turn seen only half-done is a step up and left at once.
    const stepSeen = (dxSign, dySign) => `(() => {
      const p = __track.path;
      for (let i = 1; i < p.length; i++) {
        if (Math.sign(p[i].x - p[i - 1].x) === ${dxSign} && Math.sign(p[i].y - p[i - 1].y) === ${dySign}) return true;
      }
      return false;
    })()`;
    await page.touch('touchStart', [{ id: 1, ...(await controlPoint(page, 'left')) }]);
    await sleep(200);
    await page.waitFor(stepSeen(-1, 0), 5000).catch(() => { throw new Error('holding left did not move the drone left'); });
    await page.touch('touchMove', [{ id: 1, ...(await controlPoint(page, 'up')) }]);
    await sleep(300);
    await page.waitFor(stepSeen(0, -1), 5000).catch(() => { throw new Error('sliding to up did not move the drone up'); });
    await page.touch('touchEnd');
    await settledDrone(s);
    const path = await page.evaluate('__track.stop()');
    // Each move between two positions seen: left first, then up, nothing else.
    const moves = [];
    for (let i = 1; i < path.length; i++) {
      const dx = path[i].x - path[i - 1].x, dy = path[i].y - path[i - 1].y;
      const way = dx < 0 && dy === 0 ? 'left' : dx === 0 && dy < 0 ? 'up' : dx < 0 && dy < 0 ? 'up-left' : `(${dx}, ${dy})`;
      if (moves[moves.length - 1] !== way) moves.push(way);
    }
    // A drone passing over something else's pixels shifts their mean a
    // little sideways: a step both up and left is no turn either way.
    const ways = moves.filter((m) => m !== 'up-left').filter((m, i, a) => i === 0 || m !== a[i - 1]).join(' ');
    if (ways !== 'left up') throw new Error(`the drone went ${moves.join(', then ')}`);
  });
  await step('touch: a finger slid off a control releases it', async () => {
    const start = await settledDrone(s);
    await page.touch('touchStart', [{ id: 1, ...(await controlPoint(page, 'right')) }]);
    await sleep(100);
    await page.touch('touchMove', [{ id: 1, x: 195, y: 20 }]);
    await sleep(100);
    const off = await settledDrone(s);
    await page.touch('touchEnd');
    if (!(off.x > start.x)) throw new Error('right did not move the drone');
    const later = await drone(s);
    if (later.x !== off.x || later.y !== off.y) throw new Error('the drone moved on after the finger slid off');
  });
  await step('touch: back returns to the main menu and hides the controls', async () => {
    await tap(page, await controlPoint(page, 'back'), 60);
    await page.waitFor(onMainMenu(s), 5000);
    await page.waitFor("getComputedStyle(document.getElementById('pad')).display === 'none'", 2000)
      .catch(() => { throw new Error('the controls stay shown in the main menu'); });
  });
  await step('touch: a long press in the menus is no click (关卡选择 stays closed)', async () => {
    const b = buttons.btnLevel;
    const p = await framePoint(page, b.x + b.w / 2, b.y + b.h / 2);
    await page.touch('touchStart', [{ id: 1, ...p }]);
    await sleep(700);
    await page.touch('touchEnd');
    await sleep(300);
    if (!(await page.evaluate(onMainMenu(s)))) throw new Error('the main menu is gone after a long press');
    await tap(page, p);
    await page.waitFor(onLevelSelect(s), 5000).catch(() => { throw new Error('a tap after it did not open 关卡选择'); });
  });
  await step('touch: no scroll or zoom after swipes and pinches', async () => {
    const a = await framePoint(page, 400, 300);
    await page.touch('touchStart', [{ id: 1, x: a.x, y: a.y }]);
    for (let i = 1; i <= 5; i++) await page.touch('touchMove', [{ id: 1, x: a.x, y: a.y - 40 * i }]);
    await page.touch('touchEnd');
    await page.touch('touchStart', [{ id: 1, x: 150, y: 700 }, { id: 2, x: 240, y: 700 }]);
    for (let i = 1; i <= 5; i++) await page.touch('touchMove', [{ id: 1, x: 150 - 20 * i, y: 700 }, { id: 2, x: 240 + 20 * i, y: 700 }]);
    await page.touch('touchEnd');
    await sleep(300);
    const v = await page.evaluate('[scrollX, scrollY, visualViewport.scale, document.getSelection().toString()]');
    if (v[0] !== 0 || v[1] !== 0 || v[2] !== 1 || v[3] !== '') throw new Error(`scrollX, scrollY, scale, selection: ${JSON.stringify(v)}`);
  });
}

// Held-key mask bits of the fixtures' `h` actions.
const MASK = { up: 1, down: 2, left: 4, right: 8, wave: 16 };

// The fingers holding a mask's keys: one on the pad (its middle moved 50 px
// towards each arrow held, a corner for two) and one on the wave button.
function fingersFor(mask, pad, wave) {
  const out = [];
  const dx = (mask & MASK.right ? 50 : 0) - (mask & MASK.left ? 50 : 0);
  const dy = (mask & MASK.down ? 50 : 0) - (mask & MASK.up ? 50 : 0);
  if (dx || dy) out.push({ id: 1, x: pad.x + dx, y: pad.y + dy });
  if (mask & MASK.wave) out.push({ id: 2, x: wave.x, y: wave.y });
  return out;
}

// A whole level with the touch controls alone: the page's Date.now at second
// `seed` of the epoch (the game seeds its levels from the time), the page on
// the browser's virtual clock once loaded, and the fixture's held keys put
// on the pad and the wave button at their frames. The page shows the controls only from the
// level's second frame, so every hold comes two frames later than in the
// fixture: the same moves two frames later, since nothing in a level moves
// by itself.
async function wonWithTouchCheck(s, { check }) {
  await check('touch: level 1 played and won with the touch controls alone (level1_won.txt), ' +
    'then a long press on the victory screen opens level selection', async () => {
    const text = fs.readFileSync(path.join(__dirname, '..', 'fixtures', 'level1_won.txt'), 'utf8');
    const seed = Number(/^seed (\d+)$/m.exec(text)[1]);
    const holds = text.split('\n').map((l) => /^(\d+) h (\d+)$/.exec(l)).filter(Boolean)
      .map((m) => ({ frame: Number(m[1]), mask: Number(m[2]) }));
    const victoryFrame = s.manifest.screens.find((x) => x.name === 'victory').frame;
    const page = await s.openGame(LANDSCAPE[0], LANDSCAPE[1], { ...PHONE, dateNow: seed * 1000 });
    // From here on the page's clock moves only when advanced.
    await page.send('Emulation.setVirtualTimePolicy', { policy: 'pause' });
    const advance = (ms) => new Promise((resolve) => {
      const off = s.browser.on('Emulation.virtualTimeBudgetExpired', page.sessionId, () => { off(); resolve(); });
      page.send('Emulation.setVirtualTimePolicy', { policy: 'advance', budget: ms });
    });
    // Touch events made in the page itself: the browser's own input path
    // waits for painted frames, which the paused clock does not give. Each
    // finger keeps the target it was put down on, as the browser's would.
    await page.evaluate(`window.__fingers = {};
      window.__touch = (type, points) => {
        const all = (list) => list.map((p) => new Touch({ identifier: p.id, target: __fingers[p.id].target, clientX: p.x, clientY: p.y }));
        const lifted = type === 'touchend' ? Object.values(__fingers) : [];
        if (type === 'touchstart') {
          for (const p of points) __fingers[p.id] = { target: document.elementFromPoint(p.x, p.y) || document.body, p };
        }
        const changed = type === 'touchend' ? all(lifted.map((f) => f.p)) : all(points);
        if (type === 'touchend') __fingers = {};
        const touches = type === 'touchend' ? [] : all(points);
        for (const t of changed) {
          t.target.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: [t] }));
        }
      };`);
    const touch = (type, points = []) => page.evaluate(`__touch(${JSON.stringify(type.toLowerCase())}, ${JSON.stringify(points)})`);
    // The game's frames: each frame of a level ends in a 16 ms sleep, a
    // 16 ms timer of the page; they are counted from the tap on 开始游戏.
    await page.evaluate(`(() => {
      // The page's clock as the native tests' headless one: it moves only
      // by what is slept, when the sleep ends. The game's frames then last
      // exactly 16 ms each, as in the fixture, and the wave's cool-down ends
      // at the same frame, whatever the browser's timers do.
      let clock = Math.round(performance.now());
      performance.now = () => clock;
      const set = window.setTimeout;
      window.__sleeps = 0;
      window.setTimeout = function (f, ms) {
        if (ms === 16) __sleeps++;
        return set.call(this, function () { clock += ms || 0; return f.apply(this, arguments); }, ms);
      };
    })()`);
    const sleeps = () => page.evaluate('__sleeps');
    // Lets the clock run until the game has begun the sleep after its
    // frame `n` (counted from 2, the first frame of the level, as in the
    // fixtures).
    const untilSleepOf = async (n) => {
      for (let i = 0; (await sleeps()) < n - 1; i++) {
        if (i === 5000) throw new Error(`frame ${n} never came`);
        const behind = n - 1 - (await sleeps());
        await advance(behind > 1 ? 16 * (behind - 1) - 5 : 3);
      }
    };
    const b = s.manifest.buttons.btnStart;
    const start = await framePoint(page, b.x + b.w / 2, b.y + b.h / 2);
    await touch('touchStart', [{ id: 1, ...start }]);
    await touch('touchEnd');
    await page.evaluate('__sleeps = 0');
    // The keys of the fixture's frame f are put down right after the game
    // began the sleep of frame f + 1, so the update of frame f + 2 reads
    // them (the controls show from the end of the level's first sleep).
    const pad = await untilSleepOf(3).then(() => controlPoint(page, 'up')).then((up) => ({ x: up.x, y: up.y + 50 }));
    const wave = await controlPoint(page, 'wave');
    let fingers = [];
    for (const h of holds.filter((x) => x.frame < victoryFrame)) {
      await untilSleepOf(h.frame + 1);
      const next = fingersFor(h.mask, pad, wave);
      // Lifted and put down again, both before the same pump.
      if (fingers.length) await touch('touchEnd');
      if (next.length) await touch('touchStart', next);
      fingers = next;
    }
    const victory = `__q.count('#canvas', null, [${JSON.stringify(s.manifest.colours.victoryBg)}]) > 200000`;
    // The keys stay held into the victory (the fixture lets go at the
    // victory frame itself).
    for (let i = 0; !(await page.evaluate(victory)); i++) {
      if (i === 50) throw new Error('no victory screen within 400 ms of the last hold');
      await advance(8);
    }
    if (fingers.length) await touch('touchEnd');
    const p = await framePoint(page, 400, 500);
    await touch('touchStart', [{ id: 1, ...p }]);
    await advance(700);
    await touch('touchEnd');
    for (let i = 0; !(await page.evaluate(onLevelSelect(s))); i++) {
      if (i === 50) throw new Error('a long press on the victory screen did not open level selection');
      await advance(20);
    }
  });
}

// The controls of both phone orientations, and a tablet whose frame leaves
// no room beside it.
async function layoutChecks(s, { check }) {
  const cases = [
    { name: 'portrait 390 x 844', size: PORTRAIT, device: PHONE, covered: false },
    { name: 'landscape 844 x 390', size: LANDSCAPE, device: PHONE, covered: false },
    { name: 'tablet 1024 x 768 at 2x', size: [1024, 768], device: { ...PHONE, scale: 2 }, covered: true },
  ];
  for (const c of cases) {
    await check(`touch layout: ${c.name} keeps every control inside the viewport, at least 48 px`, async () => {
      const page = await s.openGame(c.size[0], c.size[1], c.device);
      const b = s.manifest.buttons.btnStart;
      await tap(page, await framePoint(page, b.x + b.w / 2, b.y + b.h / 2));
      await page.waitFor(FIELD_SHOWN(s), 5000);
      await page.waitFor("getComputedStyle(document.getElementById('pad')).display !== 'none'", 2000);
      await expectLayout(page, c.size[0], c.size[1], c.covered);
    });
  }
}

// The frame's size and place for a window size and device-pixel ratio:
// whole device pixels per game pixel, crisp, centred; below one, smooth.
async function pictureChecks(s, { check }) {
  const cases = [
    { size: [1280, 800], scale: 1, want: 800, smooth: false },
    { size: [1280, 800], scale: 2, want: 800, smooth: false },
    { size: [1700, 1300], scale: 1, want: 1600, smooth: false },
    { size: [390, 844], scale: 3, want: 800 / 3, smooth: false },
    { size: [390, 844], scale: 1, want: 390, smooth: true },
  ];
  for (const c of cases) {
    await check(`picture: ${c.size.join(' x ')} at ${c.scale}x shows the frame ${Math.round(c.want * c.scale)} device px wide${c.smooth ? ', smoothed' : ', crisp'}`, async () => {
      const page = await s.openGame(c.size[0], c.size[1], { scale: c.scale });
      const r = await page.evaluate(`(() => { const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();
        return { x: r.left, y: r.top, w: r.width, h: r.height, rendering: getComputedStyle(c).imageRendering }; })()`);
      if (Math.abs(r.w - c.want) > 0.05 || Math.abs(r.h - (c.want * 3) / 4) > 1) throw new Error(`the frame is ${r.w} x ${r.h} CSS px`);
      const smooth = r.rendering === 'auto';
      if (smooth !== c.smooth) throw new Error(`image-rendering is ${r.rendering}`);
      const dx = r.x * c.scale, dy = r.y * c.scale;
      if (Math.abs(dx - Math.round(dx)) > 0.05 || Math.abs(dy - Math.round(dy)) > 0.05) throw new Error(`its corner ${r.x}, ${r.y} splits device pixels`);
      if (Math.abs(r.x + r.w / 2 - c.size[0] / 2) > 1) throw new Error(`it is not centred: ${JSON.stringify(r)}`);
    });
  }
}

// Replaces navigator.getGamepads with one standard pad whose buttons and
// axes the test sets through window.__pad.
const SCRIPTED_PAD = `(() => {
  const pad = { id: 'scripted', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  window.__pad = {
    button(n, on) { pad.buttons[n] = { pressed: on, touched: on, value: on ? 1 : 0 }; },
    axis(n, v) { pad.axes[n] = v; },
  };
  navigator.getGamepads = () => [pad, null, null, null];
})()`;

async function gamepadAndKeyboardChecks(s, { check }) {
  const { buttons, colours, width, height } = s.manifest;
  await check('gamepad: a scripted pad moves the drone (stick and d-pad) and sends a wave', async () => {
    const page = await s.openGame(width, height, SEEDED);
    await page.evaluate(SCRIPTED_PAD);
    await s.steps([{ type: 'move', x: 400, y: 300 }]);
    const b = buttons.btnStart;
    await s.steps([{ type: 'move', x: b.x + 5, y: b.y + 5 }, { type: 'press', x: b.x + 5, y: b.y + 5 }, { type: 'release', x: b.x + 5, y: b.y + 5 }]);
    await page.waitFor(FIELD_SHOWN(s), 5000);
    const start = await settledDrone(s);
    // A stick pushed less than half its travel does nothing.
    await page.evaluate('__pad.axis(0, 0.3)');
    await sleep(200);
    const resting = await drone(s);
    await page.evaluate('__pad.axis(0, 0.9)');
    await sleep(300);
    await page.evaluate('__pad.axis(0, 0)');
    const right = await settledDrone(s);
    await page.evaluate('__pad.button(13, true)');
    await sleep(300);
    await page.evaluate('__pad.button(13, false)');
    const down = await settledDrone(s);
    if (resting.x !== start.x) throw new Error('a stick at 0.3 moved the drone');
    if (!(right.x > start.x + 16)) throw new Error(`the stick did not move it right: ${JSON.stringify(start)} to ${JSON.stringify(right)}`);
    if (!(down.y > right.y + 16)) throw new Error(`d-pad down did not move it down: ${JSON.stringify(right)} to ${JSON.stringify(down)}`);
    await noWave(s);
    await page.evaluate('__pad.button(0, true)');
    try {
      await page.waitFor(`__q.count('#canvas', null, [${JSON.stringify(colours.wave)}]) > 0`, 3000)
        .catch(() => { throw new Error('button A sent no wave'); });
    } finally {
      await page.evaluate('__pad.button(0, false)');
    }
    await page.evaluate('__pad.button(1, true)');
    await sleep(100);
    await page.evaluate('__pad.button(1, false)');
    await page.waitFor(onMainMenu(s), 5000).catch(() => { throw new Error('button B did not return to the menu'); });
  });
  await check('keyboard: keys reach the game without a first click, and after a click on the margin', async () => {
    const page = await s.openGame(width + 200, height, SEEDED);
    const focused = await page.evaluate("document.activeElement === document.getElementById('canvas')");
    if (!focused) throw new Error('the canvas has no focus after loading');
    // The margin: left of the frame.
    await page.mouse('mousePressed', 20, 300);
    await page.mouse('mouseReleased', 20, 300);
    if (!(await page.evaluate("document.activeElement === document.getElementById('canvas')"))) {
      throw new Error('a click on the margin took the focus from the canvas');
    }
    const b = buttons.btnStart;
    // Click 开始游戏 with the keyboard alone is impossible; start with the
    // mouse, then Escape from the keyboard must leave the level.
    await s.steps([{ type: 'move', x: 100 + b.x + 5, y: b.y + 5 }, { type: 'press', x: 100 + b.x + 5, y: b.y + 5 },
      { type: 'release', x: 100 + b.x + 5, y: b.y + 5 }]);
    await page.waitFor(FIELD_SHOWN(s), 5000);
    await page.evaluate("document.getElementById('canvas').blur()");
    const before = await settledDrone(s);
    await page.key('keyDown', 'ArrowRight');
    await sleep(300);
    await page.key('keyUp', 'ArrowRight');
    const after = await settledDrone(s);
    if (!(after.x > before.x + 16)) throw new Error('ArrowRight pressed with the focus on the page did not move the drone');
  });
}

// The module without SIMD: chosen by ?simd=0, the only module fetched, and
// its frames those of the native build; the SIMD page fetches only its own.
async function plainModuleChecks(s, { check }) {
  const fetched = (page) => page.evaluate(
    "performance.getEntriesByType('resource').map((e) => e.name.replace(/.*\\//, '')).filter((n) => /\\.(js|wasm)$/.test(n))");
  await check('module: the SIMD page fetches qelvaro.js and qelvaro.wasm only', async () => {
    const page = await s.openGame(s.manifest.width, s.manifest.height);
    const files = (await fetched(page)).sort();
    if (JSON.stringify(files) !== JSON.stringify(['qelvaro.js', 'qelvaro.wasm'])) throw new Error(`fetched ${files.join(', ')}`);
  });
  for (const screen of s.manifest.screens.filter((x) => x.input)) {
    await check(`module without SIMD: screen ${screen.name}`, async () => {
      const page = await s.openGame(s.manifest.width, s.manifest.height, {}, '?simd=0');
      const files = (await fetched(page)).sort();
      if (JSON.stringify(files) !== JSON.stringify(['qelvaro-plain.js', 'qelvaro-plain.wasm'])) throw new Error(`fetched ${files.join(', ')}`);
      await s.steps(screen.input);
      await s.expectFrame(`plain_${screen.name}`, '#canvas', screen.file);
    });
  }
}

async function touchChecks(s, results) {
  await phoneChecks(s, results);
  await wonWithTouchCheck(s, results);
  await layoutChecks(s, results);
  await pictureChecks(s, results);
  await gamepadAndKeyboardChecks(s, results);
  await plainModuleChecks(s, results);
}

module.exports = { touchChecks, framePoint, controlPoint, tap, PHONE, PORTRAIT, LANDSCAPE };
