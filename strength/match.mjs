// The match runner: VORNE (--engine) against one opponent, or a ladder of
// them, several games at once, with a line for each game, a PGN file, and
// W-D-L, score and Elo at the end; an SPRT for self-play. strength/match.sh
// installs chess.js and runs this file; its usage is in strength/README.md.
import fs from 'node:fs';
import path from 'node:path';
import { readOpenings } from './openings.mjs';
import { playGame, makeEngine } from './game.mjs';
import { killAll, describeExit } from './engine_process.mjs';
import { UsageError, parseTimeControl } from './time_control.mjs';
import { eloEstimate, eloEstimatePairs, llr, sprtBounds, describeElo, formatElo } from './stats.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);

const USAGE = `usage: match.sh --engine CMD [--engine-option NAME=VALUE]... [--engine-protocol uci|xboard]
                [--engine-init LINE]... [--engine-name NAME]
                [--opponent CMD [--opponent-option NAME=VALUE]... [--opponent-protocol uci|xboard]
                 [--opponent-init LINE]... [--opponent-name NAME]]...
                [--tc BASE+INC | MOVES/BASE+INC] [--games N] [--concurrency N]
                [--sprt ELO0 ELO1 [--alpha A] [--beta B] [--sprt-model pentanomial|trinomial]]
                [--pgn FILE] [--openings FILE] [--margin MS] [--replays N] [--feature-timeout MS] [--xboard-wait MS]
                [--log FILE] [--strict]
See strength/README.md.`;

// NAME=VALUE into [NAME, VALUE]; a bare NAME (a button) into [NAME, null].
function parseOption(text) {
    const eq = text.indexOf('=');
    return eq < 0 ? [text.trim(), null] : [text.slice(0, eq).trim(), text.slice(eq + 1).trim()];
}

function parseInteger(text, what, min) {
    if (!/^\d+$/.test(text || '') || Number(text) < min) throw new UsageError(`${what} wants a whole number of at least ${min}`);
    return Math.min(Number(text), 2147483647);
}

// The protocol of an engine whose protocol was not given: xboard for the
// programs known to speak only that (vorne itself among them, and
// tools/peer.sh, which wraps them), UCI for every other.
const XBOARD_PROGRAMS = new Set(['vorne', 'fairymax', 'hoichess', 'sjeng', 'phalanx', 'gnuchess', 'gnuchessx', 'peer.sh']);

export function guessProtocol(command) {
    const program = path.basename(command.trim().split(/\s+/)[0] || '');
    return XBOARD_PROGRAMS.has(program) ? 'xboard' : 'uci';
}

