// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// A small client of the browser's DevTools protocol over the pipe Chromium
// opens with --remote-debugging-pipe (commands on its fd 3, answers and events
// on its fd 4, each message JSON ended by a NUL byte). No npm package, no
// socket: the browser tests drive headless Chromium with nothing but Node.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

class Browser {
  // Starts headless Chromium with a fresh profile in a temporary folder,
  // which also takes its crash database (Crash Reports, under the XDG
  // configuration folder). Its temporary files (org.chromium.Chromium.*)
  // go to a folder of their own under /tmp, not under TMPDIR: Chromium makes
  // a socket there, and a socket's path must stay within 107 bytes, which a
  // TMPDIR deep in a build folder can pass. close() removes both folders,
  // and so does Node's exit.
  static async launch(executable = process.env.QELVARO_CHROMIUM || '/usr/bin/chromium') {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qelvaro-chromium-'));
    const scratch = fs.mkdtempSync('/tmp/qelvaro-chromium-');
    const env = { ...process.env, TMPDIR: scratch };
    for (const [name, folder] of [['XDG_CONFIG_HOME', 'config'], ['XDG_CACHE_HOME', 'cache']]) {
      env[name] = path.join(profile, folder);
      fs.mkdirSync(env[name]);
    }
    const args = [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--disable-extensions', '--mute-audio',
      '--force-color-profile=srgb', '--disable-features=Translate,MediaRouter',
      '--remote-debugging-pipe', `--user-data-dir=${path.join(profile, 'user-data')}`, 'about:blank',
    ];
    // A process group of its own, so that close() can wait for every helper
    // process Chromium started, not only the browser process.
    const child = spawn(executable, args, { env, detached: true, stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    process.on('exit', () => {
      try { process.kill(-child.pid, 'SIGKILL'); } catch (e) { /* already gone */ }
      fs.rmSync(scratch, { recursive: true, force: true });
    });
    const browser = new Browser(child, profile, scratch);
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, profile, scratch) {
    this.child = child;
    this.profile = profile;
    this.scratch = scratch;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = false;
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.dispatch(message);
      }
    });
    child.stderr.on('data', (chunk) => { this.stderr += chunk.toString('utf8'); });
    child.on('exit', () => {
      this.exited = true;
      for (const { reject } of this.waiting.values()) reject(new Error('the browser exited'));
      this.waiting.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.waiting.get(message.id);
      if (!waiter) return;
      this.waiting.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const listener of this.listeners.slice()) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.exited) return Promise.reject(new Error('the browser exited'));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Calls listener(params) for each event `method` of the session.
  on(method, sessionId, listener) {
    const wrapped = (m) => { if (m.method === method && m.sessionId === sessionId) listener(m.params); };
    this.listeners.push(wrapped);
    return () => { this.listeners = this.listeners.filter((l) => l !== wrapped); };
  }

  // A blank tab whose viewport is width x height CSS pixels; device.scale
  // device pixels per CSS pixel (1 unless given), device.mobile a phone's
  // viewport rules, device.touch a touch screen (touch events, a coarse
  // pointer), device.dateNow a fixed value for the page's Date.now (the
  // game seeds its levels from the time, so the levels are the same on
  // every run).
  async newPage(width = 800, height = 600, device = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: device.scale || 1, mobile: !!device.mobile,
    });
    if (device.touch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    if (device.dateNow !== undefined) {
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `Date.now = () => ${Number(device.dateNow)};` });
    }
    return page;
  }

  async close() {
    if (!this.exited) {
      try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]); } catch (e) { /* gone */ }
      if (!this.exited) this.child.kill('SIGKILL');
      await new Promise((r) => (this.exited ? r() : this.child.on('exit', r)));
    }
    // Its helper processes may outlive the browser process for a moment and
    // write into the profile: end the whole group before removing it.
    for (let attempt = 0; attempt < 50 && groupAlive(this.child.pid); ++attempt) {
      try { process.kill(-this.child.pid, attempt === 0 ? 'SIGTERM' : 'SIGKILL'); } catch (e) { break; /* none left */ }
      await sleep(100);
    }
    for (let attempt = 0; ; ++attempt) {
      try {
        fs.rmSync(this.profile, { recursive: true, force: true });
        fs.rmSync(this.scratch, { recursive: true, force: true });
        break;
      } catch (e) {
        if (attempt >= 20) throw e;
        await sleep(100);
      }
    }
  }
}

