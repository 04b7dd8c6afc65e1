// The browser build's performance, measured in one run (scripts/bench-web builds what it needs):
//   - the level scene frame with the player in the browser against the desktop build, the same
//     probe (LevelFrameProbe.cpp) on the same machine, taking turns; the middle of three each;
//   - page load to the home screen in headless Chromium on the software renderer, a fresh
//     browser profile each time, so everything is downloaded;
//   - what a phone downloads: every file of the site, compressed as the server sends it.
//
//   node bench/web/run.mjs [--markdown] [--loads N]
// Prints one table with each goal and a verdict, writes build/web/bench-report.json, and exits 1
// when a goal is missed.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { launchBrowser, openGame, phonePage, repository, serve, waitFor } from '../../tests/web/harness.mjs';

const args = process.argv.slice(2);
const markdown = args.includes('--markdown');
const loadsAt = args.indexOf('--loads');
const loads = loadsAt >= 0 ? Number(args[loadsAt + 1]) : 5;
const site = path.join(repository, 'build', 'web', 'site');
const benchSite = path.join(repository, 'build', 'web', 'bench-site');
const nativeProbe = path.join(repository, 'build', 'default', 'bench', 'web', 'level-frame-probe');
const SITE_FILES = ['index.html', 'page.js', 'shooting-range.js', 'shooting-range.wasm', 'shooting-range.data'];

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

function runNativeProbe() {
  const run = spawnSync(nativeProbe, [], { env: { ...process.env, ALSOFT_DRIVERS: 'null' }, encoding: 'utf8' });
  if (run.status !== 0) throw new Error('the desktop probe failed: ' + run.stderr);
  return JSON.parse(run.stdout.trim().split('\n').pop());
}

async function runBrowserProbe(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.probeResult, { timeout: 300000 });
  const result = await page.evaluate(() => window.probeResult);
  await page.close();
  if (result.error) throw new Error('the browser probe failed: ' + result.error);
  return result;
}

async function pageLoads(browser, url) {
  const times = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context);
    times.push(await openGame(page, url));
    await waitFor(page, 'the home screen', (s) => s.scene === 'Home');
    await context.close();
  }
  return times;
}

function compressedSize(url, file) {
  return new Promise((resolve, reject) => {
    http.get(url + file, { headers: { 'Accept-Encoding': 'gzip' } }, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve(bytes));
    }).on('error', reject);
  });
}

for (const [what, file] of [['the site', path.join(site, 'index.html')], ['the browser probe', path.join(benchSite, 'index.html')], ['the desktop probe', nativeProbe]]) {
  if (!fs.existsSync(file)) {
    console.error('bench-web: ' + what + ' is missing (' + file + '); run scripts/bench-web');
    process.exit(2);
  }
}

const siteServer = await serve(site);
const benchServer = await serve(benchSite);
const browser = await launchBrowser();
let report;
try {
  // Turn about, three times each: the machine's own speed drifts between runs (a shared
  // machine's neighbours, its clock), and both builds should meet the same drifts.
  const webRuns = [];
  const nativeRuns = [];
  for (let i = 0; i < 3; i++) {
    nativeRuns.push(runNativeProbe());
    webRuns.push(await runBrowserProbe(browser, benchServer.url));
  }
  const middle = (runs) => [...runs].sort((a, b) => a.frameMicroseconds - b.frameMicroseconds)[1];
  const web = middle(webRuns);
  const native = middle(nativeRuns);
  const times = await pageLoads(browser, siteServer.url);
  const sizes = {};
  for (const f of SITE_FILES) sizes[f] = await compressedSize(siteServer.url, f);
  const download = Object.values(sizes).reduce((a, b) => a + b, 0);
  report = {
    frame: { web, native, ratio: web.frameMicroseconds / native.frameMicroseconds, webRuns, nativeRuns },
    homeMilliseconds: { median: median(times), all: times },
    download: { bytes: download, files: sizes },
  };
} finally {
  await browser.close();
  siteServer.stop();
  benchServer.stop();
}

const rows = [
  ['level scene frame with the player, browser ÷ desktop',
    report.frame.ratio.toFixed(2) + '× (' + report.frame.web.frameMicroseconds.toFixed(1) + ' µs ÷ ' + report.frame.native.frameMicroseconds.toFixed(1) + ' µs)',
    '≤ 1.6×', report.frame.ratio <= 1.6],
  ['page load to the home screen (headless Chromium, software GL; median of ' + loads + ')',
    Math.round(report.homeMilliseconds.median) + ' ms', '≤ 2 s', report.homeMilliseconds.median <= 2000],
  ['what a phone downloads (compressed)',
    (report.download.bytes / 1e6).toFixed(2) + ' MB', '≤ 8 MB', report.download.bytes <= 8e6],
];
if (markdown) {
  console.log('| what | goal | measured |\n|---|---|---|');
  for (const [what, measured, goal] of rows) console.log('| ' + what + ' | ' + goal + ' | ' + measured + ' |');
} else {
  for (const [what, measured, goal, ok] of rows) {
    console.log((ok ? 'ok    ' : 'MISS  ') + what.padEnd(80) + ' ' + measured.padEnd(34) + ' goal ' + goal);
  }
}
fs.writeFileSync(path.join(repository, 'build', 'web', 'bench-report.json'), JSON.stringify(report, null, 2) + '\n');
process.exit(rows.every((r) => r[3]) ? 0 : 1);