function parseArgs(argv) {
    const config = {
        engine: null, opponents: [], tc: parseTimeControl('10+0.1'), games: 0,
        concurrency: process.env.CONCURRENCY ? parseInteger(process.env.CONCURRENCY, 'CONCURRENCY', 1) : 1,
        sprt: null, alpha: 0.05, beta: 0.05, sprtModel: 'pentanomial',
        pgn: null, openings: path.join(here, 'openings.pgn'), marginMs: 20, replays: 2,
        featureMs: 2000, xboardWaitMs: null, log: null, strict: false,
    };
    const side = (command) => ({ command, options: [], init: [], protocol: null, name: null });
    const last = () => {
        if (!config.opponents.length) throw new UsageError('--opponent-... comes after an --opponent');
        return config.opponents[config.opponents.length - 1];
    };
    const needEngine = () => {
        if (!config.engine) throw new UsageError('--engine-... comes after --engine');
        return config.engine;
    };
    const protocol = (text) => {
        if (text !== 'uci' && text !== 'xboard') throw new UsageError(`protocol "${text}": uci or xboard`);
        return text;
    };
    for (let i = 0; i < argv.length; i++) {
        const arg = argv[i];
        const value = () => {
            if (i + 1 >= argv.length) throw new UsageError(`${arg} wants a value`);
            return argv[++i];
        };
        switch (arg) {
        case '--engine': config.engine = side(value()); break;
        case '--engine-option': needEngine().options.push(parseOption(value())); break;
        case '--engine-protocol': needEngine().protocol = protocol(value()); break;
        case '--engine-name': needEngine().name = value(); break;
        case '--engine-init': needEngine().init.push(value()); break;
        case '--opponent': config.opponents.push(side(value())); break;
        case '--opponent-option': last().options.push(parseOption(value())); break;
        case '--opponent-protocol': last().protocol = protocol(value()); break;
        case '--opponent-name': last().name = value(); break;
        case '--opponent-init': last().init.push(value()); break;
        case '--tc': config.tc = parseTimeControl(value()); break;
        case '--games': config.games = parseInteger(value(), '--games', 1); break;
        case '--concurrency': config.concurrency = parseInteger(value(), '--concurrency', 1); break;
        case '--sprt': {
            const elo0 = Number(value()), elo1 = Number(value());
            if (!Number.isFinite(elo0) || !Number.isFinite(elo1) || elo0 >= elo1) throw new UsageError('--sprt ELO0 ELO1, with ELO0 < ELO1');
            config.sprt = { elo0, elo1 };
            break;
        }
        case '--alpha': config.alpha = Number(value()); break;
        case '--beta': config.beta = Number(value()); break;
        case '--sprt-model': {
            config.sprtModel = value();
            if (!['pentanomial', 'trinomial'].includes(config.sprtModel)) throw new UsageError('--sprt-model: pentanomial or trinomial');
            break;
        }
        case '--pgn': config.pgn = value(); break;
        case '--openings': config.openings = value(); break;
        case '--margin': config.marginMs = parseInteger(value(), '--margin', 0); break;
        case '--replays': config.replays = parseInteger(value(), '--replays', 0); break;
        case '--feature-timeout': config.featureMs = parseInteger(value(), '--feature-timeout', 0); break;
        case '--xboard-wait': config.xboardWaitMs = parseInteger(value(), '--xboard-wait', 0); break;
        case '--log': config.log = value(); break;
        case '--strict': config.strict = true; break;
        case '-h': case '--help': console.log(USAGE); process.exit(0); break;
        default: throw new UsageError(`unknown argument: ${arg}`);
        }
    }
    if (!config.engine) throw new UsageError('--engine is missing');
    if (!config.opponents.length) throw new UsageError('--opponent is missing');
    for (const a of ['alpha', 'beta']) {
        if (!(config[a] > 0 && config[a] < 0.5)) throw new UsageError(`--${a} must lie between 0 and 0.5`);
    }
    for (const s of [config.engine, ...config.opponents]) if (!s.protocol) s.protocol = guessProtocol(s.command);
    if (config.sprt && config.opponents.length > 1) throw new UsageError('--sprt takes one opponent');
    return config;
}

// Each side's name in the PGN and the lines: the program's file name and
// its options; the whole command where two would look the same.
function nameSides(config) {
    const auto = (s, full) => {
        const words = s.command.trim().split(/\s+/);
        const base = full ? s.command.trim() : [path.basename(words[0]), ...words.slice(1)].join(' ');
        const options = s.options.map(([n, v]) => (v === null ? n : `${n}=${v}`)).join(' ');
        return options ? `${base} ${options}` : base;
    };
    const all = [config.engine, ...config.opponents];
    for (const s of all) s.autoName = auto(s, false);
    // Two programs that look alike by file name are told by their paths;
    // the same program twice keeps its short name (and "(opponent)").
    const clashes = all.map((s) => all.some((t) => t !== s && t.autoName === s.autoName && t.command.trim() !== s.command.trim()));
    all.forEach((s, i) => { if (!s.name) s.name = clashes[i] ? auto(s, true) : s.autoName; });
    for (const o of config.opponents) if (o.name === config.engine.name) o.name += ' (opponent)';
    for (const s of all) {
        s.featureMs = config.featureMs;
        if (config.xboardWaitMs !== null) s.xboardWaitMs = config.xboardWaitMs;
    }
}