class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    // Everything the page wrote as an error: console.error, uncaught
    // exceptions, and the browser's own log entries of level error.
    this.errors = [];
    browser.on('Runtime.consoleAPICalled', sessionId, (p) => {
      if (p.type === 'error' || p.type === 'assert') {
        this.errors.push(p.args.map((a) => (a.value !== undefined ? a.value : a.description)).join(' '));
      }
    });
    browser.on('Runtime.exceptionThrown', sessionId, (p) => {
      const d = p.exceptionDetails;
      this.errors.push((d.exception && d.exception.description) || d.text);
    });
    browser.on('Log.entryAdded', sessionId, (p) => {
      if (p.entry.level === 'error') this.errors.push(`${p.entry.text} ${p.entry.url || ''}`.trim());
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async goto(url) {
    const loaded = new Promise((resolve) => {
      const off = this.browser.on('Page.loadEventFired', this.sessionId, () => { off(); resolve(); });
    });
    await this.send('Page.navigate', { url });
    await loaded;
  }

  // The value of a JavaScript expression in the page (promises awaited).
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      throw new Error(`${expression.slice(0, 60)}: ${(r.exceptionDetails.exception || {}).description || r.exceptionDetails.text}`);
    }
    return r.result.value;
  }

  // Waits until the expression is truthy; its value, or an error after ms.
  async waitFor(expression, ms = 10000) {
    const until = Date.now() + ms;
    for (;;) {
      const v = await this.evaluate(expression);
      if (v) return v;
      if (Date.now() > until) throw new Error(`timed out waiting for ${expression}`);
      await sleep(20);
    }
  }

  mouse(type, x, y, button = 'left', clickCount = 1) {
    return this.send('Input.dispatchMouseEvent', {
      type, x, y, button: type === 'mouseMoved' ? 'none' : button,
      buttons: type === 'mousePressed' ? (button === 'right' ? 2 : 1) : 0, clickCount,
    });
  }

  // A touch event: points are the fingers down after it, each {id, x, y};
  // a finger left out of a touchMove is lifted. touchEnd lifts all.
  touch(type, points = []) {
    return this.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 2, radiusY: 2, force: 1 })),
    });
  }

  key(type, key) {
    const k = KEYS[key];
    return this.send('Input.dispatchKeyEvent', {
      type, key: k.key, code: k.code, windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk,
      text: type === 'keyDown' && k.text ? k.text : undefined,
    });
  }
}

const KEYS = {
  ArrowLeft: { key: 'ArrowLeft', code: 'ArrowLeft', vk: 37 },
  ArrowUp: { key: 'ArrowUp', code: 'ArrowUp', vk: 38 },
  ArrowRight: { key: 'ArrowRight', code: 'ArrowRight', vk: 39 },
  ArrowDown: { key: 'ArrowDown', code: 'ArrowDown', vk: 40 },
  Space: { key: ' ', code: 'Space', vk: 32, text: ' ' },
  Escape: { key: 'Escape', code: 'Escape', vk: 27 },
};

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Whether a process of the group is still running (a zombie waiting for
// its parent to reap it runs no more and writes nothing).
function groupAlive(group) {
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(pid)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8'); } catch (e) { continue; }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');  // state ppid pgrp ...
    if (Number(fields[2]) === group && fields[0] !== 'Z') return true;
  }
  return false;
}

module.exports = { Browser, Page, sleep };
