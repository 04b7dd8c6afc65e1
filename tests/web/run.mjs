// The browser build as a phone's player meets it, in headless Chromium on the software
// renderer with a phone's screen and touch. The thumb only ever sends touch events; what it
// reads of the game comes from the page's read-only state (window.shootingRange.state()).
//
//   node tests/web/run.mjs [--site build/web/site] [--out build/web/test-output] [--only NAME]
//
// Cases: a first level played to the end with the progress kept over a reload; the game
// without page storage; a browser without WebGL2; content that fails to download.

// Index of this file:
//   [SECTION] options and helpers
//   [SECTION] the cases, one phone each
//   [SECTION] the run

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {
  PHONE, expectPicture, frames, gameState, launchBrowser, openGame, phonePage, pictureStats,
  repository, serve, waitFor,
} from './harness.mjs';
import { Aimer, Thumb } from './thumb.mjs';

// =================================================================================================
// [SECTION] options and helpers

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? args[i + 1] : fallback;
};
const site = path.resolve(option('--site', path.join(repository, 'build', 'web', 'site')));
const out = path.resolve(option('--out', path.join(repository, 'build', 'web', 'test-output')));
const only = option('--only', null);
fs.mkdirSync(out, { recursive: true });

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// The page as the browser reports it when the phone shows another app (or another tab), and
// when it is back.
async function setPageHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Two thumbs at once on the touch range's sticks, as CDP touch points with their own ids: the
// left one pushed up runs the character forward, the right one pushed sideways turns it.
async function twoThumbsOnTheSticks(page, report) {
  const cdp = await page.createCDPSession();
  const before = await gameState(page);
  const left = { x: PHONE.width * 0.165, y: PHONE.height * 0.64 };
  const right = { x: PHONE.width * 0.835, y: PHONE.height * 0.64 };
  const points = (dy, dx) => [
    { x: left.x, y: left.y - dy, id: 1 },
    { x: right.x + dx, y: right.y, id: 2 },
  ];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(0, 0) });
  for (let i = 1; i <= 40; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(Math.min(i, 10) * 4, Math.min(i, 10) * 4) });
    await frames(page, 2);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page, 5);
  const after = await gameState(page);
  const moved = Math.hypot(after.camera.x - before.camera.x, after.camera.z - before.camera.z);
  const turned = Math.abs(((after.camera.yaw - before.camera.yaw + 540) % 360) - 180);
  report.touchRange = { moved: Math.round(moved * 100) / 100, turned: Math.round(turned) };
  check(moved > 0.5, 'the left stick ran the character: ' + JSON.stringify([before.camera, after.camera]));
  check(turned > 5, 'the right stick turned it: ' + JSON.stringify([before.camera, after.camera]));
}

// Sits through a full-screen advertisement and closes it once it may be closed, as a player
// does; returns the state after it.
async function closeAdvertisements(page, thumb, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const state = await gameState(page);
    if (state.ad === 'none') return state;
    check(Date.now() < end, 'an advertisement stayed open for ' + seconds + ' s');
    const close = thumb.control(state, 'Service Screens/Card/Close');
    if (close && close.reachable) await thumb.tapControl(state, 'Service Screens/Card/Close');
    await frames(page, 30);
  }
}

// =================================================================================================
// [SECTION] the cases, one phone each

