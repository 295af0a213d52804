// The WebAssembly engine in headless Chromium, from a plain static server
// that sends no special headers: on the UCI console page of build/web, a
// Web Worker of each build (SIMD, and the one without) starts and answers
// uci; during go infinite isready gets readyok and stop a bestmove within
// 100 ms (median of the tries); bench counts the benchmark's nodes. Then
// the figures, each build's bench beside native vorne-uci's and the Node
// form's, measured in turn: node rates, stop delays, the time to uciok.
// A WebAssembly engine starts in a quick compiler and moves its busiest
// functions to the optimising one while it runs: each round runs bench
// three times in one engine, and reports the first (a fresh engine) and the
// last (warmed up).
//
// Usage: node tests/web/engine_test.mjs [WEB_DIR [VORNE_UCI [ROUNDS [TRIES]]]]
//   (defaults: build/web, build/release/vorne-uci, 1 round of bench, 20 tries)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchChromium, root, startServer } from './browser.mjs';

const web = process.argv[2] || join(root, 'build', 'web');
const native = process.argv[3] || join(root, 'build', 'release', 'vorne-uci');
const rounds = Number(process.argv[4] || 1);
const tries = Number(process.argv[5] || 20);
const STOP_MS = 100;
const benchNodes = Number(readFileSync(join(root, 'tests', 'transcripts', 'bench.out'), 'latin1')
  .match(/^Nodes: (\d+)$/m)[1]);
// The strong search's fingerprint; the rates are those of the classic
// search's bench, vorne's, the same work in every build.
const strongBenchNodes = Number(readFileSync(join(root, 'tests', 'strong_bench_nodes.txt'), 'latin1'));
const CLASSIC = 'setoption name Search value Classic';

const failures = [];
function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures.push(what);
}
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const n = sorted.length;
  return n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
};

// Runs in the page: a worker of the given script, the UCI exchanges above,
// timed with the page's clock. Returns the figures, or { error }.
async function driveWorker(script, tries, benchRuns) {
  const lines = [];
  let waiting = null;
  const worker = new Worker(script);
  const started = performance.now();
  worker.onmessage = (event) => {
    lines.push({ text: event.data, at: performance.now() });
    if (waiting) waiting();
  };
  let seen = 0;
  // The next line that starts with prefix, after those already taken.
  async function next(prefix, timeoutMs = 30000) {
    const deadline = performance.now() + timeoutMs;
    for (;;) {
      while (seen < lines.length) {
        const line = lines[seen++];
        if (line.text.startsWith(prefix)) return line;
      }
      if (performance.now() > deadline) throw new Error(`no '${prefix}' from the engine`);
      await new Promise((wake) => { waiting = wake; setTimeout(wake, 50); });
      waiting = null;
    }
  }
  try {
    worker.postMessage('uci');
    const uciok = await next('uciok');
    const result = { uciokMs: uciok.at - started, readyMs: [], stopMs: [], moves: [], nps: [], nodes: [] };
    for (let i = 0; i < tries; ++i) {
      worker.postMessage(i % 2 ? 'position startpos moves e2e4 e7e5' : 'position startpos');
      worker.postMessage('go infinite');
      await next('info depth');
      await new Promise((wake) => setTimeout(wake, 20 + 7 * (i % 10)));  // into the search
      let asked = performance.now();
      worker.postMessage('isready');
      result.readyMs.push((await next('readyok')).at - asked);
      asked = performance.now();
      worker.postMessage('stop');
      const bestmove = await next('bestmove');
      result.stopMs.push(bestmove.at - asked);
      result.moves.push(bestmove.text);
    }
    worker.postMessage('bench');
    result.strongNodes = Number((await next('Nodes searched')).text.split(':')[1]);
    worker.postMessage('setoption name Search value Classic');  // runs in the page: no outer names
    for (let run = 0; run < benchRuns; ++run) {
      worker.postMessage('bench');
      result.nodes.push(Number((await next('Nodes searched')).text.split(':')[1]));
      result.nps.push(Number((await next('Nodes/second')).text.split(':')[1]));
    }
    worker.postMessage('quit');
    return result;
  } catch (error) {
    return { error: String(error), lines: lines.slice(-5).map((line) => line.text) };
  } finally {
    setTimeout(() => worker.terminate(), 100);
  }
}

