// What the browser tests share: the site's server (scripts/serve-web), headless Chromium with
// a phone's screen and touch, and ways to wait on the game and judge a screenshot.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repository = path.resolve(here, '..', '..');

// A phone held sideways: 2340 × 1080 pixels at a device pixel ratio of 3.
export const PHONE = {
  width: 780, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true,
};

// Debian's Chromium, another found on PATH, or the one $CHROMIUM names.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium (scripts/install-deps --web) or set CHROMIUM');
}

// Starts scripts/serve-web on a free port; resolves to { url, stop }.
export function serve(site) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(repository, 'scripts', 'serve-web'), ['--port', '0', '--site', site],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let output = '';
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(output);
      if (match) resolve({ url: match[0], stop: () => child.kill('SIGTERM') });
    });
    child.on('exit', (code) => reject(new Error('serve-web ended (' + code + '): ' + output)));
  });
}

export async function launchBrowser(extraArgs = []) {
  const args = [...extraArgs,
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
  ];
  // Chromium refuses to start as root with its sandbox; people run this as themselves.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'sr-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: 'new', args, userDataDir, protocolTimeout: 300000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

// A page with a phone's screen, in a browser or one of its contexts; the console's lines go to
// `log` (and are kept in page.consoleLines).
export async function phonePage(browser, log, viewport = PHONE) {
  const page = await browser.newPage();
  const userAgent = await (browser.userAgent ? browser : browser.browser()).userAgent();
  await page.emulate({ viewport, userAgent });
  page.consoleLines = [];
  page.on('console', (m) => {
    page.consoleLines.push(m.text());
    if (log) log(m.text());
  });
  page.on('pageerror', (e) => {
    page.consoleLines.push('page error: ' + e.message);
    if (log) log('page error: ' + e.message);
  });
  return page;
}

// Waits until the game is ready or the page reports why it is not; returns the milliseconds.
export async function openGame(page, url) {
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(
    () => window.shootingRange && (window.shootingRange.ready || window.shootingRange.failure),
    { timeout: 120000, polling: 50 });
  const failure = await page.evaluate(() => window.shootingRange.failure);
  if (failure) throw new Error('the page says: ' + failure);
  return Date.now() - start;
}

export async function gameState(page) {
  return page.evaluate(() => window.shootingRange.state());
}

// Lets the browser draw `n` more frames.
export async function frames(page, n = 1) {
  await page.evaluate((count) => new Promise((done) => {
    const step = (left) => (left <= 0 ? done() : requestAnimationFrame(() => step(left - 1)));
    step(count);
  }), n);
}

// Polls the game's state until `test(state)` holds; throws with `what` after `seconds`.
export async function waitFor(page, what, test, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let state = null;
  while (Date.now() < end) {
    state = await gameState(page);
    if (state && test(state)) return state;
    await frames(page, 2);
  }
  throw new Error('waited ' + seconds + ' s for ' + what + '; last state: ' + JSON.stringify(state).slice(0, 600));
}

// How a screenshot looks: distinct colours (rounded) and the share of its most common one. A
// blank or single-colour picture has a handful of colours and one that covers nearly all. It
// is judged inside `page` itself: another tab would take the focus from the game.
export async function pictureStats(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4 * 7) {
      const key = (data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    let most = 0;
    let total = 0;
    for (const c of counts.values()) {
      most = Math.max(most, c);
      total += c;
    }
    return { width: image.width, height: image.height, colours: counts.size, commonest: most / total };
  }, Buffer.from(png).toString('base64'));
}

export function expectPicture(stats, what) {
  if (stats.colours < 40 || stats.commonest > 0.9) {
    throw new Error(what + ' looks blank: ' + JSON.stringify(stats));
  }
}
