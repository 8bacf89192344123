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
const zlib = require('zlib');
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

// The controls fit the viewport, are big enough to hit, leave the picture
// uncovered and carry the names of the keys the guide speaks of; on a phone
// (under 600 CSS px across) in portrait one line beside them says that
// landscape gives a bigger picture.
async function expectLayout(page, width, height) {
  const c = await controls(page);
  const canvas = await canvasBox(page);
  const overlap = (a, b) => a.x < b.x + b.w && a.x + a.w > b.x && a.y < b.y + b.h && a.y + a.h > b.y;
  for (const name of CONTROLS) {
    const b = c[name];
    if (!b || !b.shown) throw new Error(`"${name}" is not shown`);
    if (!b.label) throw new Error(`"${name}" has no accessible label`);
    if (b.w < 48 || b.h < 48) throw new Error(`"${name}" is ${b.w} x ${b.h} CSS px`);
    if (b.x < 0 || b.y < 0 || b.x + b.w > width || b.y + b.h > height) {
      throw new Error(`"${name}" at ${JSON.stringify(b)} leaves the ${width} x ${height} viewport`);
    }
    if (overlap(b, canvas)) throw new Error(`"${name}" at ${JSON.stringify(b)} covers the picture ${JSON.stringify(canvas)}`);
  }
  const texts = await page.evaluate("['wave', 'back', 'pad'].map((id) => document.getElementById(id).textContent.replace(/\\s+/g, ''))");
  const names = [/^搜索\(空格\)$/, /^返回\(ESC\)$/, /^方向键$/];
  texts.forEach((t, i) => { if (!names[i].test(t)) throw new Error(`a control reads "${t}"`); });
  const turn = await page.evaluate(`(() => { const e = document.getElementById('turn'), r = e.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, shown: getComputedStyle(e).display !== 'none',
      text: e.textContent, size: parseFloat(getComputedStyle(e).fontSize) }; })()`);
  if (height > width && width < 600) {
    if (!turn.shown || !/横屏/.test(turn.text)) throw new Error(`in portrait the line about landscape is ${JSON.stringify(turn)}`);
    if (turn.h > 1.6 * turn.size || turn.x < 0 || turn.x + turn.w > width || turn.y + turn.h > height) {
      throw new Error(`the line about landscape is not one line in the viewport: ${JSON.stringify(turn)}`);
    }
    for (const b of [canvas, ...CONTROLS.map((n) => c[n])]) {
      if (overlap(turn, b)) throw new Error(`the line about landscape ${JSON.stringify(turn)} covers ${JSON.stringify(b)}`);
    }
  } else if (turn.shown) {
    throw new Error(`the line about landscape shows at ${width} x ${height}`);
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
  await step('touch: a 700 ms press on 开始游戏 starts level 1 and shows the controls', async () => {
    const b = buttons.btnStart;
    await tap(page, await framePoint(page, b.x + b.w / 2, b.y + b.h / 2), 700);
    await page.waitFor(FIELD_SHOWN(s), 5000);
    await page.waitFor("getComputedStyle(document.getElementById('pad')).display !== 'none'", 2000)
      .catch(() => { throw new Error('the controls stay hidden in play'); });
    await expectLayout(page, PORTRAIT[0], PORTRAIT[1]);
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
  await step('touch: a tap on 返回 stays in the level and says to hold it; held 500 ms it returns to the main menu', async () => {
    // The Escapes the page sends the game, counted.
    await page.evaluate(`(() => { const f = Module._qelvaro_touch_key; window.__escapes = 0;
      Module._qelvaro_touch_key = (vk, down) => { if (vk === 27 && down) __escapes++; return f(vk, down); }; })()`);
    const back = await controlPoint(page, 'back');
    await tap(page, back, 150);
    await page.waitFor("getComputedStyle(document.getElementById('backTip')).display !== 'none'", 2000)
      .catch(() => { throw new Error('a short tap on 返回 shows no word to hold it'); });
    if (await page.evaluate('__escapes')) throw new Error('a 150 ms tap on 返回 sent Escape');
    await page.touch('touchStart', [{ id: 1, ...back }]);
    await page.waitFor("document.getElementById('back').classList.contains('holding')", 2000)
      .catch(() => { throw new Error('返回 shows no fill while held'); });
    await page.waitFor('__escapes === 1', 3000).catch(() => { throw new Error('holding 返回 sent no Escape'); });
    await page.touch('touchEnd');
    await page.waitFor(onMainMenu(s), 5000);
    await page.waitFor("getComputedStyle(document.getElementById('pad')).display === 'none'", 2000)
      .catch(() => { throw new Error('the controls stay shown in the main menu'); });
    // The finger that pressed 开始游戏 lifted long ago: no button is lit.
    const { buttons: all, colours } = s.manifest;
    await page.waitFor(Object.values(all).map((b) =>
      `__q.count('#canvas', ${JSON.stringify(b)}, [${JSON.stringify(colours.buttonBody)}]) > ${(b.w * b.h) / 2}`).join(' && '), 3000)
      .catch(() => { throw new Error('a button is lit in the main menu after the level'); });
  });
  await step('touch: a tap on 关卡选择 opens it', async () => {
    const b = buttons.btnLevel;
    await tap(page, await framePoint(page, b.x + b.w / 2, b.y + b.h / 2));
    await page.waitFor(onLevelSelect(s), 5000);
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
    'then the victory screen shows 下一关 (the left button) and 返回选关 (the right button) beside or below the picture', async () => {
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
    for (let i = 0; !(await page.evaluate("document.body.classList.contains('victory')")); i++) {
      if (i === 50) throw new Error('the victory screen shows no buttons');
      await advance(20);
    }
    const shown = await page.evaluate(`['next', 'levels'].map((id) => { const e = document.getElementById(id), r = e.getBoundingClientRect();
      return { id, text: e.textContent, x: r.left, y: r.top, w: r.width, h: r.height, shown: getComputedStyle(e).display !== 'none' }; })`);
    const box = await canvasBox(page);
    for (const [b, text] of [[shown[0], '下一关'], [shown[1], '返回选关']]) {
      const beside = b.x >= box.x + box.w || b.x + b.w <= box.x || b.y >= box.y + box.h;
      if (!b.shown || b.text !== text || !beside || b.w < 48 || b.h < 48 || b.x < 0 || b.x + b.w > LANDSCAPE[0] || b.y + b.h > LANDSCAPE[1]) {
        throw new Error(`${text}: ${JSON.stringify(b)}, the picture ${JSON.stringify(box)}`);
      }
    }
    const middle = (b) => ({ x: b.x + b.w / 2, y: b.y + b.h / 2 });
    // 下一关 would start level 2: its call to the game is taken down, not made.
    await page.evaluate(`(() => { const f = Module._qelvaro_touch_tap; window.__taps = [];
      Module._qelvaro_touch_tap = (x, y, button) => { __taps.push([x, y, button]); if (window.__passTaps) f(x, y, button); }; })()`);
    await touch('touchStart', [{ id: 1, ...middle(shown[0]) }]);
    await advance(300);
    await touch('touchEnd');
    const taps = await page.evaluate('__taps');
    if (taps.length !== 1 || taps[0][2] !== 0 || taps[0][0] < box.x || taps[0][0] >= box.x + box.w || taps[0][1] < box.y || taps[0][1] >= box.y + box.h) {
      throw new Error(`下一关 asked the game for ${JSON.stringify(taps)}, not a left click on the picture ${JSON.stringify(box)}`);
    }
    await page.evaluate('__passTaps = true');
    await touch('touchStart', [{ id: 1, ...middle(shown[1]) }]);
    await advance(300);
    await touch('touchEnd');
    for (let i = 0; !(await page.evaluate(onLevelSelect(s))); i++) {
      if (i === 50) throw new Error('返回选关 did not open level selection');
      await advance(20);
    }
    if (await page.evaluate("document.body.classList.contains('victory')")) throw new Error('the victory buttons stay shown on the level screen');
  });
}

// ------------------------------------------------------------ picture --

// The pixels of a PNG file of 8-bit RGB or RGBA, not interlaced (the
// browser's screenshots): { width, height, channels, data }.
function decodePng(buf) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buf.length) {
    const length = buf.readUInt32BE(at), type = buf.toString('ascii', at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) throw new Error('a PNG other than 8-bit RGB(A)');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = v & 255;
    }
  }
  return { width, height, channels, data: out };
}

function canvasBox(page) {
  return page.evaluate(
    "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; })()");
}

// The share of the frame's pixels whose colour the screenshot (device
// pixels) shows at the device pixel under each pixel's middle.
function sampledMatch(shot, frame, box, scale) {
  let same = 0;
  for (let y = 0; y < 600; y++) {
    const sy = Math.floor((box.y + ((y + 0.5) * box.h) / 600) * scale);
    for (let x = 0; x < 800; x++) {
      const sx = Math.floor((box.x + ((x + 0.5) * box.w) / 800) * scale);
      const i = (sy * shot.width + sx) * shot.channels, j = (y * 800 + x) * 4;
      if (shot.data[i] === frame[j] && shot.data[i + 1] === frame[j + 1] && shot.data[i + 2] === frame[j + 2]) same++;
    }
  }
  return same / (800 * 600);
}

// The largest 4:3 box in the space the shown touch controls leave: above
// them in portrait, between the left and right ones in landscape, the
// whole viewport when none shows.
function largestBox(width, height, c) {
  const shown = CONTROLS.map((n) => c[n]).filter((b) => b && b.shown);
  let w = width, h = height;
  if (shown.length && height > width) h = Math.min(...shown.map((b) => b.y));
  if (shown.length && height <= width) {
    const lefts = shown.filter((b) => b.x + b.w / 2 < width / 2), rights = shown.filter((b) => b.x + b.w / 2 >= width / 2);
    w = Math.min(...rights.map((b) => b.x), width) - Math.max(...lefts.map((b) => b.x + b.w), 0);
  }
  const bw = Math.min(w, (h * 4) / 3);
  return { w: bw, h: (bw * 3) / 4 };
}

// How the page shows the frame: 'smooth', 'sharp' (through #view) or
// 'crisp' (square pixels).
function rendering(page) {
  return page.evaluate(`(() => {
    if (getComputedStyle(document.getElementById('view')).display !== 'none') return 'sharp';
    return getComputedStyle(document.getElementById('canvas')).imageRendering === 'auto' ? 'smooth' : 'crisp';
  })()`);
}

// The pointer over a frame point given in CSS pixels from the picture's
// corner: a finger (down, or moved while down) or the mouse.
async function pointAt(page, touch, p, down) {
  if (touch) await page.touch(down ? 'touchMove' : 'touchStart', [{ id: 1, ...p }]);
  else await page.mouse('mouseMoved', p.x, p.y);
}

// The screen sizes a player brings: phones and a tablet with touch, desktop
// windows, and the full screen of a 1920 x 1080 monitor. At each: the
// picture fills the largest 4:3 box the controls leave (in play, measured
// against the controls shown), nothing scrolls, the frame is magnified the
// way its scale asks (want), the screenshot shows the native frame, and the
// pointer maps exactly: one CSS pixel outside each edge of 关卡选择 leaves
// it dark, one inside lights it, a tap or click there opens the level
// screen, where no button then stays lit. Each screenshot is kept in --out.
async function pictureChecks(s, { check }) {
  const { buttons, levelButtons, colours } = s.manifest;
  const cases = [
    { size: [390, 844], device: { ...PHONE, scale: 3 }, want: 'sharp' },
    { size: [844, 390], device: { ...PHONE, scale: 3 }, want: 'sharp' },
    { size: [360, 640], device: { ...PHONE, scale: 2 }, want: 'smooth' },
    { size: [768, 1024], device: { ...PHONE, scale: 2 }, want: 'sharp' },
    { size: [1024, 768], device: { ...PHONE, scale: 2 }, want: 'sharp' },
    { size: [1024, 768], device: {}, want: 'sharp' },
    { size: [1280, 800], device: {}, want: 'sharp' },
    { size: [1280, 800], device: { scale: 2 }, want: 'crisp' },
    { size: [1700, 1300], device: {}, want: 'crisp', width: 1700 },
    { size: [1920, 1080], device: {}, want: 'sharp', width: 1440 },
  ];
  const frame = fs.readFileSync(path.join(s.args.reference, s.manifest.screens.find((x) => x.name === 'menu_idle').file));
  const lit = (b) => `__q.count('#canvas', ${JSON.stringify(b)}, [${JSON.stringify(colours.buttonHover)}]) > ${(b.w * b.h) / 2}`;
  const dark = (b) => `__q.count('#canvas', ${JSON.stringify(b)}, [${JSON.stringify(colours.buttonBody)}]) > ${(b.w * b.h) / 2}`;
  for (const c of cases) {
    const [width, height] = c.size, scale = c.device.scale || 1, touch = !!c.device.touch;
    const name = `${width}x${height}@${scale}${touch ? '_touch' : ''}`;
    await check(`picture ${name}: fills the space the controls leave, shown ${c.want}, equal to the native frame, ` +
      'the pointer exact to one CSS px at 关卡选择\'s edges', async () => {
      const page = await s.openGame(width, height, c.device);
      const box = await canvasBox(page);
      const mode = await rendering(page);
      if (mode !== c.want) throw new Error(`shown ${mode}, the picture ${JSON.stringify(box)}`);
      if (c.width && Math.abs(box.w * scale - c.width) > 0.5) throw new Error(`the picture is ${box.w * scale} device px wide, not ${c.width}`);
      const scroll = await page.evaluate('[document.documentElement.scrollWidth, document.documentElement.scrollHeight]');
      if (scroll[0] > width || scroll[1] > height) throw new Error(`the page scrolls: ${scroll.join(' x ')}`);
      const file = path.join(s.args.out, `picture_${name}.png`);
      const png = Buffer.from((await page.send('Page.captureScreenshot', { format: 'png' })).data, 'base64');
      fs.writeFileSync(file, png);
      if (box.w * scale >= 800) {
        const share = sampledMatch(decodePng(png), frame, box, scale);
        if (share < 0.99) throw new Error(`${(share * 100).toFixed(2)} % of the frame's pixels show at their middles (${file})`);
      }

      const b = buttons.btnLevel, k = box.w / 800, kh = box.h / 600;
      const left = box.x + b.x * k, right = box.x + (b.x + b.w + 1) * k;
      const top = box.y + b.y * kh, bottom = box.y + (b.y + b.h + 1) * kh;
      const midX = (left + right) / 2, midY = (top + bottom) / 2;
      const edges = [
        ['left', { x: left - 1, y: midY }, { x: left + 1, y: midY }],
        ['right', { x: right + 1, y: midY }, { x: right - 1, y: midY }],
        ['top', { x: midX, y: top - 1 }, { x: midX, y: top + 1 }],
        ['bottom', { x: midX, y: bottom + 1 }, { x: midX, y: bottom - 1 }],
      ];
      let down = false;
      for (const [edge, outside, inside] of edges) {
        await pointAt(page, touch, outside, down);
        down = true;
        await page.waitFor(dark(b), 3000).catch(() => { throw new Error(`1 CSS px outside the ${edge} edge lights 关卡选择`); });
        await pointAt(page, touch, inside, down);
        await page.waitFor(lit(b), 3000).catch(() => { throw new Error(`1 CSS px inside the ${edge} edge leaves 关卡选择 dark`); });
      }
      // The last point is inside the bottom edge: the press there.
      const at = edges[3][2];
      if (touch) await page.touch('touchEnd');
      else { await page.mouse('mousePressed', at.x, at.y); await sleep(50); await page.mouse('mouseReleased', at.x, at.y); }
      await page.waitFor(onLevelSelect(s), 5000).catch(() => { throw new Error('a press 1 CSS px inside the edge did not open 关卡选择'); });
      if (touch) {
        await page.waitFor(Object.values(levelButtons).map(dark).join(' && '), 3000)
          .catch(() => { throw new Error('a button stays lit on the level screen after the finger lifted'); });
        // 第1关 chooses level 1 and goes back to the main menu; 开始游戏 then.
        for (const [b, next] of [[levelButtons.btnL1, onMainMenu(s)], [buttons.btnStart, FIELD_SHOWN(s)]]) {
          await tap(page, { x: box.x + (b.x + b.w / 2) * k, y: box.y + (b.y + b.h / 2) * kh });
          await page.waitFor(next, 5000);
        }
        await page.waitFor("getComputedStyle(document.getElementById('pad')).display !== 'none'", 2000);
        await expectLayout(page, width, height);
      }
      const space = largestBox(width, height, await controls(page));
      const now = await canvasBox(page);
      if (JSON.stringify(now) !== JSON.stringify(box)) throw new Error(`the picture moved from ${JSON.stringify(box)} to ${JSON.stringify(now)} in play`);
      if (box.w < 0.95 * space.w - 0.01) throw new Error(`the picture is ${box.w} x ${box.h}, the largest 4:3 box ${space.w} x ${space.h}`);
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
  await pictureChecks(s, results);
  await gamepadAndKeyboardChecks(s, results);
  await plainModuleChecks(s, results);
}

module.exports = { touchChecks, framePoint, controlPoint, tap, PHONE, PORTRAIT, LANDSCAPE };