// The node rates of the bench commands of one run of the program, in order.
function benchRates(command, args, input, env) {
  const output = execFileSync(command, args, { input, env: { ...process.env, ...env }, encoding: 'latin1' });
  return [...output.matchAll(/^Nodes\/second +: (\d+)$/gm)].map((match) => Number(match[1]));
}
const BENCH_RUNS = 3;
const benches = CLASSIC + '\n' + 'bench\n'.repeat(BENCH_RUNS) + 'quit\n';

const server = await startServer(web);
const browser = await launchChromium();
const figures = { native: [] };
for (const form of ['node simd', 'node plain', 'chromium simd', 'chromium plain'])
  for (const when of ['fresh', 'warmed up']) figures[`${form}, ${when}`] = [];
const record = (form, rates) => {
  if (rates.length !== BENCH_RUNS) return;
  figures[`${form}, fresh`].push(rates[0]);
  figures[`${form}, warmed up`].push(rates[BENCH_RUNS - 1]);
};
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  const response = await page.goto(`${server.url}uci-console.html`);
  check(response.ok(), 'the UCI console page loads from the static server');
  const headers = response.headers();
  check(!headers['cross-origin-opener-policy'] && !headers['cross-origin-embedder-policy'],
    'the server sends no cross-origin isolation headers');
  check(await page.evaluate(() => !self.crossOriginIsolated && typeof SharedArrayBuffer === 'undefined'),
    'the page has no SharedArrayBuffer to lean on');

  const runs = {};
  for (const [form, script] of [['simd', 'vorne-worker.js'], ['plain', 'vorne-worker.js?nosimd']]) {
    const result = await page.evaluate(driveWorker, script, tries, 1);
    runs[form] = result;
    if (result.error) {
      check(false, `the ${form} build in a worker: ${result.error} (last lines: ${result.lines.join(' | ')})`);
      continue;
    }
    check(result.moves.every((move) => /^bestmove [a-h][1-8][a-h][1-8][nbrq]?$/.test(move)),
      `${form}: ${tries} go infinite, each stopped with a legal-looking bestmove`);
    check(result.readyMs.length === tries, `${form}: isready answered during each search (median ` +
      `${median(result.readyMs).toFixed(1)} ms, at most ${Math.max(...result.readyMs).toFixed(1)} ms)`);
    check(median(result.stopMs) <= STOP_MS, `${form}: stop -> bestmove, median ${median(result.stopMs).toFixed(1)} ms ` +
      `(at most ${Math.max(...result.stopMs).toFixed(1)} ms) of ${tries}, within ${STOP_MS} ms`);
    check(result.strongNodes === strongBenchNodes,
      `${form}: the strong search's bench searches ${result.strongNodes} nodes (${strongBenchNodes} expected)`);
    check(result.nodes[0] === benchNodes, `${form}: the classic bench searches ${result.nodes[0]} nodes (${benchNodes} expected)`);
    console.log(`     ${form}: loaded to uciok in ${result.uciokMs.toFixed(0)} ms`);
  }

  // Node rates side by side, in turn, so that the machine's load falls on all.
  for (let round = 0; round < rounds; ++round) {
    figures.native.push(...benchRates(native, [], CLASSIC + '\nbench\nquit\n'));
    record('node simd', benchRates('node', [join(web, 'vorne-uci.js')], benches));
    record('node plain', benchRates('node', [join(web, 'vorne-uci.js')], benches, { VORNE_NO_SIMD: '1' }));
    for (const [form, script] of [['simd', 'vorne-worker.js'], ['plain', 'vorne-worker.js?nosimd']]) {
      const result = await page.evaluate(driveWorker, script, 0, BENCH_RUNS);
      if (!result.error) record(`chromium ${form}`, result.nps);
    }
  }
  check(errors.length === 0, `no error in the browser's console${errors.length ? ': ' + errors.join('; ') : ''}`);
} finally {
  await browser.close();
  server.stop();
}

const nativeRate = median(figures.native);
console.log(`bench node rates, median of ${rounds} round(s):`);
for (const [name, rates] of Object.entries(figures)) {
  if (rates.length === 0) continue;
  const rate = median(rates);
  console.log(`     ${name.padEnd(26)} ${String(Math.round(rate)).padStart(9)} nodes/s  ` +
    `${(100 * rate / nativeRate).toFixed(0).padStart(3)}% of native`);
}
if (failures.length) {
  console.log(`FAILED: ${failures.length} check(s)`);
  process.exit(1);
}
console.log('PASSED');