const cases = {
  // Home, the level select, the briefing and level 1 played by touch to its end; level 2 is
  // open afterwards, and still open after the page is reloaded.
  async playFirstLevelAndReload(browser, url, report) {
    const page = await phonePage(browser);
    // A phone's browser holds sound back until the player touches the page; headless Chromium
    // does not, so its audio contexts are made to start that way.
    await page.evaluateOnNewDocument(() => {
      const Native = window.AudioContext;
      window.AudioContext = class extends Native {
        constructor(...args) {
          super(...args);
          this.suspend();
        }
      };
      // A phone's vibration, which headless Chromium has not: every buzz asked for is kept.
      window.buzzes = [];
      navigator.vibrate = (ms) => {
        window.buzzes.push(ms);
        return true;
      };
    });
    report.homeMs = await openGame(page, url);
    const thumb = new Thumb(page);

    let state = await waitFor(page, 'the home screen', (s) => s.scene === 'Home' && thumb.control(s, 'Canvas/Play'));
    await frames(page, 10);
    const home = await page.screenshot({ path: path.join(out, 'home.png') });
    expectPicture(await pictureStats(page, home), 'the home screen');
    check(state.screen.width === PHONE.width * PHONE.deviceScaleFactor,
      'the canvas draws at the device pixel ratio: ' + JSON.stringify(state.screen));

    const audioBefore = await page.evaluate(() => window.shootingRange.audio());
    check(audioBefore.length > 0 && audioBefore.every((a) => a === 'suspended'),
      'no sound before the first touch: ' + JSON.stringify(audioBefore));
    await thumb.tapControl(state, 'Canvas/Play');
    state = await waitFor(page, 'the level select', (s) => s.scene === 'LevelSelection' && thumb.control(s, 'Canvas/Levels/1'));
    check(!state.progress.levelsOpen.includes(2), 'level 2 is locked on a new phone');
    const audioAfter = await page.evaluate(() => window.shootingRange.audio());
    check(audioAfter.every((a) => a === 'running'), 'sound runs after the first touch: ' + JSON.stringify(audioAfter));
    report.fullscreen = await page.evaluate(() => !!document.fullscreenElement);
    await frames(page, 10);
    state = await gameState(page);
    await thumb.tapControl(state, 'Canvas/Levels/1');
    state = await waitFor(page, 'the briefing', (s) => s.scene === 'Level' && thumb.control(s, 'Canvas/Information_pop/Panel/OK'), 120);
    await frames(page, 10);
    state = await gameState(page);
    await thumb.tapControl(state, 'Canvas/Information_pop/Panel/OK');

    // The countdown, then play at the phone's size, as the screenshot shows.
    state = await waitFor(page, 'the fire button', (s) => thumb.control(s, 'Canvas/HUD/Fire') && s.targets.length > 0, 60);
    await frames(page, 3);
    const play = await page.screenshot({ path: path.join(out, 'play.png') });
    expectPicture(await pictureStats(page, play), 'the level in play');
    // WebGL2 multisamples the 3D view as the desktop does, the sun casts shadows by default, and
    // the range keeps to a phone's drawing budget.
    check(state.render && state.render.samples >= 4, 'a multisampled 3D view: ' + JSON.stringify(state.render));
    check(state.render.shadows && state.render.renderScale === 1, 'shadows on, full scale: ' + JSON.stringify(state.render));
    check(state.render.drawCalls > 10 && state.render.drawCalls <= 150, 'within 150 draw calls: ' + JSON.stringify(state.render));
    report.render = state.render;
    // The rest draws one pixel per CSS pixel: software rendering at the phone's full size gives
    // a few frames a second on a small machine, too few to aim within the level's minute. The
    // touches, in CSS pixels, are the same.
    await page.setViewport({ ...PHONE, deviceScaleFactor: 1 });
    state = await waitFor(page, 'the canvas at one pixel per point', (s) => s.screen.width === PHONE.width, 20);

    // The phone shows another app: the level pauses, and stays paused when the page is back.
    await setPageHidden(page, true);
    state = await waitFor(page, 'the pause window while hidden', (s) => !s.focused && thumb.control(s, 'Canvas/Pause_pop/Panel/Resume'), 20);
    const quiet = await page.evaluate(() => window.shootingRange.audio());
    check(quiet.every((a) => a !== 'running'), 'no sound from a hidden page: ' + JSON.stringify(quiet));
    await setPageHidden(page, false);
    state = await waitFor(page, 'the page back', (s) => s.focused, 20);
    check(thumb.control(state, 'Canvas/Pause_pop/Panel/Resume'), 'the pause window waits for the player');
    await thumb.tapControl(state, 'Canvas/Pause_pop/Panel/Resume');
    state = await waitFor(page, 'play again', (s) => { const f = thumb.control(s, 'Canvas/HUD/Fire'); return f && f.reachable; }, 20);

    const aimer = new Aimer(thumb);
    const started = Date.now();
    let continues = 0;
    for (;;) {
      state = await gameState(page);
      if (thumb.control(state, 'Canvas/LevelComplate_pop/Panel/Normal/Next')) break;
      check(!thumb.control(state, 'Canvas/Levelfail_pop/Panel/Home'), 'level 1 was lost after ' + aimer.shots + ' shots');
      check(Date.now() - started < 480000, 'level 1 is not done after eight minutes (' + aimer.shots + ' shots); the last steps: ' + JSON.stringify(aimer.recent));
      // Out of time or bullets (a slow machine draws few frames a second): watch the video for
      // another go, as a player may.
      const watch = thumb.control(state, 'Canvas/Continues_pop/Panel/Watch');
      if (watch && watch.reachable) {
        check(continues < 3, 'level 1 needed more than three continues');
        continues += 1;
        await thumb.tapControl(state, 'Canvas/Continues_pop/Panel/Watch');
        await closeAdvertisements(page, thumb, 120);
        continue;
      }
      if (state.ad !== 'none' || !thumb.control(state, 'Canvas/HUD/Fire')) {
        await frames(page, 2);
        continue;
      }
      const did = await aimer.step(state);
      if (did === 'fire') await frames(page, 6);
      if (did === 'none') await frames(page, 3);
    }
    report.shots = aimer.shots;
    report.continues = continues;
    // Each of level 1's three targets buzzed the phone once when its hit counted.
    const buzzes = await page.evaluate(() => window.buzzes);
    check(buzzes.length === 3 && buzzes.every((ms) => ms === 60), 'the buzzes: ' + JSON.stringify(buzzes));
    report.levelSeconds = Math.round((Date.now() - started) / 100) / 10;
    state = await closeAdvertisements(page, thumb);
    await frames(page, 10);
    await page.screenshot({ path: path.join(out, 'complete.png') });
    state = await gameState(page);
    check(state.progress.levelReached >= 2, 'the stored progress says level ' + state.progress.levelReached);

    await thumb.tapControl(state, 'Canvas/LevelComplate_pop/Panel/Normal/Home');
    state = await waitFor(page, 'the home screen', (s) => s.scene === 'Home' && thumb.control(s, 'Canvas/Play'), 60);
    await frames(page, 10);
    state = await closeAdvertisements(page, thumb);
    await thumb.tapControl(state, 'Canvas/Play');
    state = await waitFor(page, 'the level select', (s) => s.scene === 'LevelSelection' && s.progress.levelsOpen.length > 0);
    check(state.progress.levelsOpen.includes(2), 'level 2 is open: ' + JSON.stringify(state.progress));

    // A reload keeps it.
    report.reloadMs = await openGame(page, url);
    state = await waitFor(page, 'the home screen after the reload', (s) => s.scene === 'Home' && thumb.control(s, 'Canvas/Play'));
    check(state.progress.levelReached >= 2, 'after the reload the progress says level ' + state.progress.levelReached);
    await frames(page, 10);
    state = await gameState(page);
    await thumb.tapControl(state, 'Canvas/Play');
    state = await waitFor(page, 'the level select after the reload', (s) => s.scene === 'LevelSelection' && s.progress.levelsOpen.length > 0);
    check(state.progress.levelsOpen.includes(2), 'level 2 is open after the reload: ' + JSON.stringify(state.progress));
    const stored = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('shooting-range:')));
    check(stored.length > 0, 'the page storage holds the game\'s files');
    report.storedFiles = stored;
    await page.close();
  },

  // Turning the phone re-lays the canvas at the device pixel ratio, and so does a change of the
  // ratio alone; held upright, the page asks for the phone to be turned, as the ranges are laid
  // out sideways.
  async turningThePhone(browser, url) {
    const page = await phonePage(browser);
    await openGame(page, url);
    const thumb = new Thumb(page);
    await waitFor(page, 'the home screen', (s) => s.scene === 'Home' && thumb.control(s, 'Canvas/Play'));
    const portrait = { ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false };
    // Last, the same screen at another pixel ratio (the page zoomed, another display).
    for (const view of [portrait, PHONE, { ...PHONE, deviceScaleFactor: 2 }]) {
      await page.setViewport(view);
      const w = view.width * view.deviceScaleFactor;
      const h = view.height * view.deviceScaleFactor;
      const state = await waitFor(page, 'a ' + w + '×' + h + ' screen', (s) => s.screen.width === w && s.screen.height === h, 20);
      const hint = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
      if (view.isLandscape) {
        check(!hint, 'no hint to turn the phone when it is sideways');
        const play = thumb.control(state, 'Canvas/Play');
        check(play && play.reachable && play.x >= 0 && play.x + play.width <= w && play.y + play.height <= h,
          'Play fits the ' + w + '×' + h + ' screen: ' + JSON.stringify(play));
      } else {
        check(hint, 'held upright, the page asks for the phone to be turned');
      }
    }
    await page.close();
  },

  // The shooter layer's scenes, opened by the page address.
  async sandboxScenes(browser, url, report) {
    const page = await phonePage(browser);
    report.scenes = {};
    const thumb = new Thumb(page);
    for (const scene of ['Sandbox', 'TouchRange', 'MenuLoader']) {
      await openGame(page, url + '?scene=' + scene);
      let state = await waitFor(page, 'the ' + scene + ' scene', (s) => s.scene === scene, 60);
      if (scene === 'MenuLoader') {
        // Its Play loads the touch range behind a progress display; a tap opens it once loaded.
        state = await waitFor(page, 'the loader\'s Play', (s) => thumb.control(s, 'Canvas/Play'), 30);
        await thumb.tapControl(state, 'Canvas/Play');
        const end = Date.now() + 60000;
        while ((await gameState(page)).scene === 'MenuLoader') {
          check(Date.now() < end, 'the loaded touch range did not open on a tap');
          await frames(page, 30);
          await thumb.tap(PHONE.width * 0.5, PHONE.height * 0.3);
        }
        check((await gameState(page)).scene === 'TouchRange', 'the menu loader opens the touch range');
      }
      await frames(page, 30);
      if (scene === 'TouchRange') await twoThumbsOnTheSticks(page, report);
      const picture = await page.screenshot({ path: path.join(out, 'scene-' + scene + '.png') });
      const stats = await pictureStats(page, picture);
      expectPicture(stats, 'the ' + scene + ' scene');
      report.scenes[scene] = stats.colours;
    }
    await page.close();
  },

  // Share puts the game's address on the page's clipboard, and the notice says so.
  async shareCopiesToTheClipboard(browser, url) {
    await browser.overridePermissions(new URL(url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const page = await phonePage(browser);
    await openGame(page, url);
    const thumb = new Thumb(page);
    const state = await waitFor(page, 'the home screen', (s) => s.scene === 'Home' && thumb.control(s, 'Canvas/Share'));
    await thumb.tapControl(state, 'Canvas/Share');
    await frames(page, 10);
    const text = await page.evaluate(() => navigator.clipboard.readText());
    check(/^Download Shooting Range from https?:\/\//.test(text), 'the clipboard holds the game\'s address: ' + JSON.stringify(text));
    await page.close();
  },

  // The autoplay player (the desktop's, through the same device input) plays every range in the
  // browser, and a careless one reaches the continue offer and watches the rewarded video. A
  // smaller screen, so the software renderer keeps up.
  async everyRangeByTheAutoplayPlayer(browser, url, report) {
    const runs = [['1-15', '', 15], ['1', '&miss=5', 1]];
    report.levels = [];
    for (const [levels, extra, count] of runs) {
      const page = await phonePage(browser, null, { ...PHONE, width: 640, height: 360, deviceScaleFactor: 1 });
      const lines = [];
      let done = false;
      page.on('console', (m) => {
        const text = m.text();
        if (text.startsWith('{"level"')) lines.push(JSON.parse(text));
        if (text === 'autoplay: done') done = true;
      });
      await openGame(page, url + '?autoplay=' + levels + extra);
      const end = Date.now() + 900000;
      while (!done) {
        check(Date.now() < end, 'the autoplay player did not finish ' + levels + ': ' + JSON.stringify(lines));
        await new Promise((r) => setTimeout(r, 500));
      }
      check(lines.length === count && lines.every((l) => l.result === 'complete'),
        'every range of ' + levels + ' complete: ' + JSON.stringify(lines));
      if (extra) check(lines[0].continues >= 1, 'the careless player took a continue: ' + JSON.stringify(lines));
      report.levels.push(...lines.map((l) => l.level + ':' + l.result + (l.continues ? '+' + l.continues : '')));
      await page.close();
    }
  },

  // A desktop browser: the mouse clicks, Enter presses an open window's main button, Escape
  // pauses, as in the desktop build.
  async desktopMouseAndKeys(browser, url) {
    const desktop = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false, isLandscape: true };
    const page = await phonePage(browser, null, desktop);
    await openGame(page, url);
    const thumb = new Thumb(page);
    const click = async (state, path) => {
      const c = thumb.control(state, path);
      check(c && c.reachable, 'a reachable "' + path + '": ' + JSON.stringify(c));
      const k = desktop.width / state.screen.width;
      await page.mouse.click((c.x + c.width / 2) * k, (c.y + c.height / 2) * k, { delay: 50 });
      await frames(page, 3);
    };
    const key = async (name) => {
      await page.keyboard.down(name);
      await frames(page, 3);
      await page.keyboard.up(name);
      await frames(page, 3);
    };
    let state = await waitFor(page, 'the home screen', (s) => s.scene === 'Home' && thumb.control(s, 'Canvas/Play'));
    check(state.screen.width === 1280 && state.screen.height === 720, 'a 1280×720 canvas: ' + JSON.stringify(state.screen));
    await click(state, 'Canvas/Play');
    state = await waitFor(page, 'the level select', (s) => s.scene === 'LevelSelection' && thumb.control(s, 'Canvas/Levels/1'));
    await frames(page, 10);
    await click(await gameState(page), 'Canvas/Levels/1');
    state = await waitFor(page, 'the briefing', (s) => s.scene === 'Level' && thumb.control(s, 'Canvas/Information_pop/Panel/OK'), 120);
    await frames(page, 10);
    await key('Enter');
    state = await waitFor(page, 'play after Enter', (s) => { const f = thumb.control(s, 'Canvas/HUD/Fire'); return f && f.reachable; }, 30);
    await key('Escape');
    state = await waitFor(page, 'the pause window after Escape', (s) => thumb.control(s, 'Canvas/Pause_pop/Panel/Resume'), 20);
    await page.close();
  },

  // Stored progress damaged in the page's storage: the game says so, starts from defaults and
  // keeps the damaged copy aside, as on a disk; the next reload says nothing more.
  async damagedStoredProgress(browser, url) {
    const page = await phonePage(browser);
    await openGame(page, url);
    const damaged = '{"levelReached": 7, "broken';
    await page.evaluate((text) => localStorage.setItem('shooting-range:prefs.json', text), damaged);
    page.consoleLines.length = 0;
    await openGame(page, url);
    const thumb = new Thumb(page);
    let state = await waitFor(page, 'the home screen', (s) => s.scene === 'Home' && thumb.control(s, 'Canvas/Play'));
    check(state.progress.levelReached === 0, 'the game starts from defaults: ' + JSON.stringify(state.progress));
    const said = page.consoleLines.filter((l) => /prefs\.json/.test(l) && /could not be read/.test(l));
    check(said.length === 1, 'the game names the damaged file once: ' + JSON.stringify(page.consoleLines.slice(-5)));
    const kept = await page.evaluate(() => localStorage.getItem('shooting-range:prefs.json.damaged'));
    check(kept === damaged, 'the damaged copy is kept aside in the storage: ' + JSON.stringify(kept));
    page.consoleLines.length = 0;
    await openGame(page, url);
    state = await waitFor(page, 'the home screen again', (s) => s.scene === 'Home');
    check(!page.consoleLines.some((l) => /could not be read/.test(l)), 'nothing more to say after the reload');
    await page.close();
  },

  // The server hands out the site's files and nothing outside it, compressed when asked.
  async serverServesOnlyTheSite(browser, url) {
    const get = (target, headers = {}) => new Promise((resolve, reject) => {
      const u = new URL(url);
      const request = http.request({ host: u.hostname, port: u.port, path: target, headers }, (response) => {
        response.resume();
        response.on('end', () => resolve(response));
      });
      request.on('error', reject);
      request.end();
    });
    for (const target of ['/../package.json', '/..%2f..%2fREADME.md', '/%2e%2e/%2e%2e/README.md', '/nothing-here']) {
      const r = await get(target);
      check(r.statusCode === 404, target + ' is not served: ' + r.statusCode);
    }
    const wasm = await get('/shooting-range.wasm', { 'Accept-Encoding': 'gzip' });
    check(wasm.statusCode === 200 && wasm.headers['content-type'] === 'application/wasm' &&
      wasm.headers['content-encoding'] === 'gzip', 'the WebAssembly is served compressed as WebAssembly: ' + JSON.stringify(wasm.headers));
  },

  // A private window without storage: the game runs, says once that it will not save.
  async withoutStorage(browser, url) {
    const page = await phonePage(browser);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The page may not use storage', 'SecurityError'); },
      });
    });
    await openGame(page, url);
    const thumb = new Thumb(page);
    let state = await waitFor(page, 'the home screen', (s) => s.scene === 'Home' && thumb.control(s, 'Canvas/Play'));
    const notice = await page.evaluate(() => window.shootingRange.notice);
    check(notice && /not be saved/.test(notice), 'the page says progress is not saved: ' + notice);
    await thumb.tapControl(state, 'Canvas/Play');
    state = await waitFor(page, 'the level select', (s) => s.scene === 'LevelSelection');
    const said = page.consoleLines.filter((l) => /not be saved/.test(l)).length;
    check(said === 1, 'said once, not ' + said + ' times');
    await page.close();
  },

  // No WebGL2: a clear message instead of a blank canvas.
  async withoutWebGL2(browser, url) {
    const page = await phonePage(browser);
    await page.evaluateOnNewDocument(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
      };
    });
    await page.goto(url);
    await page.waitForFunction(() => window.shootingRange && window.shootingRange.failure, { timeout: 30000 });
    const shown = await page.evaluate(() => document.getElementById('failure').hidden ? '' : document.getElementById('failure').innerText);
    check(/WebGL2/.test(shown), 'the page names WebGL2: ' + shown);
    await page.close();
  },

  // The content does not arrive: the page says which file and why.
  async contentDownloadFails(browser, url) {
    const page = await phonePage(browser);
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('/shooting-range.data')) {
        request.respond({ status: 404, contentType: 'text/plain', body: 'not found' });
      } else {
        request.continue();
      }
    });
    await page.goto(url);
    await page.waitForFunction(() => window.shootingRange && window.shootingRange.failure, { timeout: 30000 });
    const failure = await page.evaluate(() => window.shootingRange.failure);
    check(/shooting-range\.data/.test(failure) && /404/.test(failure), 'the page names the file and the answer: ' + failure);
    await page.close();
  },
};

// =================================================================================================
// [SECTION] the run

const server = await serve(site);
const browser = await launchBrowser();
let failed = 0;
const reports = {};
try {
  for (const [name, run] of Object.entries(cases)) {
    if (only && name !== only) continue;
    const report = {};
    const start = Date.now();
    // Each case on a phone of its own: a browser context with its own storage.
    const context = await browser.createBrowserContext();
    try {
      await run(context, server.url, report);
      reports[name] = { ok: true, seconds: (Date.now() - start) / 1000, ...report };
      console.log('ok    ' + name + ' ' + JSON.stringify(reports[name]));
    } catch (e) {
      failed += 1;
      reports[name] = { ok: false, error: e.message };
      console.log('FAIL  ' + name + ': ' + e.message);
    } finally {
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.stop();
}
fs.writeFileSync(path.join(out, 'report.json'), JSON.stringify(reports, null, 2) + '\n');
console.log(failed ? failed + ' browser case(s) failed' : 'all browser cases passed; screenshots in ' + out);
process.exit(failed ? 1 : 0);
