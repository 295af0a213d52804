// The levels' ratings from the games of strength/calibrate.sh: a maximum
// likelihood fit of every level at once, Stockfish's UCI_Elo anchors held
// at their names, the chained levels through one another; and, from the
// same games, how often each level hung a piece or missed a mate in one.
//
// Usage: node calibrate.mjs [--tc TC] [--minutes N] [--json FILE] [--jobs N] GAMES.pgn...
// (--errors FILE: only the counts of errors in one file's games, as JSON,
// for the JOBS processes that replay the files side by side)
// Players are named vorne_UCI_Elo_N and stockfish_UCI_Elo_N, as
// calibrate.sh names them.
import fs from 'node:fs';
import { execFile } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { Chess } from './chess.mjs';

const VALUE = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };
// A hung piece: a move that loses this much against a two-ply reply.
const HANG_PAWNS = 3;

const args = process.argv.slice(2);
let tc = '?', minutes = null, jsonFile = null, jobs = 8, errorsOnly = false;
const files = [];
for (let i = 0; i < args.length; i++) {
    if (args[i] === '--tc') tc = args[++i];
    else if (args[i] === '--jobs') jobs = Number(args[++i]);
    else if (args[i] === '--errors') errorsOnly = true;
    else if (args[i] === '--minutes') minutes = Number(args[++i]);
    else if (args[i] === '--json') jsonFile = args[++i];
    else files.push(args[i]);
}

function player(name) {
    const m = /^(vorne|stockfish)_UCI_Elo_(\d+)/.exec(name || '');
    return m ? { kind: m[1], elo: Number(m[2]) } : null;
}

function games() {
    const all = [];
    for (const file of files) {
        const text = fs.readFileSync(file, 'utf8');
        for (const chunk of text.split(/\n(?=\[Event )/)) {
            if (!chunk.trim()) continue;
            const tag = (k) => (new RegExp(`\\[${k} "([^"]*)"\\]`).exec(chunk) || [])[1];
            const result = tag('Result');
            if (!['1-0', '0-1', '1/2-1/2'].includes(result)) continue;
            all.push({ white: player(tag('White')), black: player(tag('Black')), result, pgn: chunk });
        }
    }
    return all;
}

// Material of the side, less the other's.
function balance(chess, side) {
    let sum = 0;
    for (const row of chess.board()) for (const sq of row) if (sq) sum += (sq.color === side ? 1 : -1) * VALUE[sq.type];
    return sum;
}

const captures = (chess) => chess.moves({ verbose: true }).filter((m) => m.captured || m.promotion);

// The side's material after its move and the opponent's best capture (or
// none), then its own best capture back (or none), less before the move.
function lossOf(chess, move, side) {
    const before = balance(chess, side);
    chess.move(move);
    let worst = balance(chess, side);
    if (!chess.isGameOver()) {
        for (const reply of captures(chess)) {
            chess.move(reply);
            let best = balance(chess, side);
            for (const back of captures(chess)) {
                chess.move(back);
                best = Math.max(best, balance(chess, side));
                chess.undo();
            }
            chess.undo();
            worst = Math.min(worst, best);
        }
    }
    chess.undo();
    return before - worst;
}

function mates(chess, move) {
    chess.move(move);
    const mate = chess.isCheckmate();
    chess.undo();
    return mate;
}

function allowsMate(chess, move) {
    chess.move(move);
    const allows = !chess.isGameOver() && chess.moves({ verbose: true }).some((reply) => mates(chess, reply));
    chess.undo();
    return allows;
}

// Per level: moves, hung pieces, mates in one missed (its own) and allowed
// (the opponent's, when another move avoided it).
const errors = new Map();
function look(game) {
    const chess = new Chess();
    // The runner's comments (a score, the ending) are not needed here.
    chess.loadPgn(game.pgn.replace(/\{[^}]*\}/g, ''));
    const played = chess.history({ verbose: true });
    const fen = /\[FEN "([^"]*)"\]/.exec(game.pgn);
    const replay = new Chess(fen ? fen[1] : undefined);
    for (const move of played) {
        const side = replay.turn();
        const who = side === 'w' ? game.white : game.black;
        if (who && who.kind === 'vorne') {
            const e = errors.get(who.elo) || { moves: 0, hung: 0, missed: 0, allowed: 0 };
            errors.set(who.elo, e);
            e.moves++;
            const legal = replay.moves({ verbose: true });
            const m = { from: move.from, to: move.to, promotion: move.promotion };
            if (lossOf(replay, m, side) >= HANG_PAWNS && legal.some((alt) => lossOf(replay, alt, side) < HANG_PAWNS)) e.hung++;
            if (!mates(replay, m) && legal.some((alt) => mates(replay, alt))) e.missed++;
            if (allowsMate(replay, m) && legal.some((alt) => !allowsMate(replay, alt))) e.allowed++;
        }
        replay.move({ from: move.from, to: move.to, promotion: move.promotion });
    }
}