// The PGN text of one finished game.
function pgnOf(game, config) {
    const tags = [
        ['Event', 'VORNE match'], ['Site', '?'],
        ['Date', new Date().toISOString().slice(0, 10).replace(/-/g, '.')],
        ['Round', String(game.number)],
        ['White', game.white.name], ['Black', game.black.name],
        ['Result', game.pgnResult],
        ['TimeControl', config.tc.movesPerSession
            ? `${config.tc.movesPerSession}/${config.tc.baseMs / 1000}+${config.tc.incMs / 1000}`
            : `${config.tc.baseMs / 1000}+${config.tc.incMs / 1000}`],
        ['Opening', game.opening.name],
    ];
    if (game.opening.fen) tags.push(['SetUp', '1'], ['FEN', game.opening.fen]);
    let text = tags.map(([k, v]) => `[${k} "${v.replace(/["\\]/g, '\\$&')}"]`).join('\n') + '\n\n';
    const blackFirst = game.opening.fen && game.opening.fen.split(' ')[1] === 'b';
    let moveNumber = game.opening.fen ? Number(game.opening.fen.split(' ')[5] || 1) : 1;
    const tokens = [];
    const sans = [...game.opening.san, ...game.record.san];
    const comments = [...game.opening.san.map(() => null), ...game.record.comments];
    for (let i = 0; i < sans.length; i++) {
        const white = (i % 2 === 0) !== Boolean(blackFirst);
        if (white) tokens.push(`${moveNumber}.`);
        else if (i === 0) tokens.push(`${moveNumber}...`);
        tokens.push(sans[i]);
        if (comments[i]) tokens.push(`{${comments[i]}}`);
        if (!white) moveNumber++;
    }
    tokens.push(`{${game.ending}}`, game.pgnResult);
    // Lines of at most 79 characters.
    let line = '';
    for (const token of tokens) {
        if (line && line.length + 1 + token.length > 79) { text += line + '\n'; line = token; } else line = line ? `${line} ${token}` : token;
    }
    return `${text}${line}\n\n`;
}

// The tally of one opponent: VORNE's wins, draws and losses, the game pairs
// (both colours of one opening) by VORNE's points, and what went wrong.
function newTally(opponent) {
    return { opponent, w: 0, d: 0, l: 0, pairs: [0, 0, 0, 0, 0], pairPoints: new Map(),
        vorneFaults: [], timeLosses: 0, peerTimeLosses: 0, peerFaults: [], dropped: 0, depths: { engine: [], opponent: [] },
        clocksLeft: { engine: [], opponent: [] } };
}

function summaryLines(t, config) {
    const est = eloEstimate(t.w, t.d, t.l);
    const n = t.w + t.d + t.l;
    const out = [];
    out.push(`${config.engine.name} - ${t.opponent.name}: ${n} games, +${t.w} =${t.d} -${t.l}, ` +
        `score ${(t.w + t.d / 2).toFixed(1)}/${n} = ${n ? (100 * est.score).toFixed(1) : '0.0'} %, Elo ${describeElo(est)} (95 %)`);
    const pairCount = t.pairs.reduce((a, b) => a + b, 0);
    if (pairCount > 1) {
        const pe = eloEstimatePairs(t.pairs);
        out.push(`  game pairs (0, 0.5, 1, 1.5, 2 points): ${t.pairs.join(', ')}` +
            (Number.isFinite(pe.margin) ? `; Elo ${formatElo(pe.elo)} +/- ${pe.margin.toFixed(0)} from the pairs` : ''));
    }
    const avg = (xs) => (xs.length ? (xs.reduce((a, b) => a + b, 0) / xs.length).toFixed(1) : '-');
    out.push(`  average depth: ${config.engine.name} ${avg(t.depths.engine)}, ${t.opponent.name} ${avg(t.depths.opponent)}`);
    const seconds = (xs) => xs.map((ms) => ms / 1000);
    const least = (xs) => (xs.length ? Math.min(...xs).toFixed(1) : '-');
    out.push(`  clock left at the end, mean (least) in s: ${config.engine.name} ${avg(seconds(t.clocksLeft.engine))} ` +
        `(${least(seconds(t.clocksLeft.engine))}), ${t.opponent.name} ${avg(seconds(t.clocksLeft.opponent))} (${least(seconds(t.clocksLeft.opponent))})`);
    out.push(`  ${config.engine.name}'s faults: ${t.vorneFaults.length} (counted as losses), losses on time: ${t.timeLosses}` +
        `; ${t.opponent.name}: ${t.peerFaults.length} faults (games replayed), ${t.dropped} games dropped, ${t.peerTimeLosses} losses on time`);
    return out;
}

function ladderTable(tallies, config) {
    const rows = ['| opponent | games | won-drawn-lost | score | Elo difference (95 %) |', '|---|---|---|---|---|'];
    for (const t of tallies) {
        const n = t.w + t.d + t.l;
        const est = eloEstimate(t.w, t.d, t.l);
        rows.push(`| ${t.opponent.name} | ${n} | ${t.w}-${t.d}-${t.l} | ${n ? (100 * est.score).toFixed(0) : '-'} % | ${describeElo(est)} |`);
    }
    return [`${config.engine.name} against the ladder:`, ...rows];
}

