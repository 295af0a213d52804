// The page measured as a site would be, on the server `make serve` runs and
// Debian's headless Chromium:
// - Lighthouse (its default, mobile preset), RUNS runs: the median of its
//   performance, accessibility, best-practices and SEO scores, and the
//   performance score of the page without its script, which shows how much
//   of a low score is the machine's load;
// - what a first visit transfers, file by file, compressed as served, and
//   how much of it is the engine;
// - the time from opening the page to a playable board, and to the engine's
//   first readyok, and how long `stop` takes to bring a bestmove back from
//   `go infinite`: medians (and the largest) of RUNS loads or tries.
// Usage: node tests/web/measure_page.mjs [WEB_DIR [RUNS]]   (3 runs by default)
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchChromium, modules, root, sleep, startServer } from './browser.mjs';

const webDir = resolve(process.argv[2] || join(root, 'build', 'web'));
const runs = Number(process.argv[3] || 3);
const lighthouse = (await import(join(modules, 'lighthouse', 'core', 'index.js'))).default;

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
// Sizes in KiB (1024 bytes), so named.
const KiB = bytes => `${(bytes / 1024).toFixed(1)} KiB`;

const server = await startServer(webDir);
const browser = await launchChromium(['--remote-debugging-port=0']);
try {
  // Lighthouse, each run in a fresh tab of its own.
  const port = Number(new URL(browser.wsEndpoint()).port);
  const scores = { performance: [], accessibility: [], 'best-practices': [], seo: [] };
  const findings = new Set();
  for (let run = 0; run < runs; run++) {
    const result = await lighthouse(server.url, { port, output: 'json', logLevel: 'error' });
    for (const [id, list] of Object.entries(scores)) list.push(Math.round(result.lhr.categories[id].score * 100));
    for (const category of Object.keys(scores)) {
      for (const ref of result.lhr.categories[category].auditRefs) {
        const audit = result.lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 0.9) findings.add(`${category}: ${audit.title} (${audit.displayValue || audit.score})`);
      }
    }
  }
  console.log(`Lighthouse, mobile preset, median of ${runs} runs:`);
  for (const [id, list] of Object.entries(scores)) console.log(`  ${id.padEnd(15)} ${median(list)}   (runs: ${list.join(', ')})`);
  for (const finding of findings) console.log(`  below 90 in some run: ${finding}`);

  // The same runs on index.html without its script, served alone: what
  // this machine's load leaves of the performance score for a page that
  // runs nothing, the floor to read the page's own score against.
  const bare = mkdtempSync(join(tmpdir(), 'vorne-bare-page-'));
  for (const name of ['index.html', 'page.css', 'favicon.svg']) copyFileSync(join(webDir, name), join(bare, name));
  writeFileSync(join(bare, 'index.html'), readFileSync(join(bare, 'index.html'), 'utf8').replace(/<script[^>]*><\/script>/g, ''));
  const bareServer = await startServer(bare);
  const floor = [];
  for (let run = 0; run < runs; run++) {
    const result = await lighthouse(bareServer.url, { port, output: 'json', logLevel: 'error' });
    floor.push(Math.round(result.lhr.categories.performance.score * 100));
  }
  bareServer.stop();
  rmSync(bare, { recursive: true, force: true });
  console.log(`  the page without its script, as a floor: performance ${median(floor)}   (runs: ${floor.join(', ')})`);

  // What a first visit transfers, with the cache off: what the server sent.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  server.sent.length = 0;
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('vorne-engine-ready').length > 0, { timeout: 60000 });
  await sleep(500);
  // The engine is its worker and its WebAssembly; the rest is the page, its
  // icons and manifest, and what its service worker caches.
  let total = 0, engine = 0;
  console.log('A first visit transfers (file bodies as sent, gzipped where the browser accepts it):');
  for (const { path, bytes } of server.sent) {
    total += bytes;
    if (path.startsWith('/vorne-')) engine += bytes;
    console.log(`  ${path.padEnd(28)} ${KiB(bytes)}`);
  }
  console.log(`  ${'total'.padEnd(28)} ${KiB(total)}, of which the engine ${KiB(engine)}`);
  await context.close();

  // Time to a playable board and to the engine, on fresh loads; and stop's
  // delay, timed where the page meets the worker.
  const board = [], ready = [], stops = [];
  for (let run = 0; run < Math.max(runs, 5); run++) {
    const fresh = await browser.createBrowserContext();
    const tab = await fresh.newPage();
    await tab.evaluateOnNewDocument(() => {
      const Original = Worker;
      window.__stops = [];
      window.Worker = class extends Original {
        constructor(...args) {
          super(...args);
          let stopped = null;
          this.addEventListener('message', event => {
            if (stopped !== null && String(event.data).startsWith('bestmove')) { window.__stops.push(performance.now() - stopped); stopped = null; }
          });
          const post = this.postMessage.bind(this);
          this.postMessage = line => { if (line === 'stop') stopped = performance.now(); post(line); };
        }
      };
    });
    await tab.goto(server.url, { waitUntil: 'load' });
    await tab.waitForFunction(() => performance.getEntriesByName('vorne-engine-ready').length > 0, { timeout: 60000 });
    const marks = await tab.evaluate(() => ({
      board: performance.getEntriesByName('vorne-board-ready')[0].startTime,
      ready: performance.getEntriesByName('vorne-engine-ready')[0].startTime,
    }));
    board.push(marks.board);
    ready.push(marks.ready);
    await tab.click('#analyse');
    await sleep(1000);
    await tab.click('#analyse');
    await tab.waitForFunction(() => window.__stops.length > 0, { timeout: 10000 });
    stops.push(...await tab.evaluate(() => window.__stops));
    await fresh.close();
  }
  const line = (what, list) => console.log(`  ${what.padEnd(28)} median ${median(list).toFixed(1)} ms, largest ${Math.max(...list).toFixed(1)} ms (${list.length} tries)`);
  console.log('From opening the page:');
  line('to a playable board', board);
  line("to the engine's readyok", ready);
  console.log('While analysing:');
  line('stop -> bestmove', stops);
} finally {
  await browser.close();
  server.stop();
}