// Each game: the two players' keys (a level "v400", an anchor "a1350") and
// White's score.
function fit(list) {
    const levels = [...new Set(list.flatMap((g) => [g.white, g.black]).filter((p) => p.kind === 'vorne').map((p) => p.elo))].sort((a, b) => a - b);
    const index = new Map(levels.map((elo, i) => [elo, i]));
    const rating = levels.map((elo) => elo);
    const E = (d) => 1 / (1 + Math.pow(10, -d / 400));
    const k = Math.log(10) / 400;
    // One drawn game against each opponent it met keeps a level that won or
    // lost everything finite.
    const pairs = new Map();
    const observations = [];
    for (const g of list) {
        const s = g.result === '1-0' ? 1 : g.result === '0-1' ? 0 : 0.5;
        observations.push([g.white, g.black, s]);
        const key = [g.white, g.black].map((p) => `${p.kind}${p.elo}`).sort().join('-');
        if (!pairs.has(key)) {
            pairs.set(key, true);
            observations.push([g.white, g.black, 0.5]);
        }
    }
    const value = (p) => (p.kind === 'vorne' ? rating[index.get(p.elo)] : p.elo);
    let hessian = [];
    for (let iteration = 0; iteration < 100; iteration++) {
        const n = levels.length;
        const grad = new Array(n).fill(0);
        hessian = levels.map(() => new Array(n).fill(0));
        for (const [w, b, s] of observations) {
            const e = E(value(w) - value(b));
            const iw = w.kind === 'vorne' ? index.get(w.elo) : -1, ib = b.kind === 'vorne' ? index.get(b.elo) : -1;
            const g = k * (s - e), h = k * k * e * (1 - e);
            if (iw >= 0) { grad[iw] += g; hessian[iw][iw] -= h; }
            if (ib >= 0) { grad[ib] -= g; hessian[ib][ib] -= h; }
            if (iw >= 0 && ib >= 0) { hessian[iw][ib] += h; hessian[ib][iw] += h; }
        }
        const step = solve(hessian.map((row) => row.map((x) => -x)), grad);
        let biggest = 0;
        for (let i = 0; i < n; i++) {
            const d = Math.max(-200, Math.min(200, step[i]));
            rating[i] += d;
            biggest = Math.max(biggest, Math.abs(d));
        }
        if (biggest < 0.01) break;
    }
    const covariance = invert(hessian.map((row) => row.map((x) => -x)));
    return levels.map((elo, i) => ({ elo, rating: rating[i], error: 1.96 * Math.sqrt(covariance[i][i]) }));
}