async function main() {
    let config;
    try {
        config = parseArgs(process.argv.slice(2));
    } catch (error) {
        if (error instanceof UsageError) { console.error(`match: ${error.message}\n${USAGE}`); process.exit(2); }
        throw error;
    }
    nameSides(config);
    const openings = readOpenings(config.openings);
    if (!openings.length) { console.error(`match: no opening line in ${config.openings}`); process.exit(2); }
    const gamesEach = config.games || 2 * openings.length;
    const total = gamesEach * config.opponents.length;
    const pgnFile = config.pgn;
    if (pgnFile) { fs.mkdirSync(path.dirname(path.resolve(pgnFile)), { recursive: true }); fs.writeFileSync(pgnFile, ''); }
    const logStream = config.log ? fs.createWriteStream(config.log) : null;
    const bounds = sprtBounds(config.alpha, config.beta);

    console.log(`${config.engine.name} against ${config.opponents.map((o) => o.name).join(', ')}: ${gamesEach} games each at ${config.tc.text}` +
        ` (margin ${config.marginMs} ms), ${openings.length} opening lines, ${config.concurrency} at once`);
    if (config.sprt) {
        console.log(`SPRT: H0 Elo ${config.sprt.elo0}, H1 Elo ${config.sprt.elo1}, alpha ${config.alpha}, beta ${config.beta}, ` +
            `${config.sprtModel}; bounds ${bounds.lower.toFixed(2)} and ${bounds.upper.toFixed(2)}`);
    }
    if (pgnFile) console.log(`games go to ${pgnFile}`);

    // The games to play: game 2k and 2k+1 of an opponent share opening k
    // (modulo the file) with the colours swapped, VORNE White first.
    const queue = [];
    const tallies = config.opponents.map(newTally);
    config.opponents.forEach((opponent, o) => {
        for (let i = 0; i < gamesEach; i++) {
            queue.push({ o, opponent, index: i, pair: Math.floor(i / 2), opening: openings[Math.floor(i / 2) % openings.length],
                vorneWhite: i % 2 === 0, tries: 0 });
        }
    });
    let finished = 0, number = 0, stopped = null, vorneTrouble = 0;

    const record = (job, rec) => {
        const t = tallies[job.o];
        const vorne = job.vorneWhite ? 'w' : 'b';
        const white = job.vorneWhite ? config.engine : job.opponent;
        const black = job.vorneWhite ? job.opponent : config.engine;
        const game = { number: ++number, white, black, opening: job.opening, record: rec };
        let points = null, note = '';
        if (rec.fault && rec.fault.side !== vorne) {
            // The opponent's fault: no result; played again, or dropped.
            t.peerFaults.push(rec.fault);
            job.tries++;
            const who = rec.fault.side === 'w' ? white.name : black.name;
            const again = job.tries <= config.replays;
            note = `not scored: ${who} (${rec.fault.side === 'w' ? 'White' : 'Black'}) ${rec.fault.detail}; ` +
                (again ? `played again (replay ${job.tries} of at most ${config.replays})` : 'dropped after the last replay');
            if (again) queue.unshift(job); else { t.dropped++; finished++; }
            game.pgnResult = '*';
            game.ending = note;
        } else {
            finished++;
            let result = rec.result, reason = rec.reason;
            if (rec.fault) {
                // VORNE's own fault: its loss, said loudly.
                result = vorne === 'w' ? '0-1' : '1-0';
                reason = `${config.engine.name} (${vorne === 'w' ? 'White' : 'Black'}) ${rec.fault.detail}`;
                t.vorneFaults.push(rec.fault);
                vorneTrouble++;
                console.log(`*** ${config.engine.name}'s FAULT in game ${game.number} (${rec.fault.kind}): ${rec.fault.detail}; counted as its loss`);
            } else if (rec.timeLoss === vorne) {
                t.timeLosses++;
                vorneTrouble++;
                console.log(`*** ${config.engine.name} LOST ON TIME in game ${game.number}`);
            } else if (rec.timeLoss) t.peerTimeLosses++;
            points = result === '1/2-1/2' ? 0.5 : (result === '1-0') === (vorne === 'w') ? 1 : 0;
            if (points === 1) t.w++; else if (points === 0.5) t.d++; else t.l++;
            for (const side of ['w', 'b']) {
                (side === vorne ? t.depths.engine : t.depths.opponent).push(...rec.depths[side]);
                if (rec.clocks && rec.timeLoss !== side) (side === vorne ? t.clocksLeft.engine : t.clocksLeft.opponent).push(rec.clocks[side]);
            }
            const pairKey = job.pair;
            if (t.pairPoints.has(pairKey)) {
                t.pairs[Math.round((t.pairPoints.get(pairKey) + points) * 2)]++;
                t.pairPoints.delete(pairKey);
            } else t.pairPoints.set(pairKey, points);
            game.pgnResult = result;
            game.ending = reason;
            note = `${result} ${reason}`;
        }
        for (const side of ['w', 'b']) {
            const exit = rec.exits[side];
            if (side === vorne && exit && (exit.code !== 0 || exit.signal) && !rec.fault) {
                vorneTrouble++;
                console.log(`*** ${config.engine.name} ended badly after game ${game.number}: ${describeExit(exit)}`);
            }
        }
        if (pgnFile) fs.appendFileSync(pgnFile, pgnOf(game, config));
        const n = t.w + t.d + t.l;
        const est = eloEstimate(t.w, t.d, t.l);
        let line = `[${finished}/${total}] ${white.name} - ${black.name}, ${job.opening.name}: ${note}`;
        if (points !== null) line += ` | ${config.engine.name} ${t.w + t.d / 2}/${n}, Elo ${describeElo(est)}`;
        console.log(line);
        if (config.sprt && points !== null) {
            const value = config.sprtModel === 'pentanomial'
                ? llr([0, 0.25, 0.5, 0.75, 1], t.pairs, config.sprt.elo0, config.sprt.elo1)
                : llr([0, 0.5, 1], [t.l, t.d, t.w], config.sprt.elo0, config.sprt.elo1);
            console.log(`  LLR ${value.toFixed(2)} (${bounds.lower.toFixed(2)}, ${bounds.upper.toFixed(2)})`);
            if (value >= bounds.upper) stopped = `SPRT: H1 accepted (Elo ${config.sprt.elo1} rather than ${config.sprt.elo0}), LLR ${value.toFixed(2)} >= ${bounds.upper.toFixed(2)}`;
            else if (value <= bounds.lower) stopped = `SPRT: H0 accepted (Elo ${config.sprt.elo0} rather than ${config.sprt.elo1}), LLR ${value.toFixed(2)} <= ${bounds.lower.toFixed(2)}`;
            // The games still running are not scored: their engines end now.
            if (stopped) killAll();
        }
    };

    const t0 = performance.now();
    const log = (job, label) => (logStream
        ? (side, dir, line) => logStream.write(`${((performance.now() - t0) / 1000).toFixed(3)} ${label} ${side === 'w' ? 'W' : 'B'} ${dir} ${line}\n`)
        : null);

    const report = () => {
        console.log('');
        if (stopped) console.log(stopped);
        for (const t of tallies) for (const line of summaryLines(t, config)) console.log(line);
        if (tallies.length > 1) { console.log(''); for (const line of ladderTable(tallies, config)) console.log(line); }
        if (config.strict && vorneTrouble) console.log(`${config.engine.name} had ${vorneTrouble} faults or time losses (--strict: failing)`);
    };
    let interrupted = false;
    const onSignal = (signal) => {
        if (interrupted) return;
        interrupted = true;
        killAll();
        console.log(`\ninterrupted (${signal}): the games finished so far`);
        report();
        process.exit(130);
    };
    process.on('SIGINT', onSignal);
    process.on('SIGTERM', onSignal);

    // Each program started once before the games: a command that does not
    // run, or an engine that does not answer, stops the match here rather
    // than losing (or dropping) every game.
    for (const entrant of [config.engine, ...config.opponents]) {
        const engine = makeEngine(entrant, null);
        let problem = null;
        try {
            await engine.start();
        } catch (error) {
            problem = error.detail || String(error.message || error);
        }
        await engine.stop();
        if (problem) {
            console.error(`match: ${entrant.name} (${entrant.command}, ${entrant.protocol}) does not start: ${problem}`);
            process.exit(2);
        }
    }

    let started = 0;
    const worker = async () => {
        while (queue.length && !stopped) {
            const job = queue.shift();
            const sides = job.vorneWhite ? { w: config.engine, b: job.opponent } : { w: job.opponent, b: config.engine };
            const label = `game ${++started}`;
            const rec = await playGame({ sides, opening: job.opening, tc: config.tc, marginMs: config.marginMs, log: log(job, label) });
            if (stopped) break;
            record(job, rec);
        }
    };
    await Promise.all(Array.from({ length: Math.min(config.concurrency, total) }, worker));
    killAll();
    report();
    if (logStream) logStream.end();
    process.exit(config.strict && vorneTrouble ? 1 : 0);
}

main().catch((error) => {
    killAll();
    console.error(`match: ${error.stack || error}`);
    process.exit(2);
});
