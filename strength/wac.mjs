// A test suite of positions with known best moves ("Win at Chess" by
// default) for a UCI engine: how many it solves at a fixed time or node
// count per position, several positions at once. strength/wac.sh runs it.
import fs from 'node:fs';
import path from 'node:path';
import { Chess } from './chess.mjs';
import { EngineProcess, killAll, describeExit } from './engine_process.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);

const USAGE = `usage: wac.sh --engine CMD [--engine-option NAME=VALUE]... [--time SECONDS | --nodes N]
              [--concurrency N] [--suite FILE] [--verbose]
  --suite  EPD with bm (SAN) fields, or lines of FEN then best moves in UCI
           (default: ../shared/data/wac.epd beside the repository)`;

// The positions of FILE: { id, fen, best: Set of UCI moves, san: text }.
export function readSuite(file) {
    const out = [];
    const lines = fs.readFileSync(file, 'latin1').split('\n').map((l) => l.replace(/\r$/, '')).filter((l) => l.trim() && !l.startsWith('#'));
    lines.forEach((line, index) => {
        const fields = line.trim().split(/\s+/);
        const bm = /(?:^|;|\s)bm\s+([^;]+);/.exec(line);
        if (bm) {
            // EPD: four FEN fields, then operations.
            const fen = `${fields.slice(0, 4).join(' ')} 0 1`;
            const id = (/id\s+"([^"]*)"/.exec(line) || [])[1] || `#${index + 1}`;
            const board = new Chess(fen);
            const best = new Set();
            for (const san of bm[1].trim().split(/\s+/)) {
                const move = board.moves({ verbose: true }).find((m) => m.san.replace(/[+#]$/, '') === san.replace(/[+#!?]+$/, ''));
                if (!move) throw new Error(`${file}: ${id}: ${san} is not a legal move`);
                best.add(move.from + move.to + (move.promotion || ''));
            }
            out.push({ id, fen, best, san: bm[1].trim() });
        } else {
            // FEN (six fields), then the best moves, comma-separated.
            const fen = fields.slice(0, 6).join(' ');
            const best = new Set(fields.slice(6).join(',').split(',').filter(Boolean));
            out.push({ id: `#${index + 1}`, fen, best, san: [...best].join(',') });
        }
    });
    return out;
}

function parseArgs(argv) {
    const config = { engine: null, options: [], timeMs: 1000, nodes: 0, concurrency: 1, verbose: false,
        suite: path.join(here, '..', '..', 'shared', 'data', 'wac.epd') };
    for (let i = 0; i < argv.length; i++) {
        const arg = argv[i];
        const value = () => {
            if (i + 1 >= argv.length) throw new Error(`${arg} wants a value`);
            return argv[++i];
        };
        switch (arg) {
        case '--engine': config.engine = value(); break;
        case '--engine-option': {
            const text = value(), eq = text.indexOf('=');
            config.options.push(eq < 0 ? [text, null] : [text.slice(0, eq), text.slice(eq + 1)]);
            break;
        }
        case '--time': config.timeMs = Math.round(Number(value()) * 1000); config.nodes = 0; break;
        case '--nodes': config.nodes = Number(value()); break;
        case '--concurrency': config.concurrency = Number(value()); break;
        case '--suite': config.suite = value(); break;
        case '--verbose': config.verbose = true; break;
        case '-h': case '--help': console.log(USAGE); process.exit(0); break;
        default: throw new Error(`unknown argument: ${arg}`);
        }
    }
    if (!config.engine) throw new Error('--engine is missing');
    for (const [what, n] of [['--time', config.timeMs], ['--concurrency', config.concurrency]]) {
        if (!Number.isInteger(n) || n < 1) throw new Error(`${what} wants a positive number`);
    }
    if (!Number.isInteger(config.nodes) || config.nodes < 0) throw new Error('--nodes wants a whole number');
    return config;
}

// MOVE (UCI) in SAN where it is legal in FEN; as it is otherwise.
function sanOf(fen, move) {
    const board = new Chess(fen);
    const found = board.moves({ verbose: true }).find((m) => m.from + m.to + (m.promotion || '') === move);
    return found ? found.san : move;
}

// A UCI engine, started once and given one position after the other.
async function startEngine(config) {
    const engine = new EngineProcess(config.engine);
    engine.info = {};
    engine.onLine = (line) => {
        const t = line.trim().split(/[ \t\v\f\r]+/);
        if (t[0] !== 'info') return;
        const at = t.indexOf('depth');
        if (at > 0) engine.info.depth = Number(t[at + 1]);
    };
    engine.send('uci');
    await engine.expect((l) => l.trim() === 'uciok', 10000, 'uciok');
    for (const [name, value] of config.options) engine.send(value === null ? `setoption name ${name}` : `setoption name ${name} value ${value}`);
    return engine;
}

// The engine's move in POSITION, with the depth it reached.
async function solve(engine, config, position) {
    engine.send('ucinewgame');
    engine.send('isready');
    await engine.expect((l) => l.trim() === 'readyok', 10000, 'readyok');
    engine.info = {};
    engine.send(`position fen ${position.fen}`);
    engine.send(config.nodes ? `go nodes ${config.nodes}` : `go movetime ${config.timeMs}`);
    // A bound far past the limit: an engine that never answers.
    const bound = config.nodes ? 600000 : config.timeMs * 10 + 10000;
    const line = await engine.expect((l) => /^bestmove(\s|$)/.test(l.trim()), bound, 'bestmove');
    return { move: line.trim().split(/\s+/)[1] || '', depth: engine.info.depth };
}

async function main() {
    let config;
    try {
        config = parseArgs(process.argv.slice(2));
    } catch (error) {
        console.error(`wac: ${error.message}\n${USAGE}`);
        process.exit(2);
    }
    const suite = readSuite(config.suite);
    const limit = config.nodes ? `${config.nodes} nodes` : `${config.timeMs / 1000} s`;
    const options = config.options.map(([n, v]) => (v === null ? n : `${n}=${v}`)).join(' ');
    console.log(`${path.basename(config.suite)}: ${suite.length} positions for ${config.engine}${options ? ` (${options})` : ''}, ` +
        `${limit} a position, ${config.concurrency} at once`);
    const results = new Array(suite.length);
    let next = 0, faults = 0;
    const worker = async () => {
        let engine = null;
        while (next < suite.length) {
            const index = next++;
            const position = suite[index];
            try {
                if (!engine) engine = await startEngine(config);
                const { move, depth } = await solve(engine, config, position);
                results[index] = { solved: position.best.has(move), move: sanOf(position.fen, move), depth };
            } catch (error) {
                faults++;
                const why = engine && engine.exit ? describeExit(engine.exit) : error.message;
                console.log(`*** ${position.id}: the engine failed (${why}); counted as not solved`);
                results[index] = { solved: false, move: '-', depth: undefined };
                if (engine) engine.kill();
                engine = null;
            }
            const r = results[index];
            if (config.verbose || !r.solved) {
                console.log(`${position.id} ${r.solved ? 'solved' : 'missed'}: best ${position.san}, played ${r.move}` +
                    `${r.depth !== undefined ? `, depth ${r.depth}` : ''}`);
            }
        }
        if (engine) await engine.stop(['quit']);
    };
    await Promise.all(Array.from({ length: Math.min(config.concurrency, suite.length) }, worker));
    const solved = results.filter((r) => r.solved).length;
    const depths = results.map((r) => r.depth).filter((d) => d !== undefined);
    const mean = depths.length ? (depths.reduce((a, b) => a + b, 0) / depths.length).toFixed(1) : '-';
    console.log(`solved ${solved} of ${suite.length} at ${limit} a position (mean depth ${mean})` +
        (faults ? `; the engine failed ${faults} times` : ''));
    killAll();
    process.exit(faults ? 1 : 0);
}

main().catch((error) => {
    killAll();
    console.error(`wac: ${error.stack || error}`);
    process.exit(2);
});