function solve(a, b) {
    const n = b.length, m = a.map((row, i) => [...row, b[i]]);
    for (let c = 0; c < n; c++) {
        let p = c;
        for (let r = c + 1; r < n; r++) if (Math.abs(m[r][c]) > Math.abs(m[p][c])) p = r;
        [m[c], m[p]] = [m[p], m[c]];
        for (let r = 0; r < n; r++) {
            if (r === c || m[c][c] === 0) continue;
            const f = m[r][c] / m[c][c];
            for (let j = c; j <= n; j++) m[r][j] -= f * m[c][j];
        }
    }
    return m.map((row, i) => row[n] / row[i]);
}

function invert(a) {
    return a.map((_, j) => solve(a, a.map((__, i) => (i === j ? 1 : 0))));
}

if (!files.length) process.exit(0);  // only installing chess.js
const list = games().filter((g) => g.white && g.black);
if (errorsOnly) {
    for (const g of list) look(g);
    console.log(JSON.stringify([...errors]));
    process.exit(0);
}
// The replays, the slow part, one process a file, jobs at a time.
await new Promise((resolve, reject) => {
    let next = 0, running = 0;
    const start = () => {
        if (next >= files.length && running === 0) return resolve();
        while (running < jobs && next < files.length) {
            const file = files[next++];
            running++;
            execFile(process.execPath, [fileURLToPath(import.meta.url), '--errors', file], { maxBuffer: 1 << 24 }, (error, stdout) => {
                running--;
                if (error) return reject(error);
                for (const [elo, e] of JSON.parse(stdout)) {
                    const sum = errors.get(elo) || { moves: 0, hung: 0, missed: 0, allowed: 0 };
                    for (const key of Object.keys(sum)) sum[key] += e[key];
                    errors.set(elo, sum);
                }
                start();
            });
        }
    };
    start();
});
const ratings = fit(list);

const rows = [];
const json = {};
for (const { elo, rating, error } of ratings) {
    const mine = list.filter((g) => (g.white.kind === 'vorne' && g.white.elo === elo) || (g.black.kind === 'vorne' && g.black.elo === elo));
    const against = new Map();
    for (const g of mine) {
        const white = g.white.kind === 'vorne' && g.white.elo === elo;
        const other = white ? g.black : g.white;
        const name = other.kind === 'vorne' ? `level ${other.elo}` : `SF ${other.elo}`;
        const s = g.result === '1/2-1/2' ? 0.5 : (g.result === '1-0') === white ? 1 : 0;
        const a = against.get(name) || { n: 0, s: 0 };
        a.n++;
        a.s += s;
        against.set(name, a);
    }
    const e = errors.get(elo) || { moves: 0, hung: 0, missed: 0, allowed: 0 };
    const scores = [...against].map(([name, a]) => `${name}: ${a.s}/${a.n}`).join(', ');
    const perMoves = (x) => (e.moves ? `${x} (${((100 * x) / e.moves).toFixed(1)} %)` : '-');
    rows.push(`| ${elo} | ${mine.length} | ${scores} | ${Math.round(rating)} ± ${Math.round(error)} | ${perMoves(e.hung)} | ${e.missed} / ${e.allowed} | ${e.moves} |`);
    json[String(elo)] = { rating: Math.round(rating), error: Math.round(error), games: mine.length };
}
console.log(`The levels at ${tc}, ${list.length} games${minutes !== null ? `, ${minutes} min of play` : ''}:`);
console.log('');
console.log('| UCI_Elo | games | score against each opponent | measured rating (95 %) | pieces hung (of its moves) | mates in one missed / allowed | moves |');
console.log('|---|---|---|---|---|---|---|');
for (const row of rows) console.log(row);
const within = ratings.filter((r) => Math.abs(r.rating - r.elo) <= 75).length;
const worst = Math.max(...ratings.map((r) => Math.abs(r.rating - r.elo)));
console.log('');
console.log(`${within} of ${ratings.length} levels within 75 of their names; the farthest off by ${Math.round(worst)}.`);
if (jsonFile) fs.writeFileSync(jsonFile, JSON.stringify(json, null, 2) + '\n');
