// How long stop takes behind a flood of short lines: during go infinite,
// 200,000 isready (LINES) and then stop in one write; timed from the moment
// the pipe has taken the write to the bestmove. Each try is a fresh engine.
// Prints the median and the largest over TRIES (default 5).
// Usage: node perf/short_line_flood.mjs [--lines N] [--tries N] ENGINE [ARGUMENT...]
//   e.g. node perf/short_line_flood.mjs node build/web/vorne-uci.js
//        node perf/short_line_flood.mjs build/release/vorne-uci
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const args = process.argv.slice(2);
let lines = 200000, tries = 5;
while (args[0]?.startsWith('--')) {
  const [flag, value] = args.splice(0, 2);
  if (flag === '--lines') lines = Number(value);
  else if (flag === '--tries') tries = Number(value);
  else throw new Error(`unknown flag ${flag}`);
}
if (!args.length) throw new Error('usage: short_line_flood.mjs [--lines N] [--tries N] ENGINE [ARGUMENT...]');

function once() {
  return new Promise((done, fail) => {
    const engine = spawn(args[0], args.slice(1), { stdio: ['pipe', 'pipe', 'inherit'] });
    const output = createInterface({ input: engine.stdout });
    let taken = null, flooded = false, readyoks = 0;
    output.on('line', line => {
      if (line === 'readyok') readyoks++;
      if (!flooded && line.startsWith('info depth')) {
        flooded = true;
        engine.stdin.write('isready\n'.repeat(lines) + 'stop\n', () => { taken = performance.now(); });
      }
      if (line.startsWith('bestmove')) {
        const ms = performance.now() - taken;
        engine.stdin.end('quit\n');
        engine.on('exit', () => (readyoks === lines ? done(ms) : fail(new Error(`${readyoks} readyok of ${lines}`))));
      }
    });
    engine.stdin.write('uci\ngo infinite\n');
  });
}

const delays = [];
for (let i = 0; i < tries; i++) delays.push(await once());
delays.sort((a, b) => a - b);
const median = delays.length % 2 ? delays[delays.length >> 1] : (delays[delays.length / 2 - 1] + delays[delays.length / 2]) / 2;
console.log(`${lines} isready then stop during go infinite: stop -> bestmove median ${median.toFixed(1)} ms, ` +
  `largest ${delays.at(-1).toFixed(1)} ms (${tries} tries)`);
