// One game between two engines: the runner keeps the board (chess.js), the
// clocks and the rules; the engines only move. Whatever ends the game is
// decided here: mate, stalemate, repetition, fifty moves, too little
// material, a resignation, a flag fallen; or a fault of one side (it died,
// moved illegally, claimed falsely, broke the protocol), which the match
// then scores or replays as the side's role demands.
import { Chess } from './chess.mjs';
import { EngineFault } from './engine_process.mjs';
import { UciEngine } from './uci.mjs';
import { XboardEngine } from './xboard.mjs';

const COLOUR = { w: 'White', b: 'Black' };
const other = (side) => (side === 'w' ? 'b' : 'w');

export function makeEngine(entrant, log) {
    return entrant.protocol === 'xboard' ? new XboardEngine(entrant, log) : new UciEngine(entrant, log);
}

// How the rules end the game in BOARD's position, or null.
function rulesEnding(board) {
    if (board.isCheckmate()) {
        const winner = other(board.turn());
        return { result: winner === 'w' ? '1-0' : '0-1', reason: `${COLOUR[winner]} mates` };
    }
    if (board.isStalemate()) return { result: '1/2-1/2', reason: 'Stalemate' };
    if (board.isInsufficientMaterial()) return { result: '1/2-1/2', reason: 'Insufficient material' };
    if (board.isThreefoldRepetition()) return { result: '1/2-1/2', reason: 'Draw by repetition' };
    if (board.isDrawByFiftyMoves()) return { result: '1/2-1/2', reason: 'Draw by the fifty-move rule' };
    return null;
}

// The legal move that TEXT names (UCI, xboard coordinates or SAN), or null.
function findMove(board, text) {
    const m = /^([a-h][1-8])([a-h][1-8])=?([qrbnQRBN])?$/.exec(text);
    const legal = board.moves({ verbose: true });
    if (m) {
        const promotion = (m[3] || '').toLowerCase();
        return legal.find((mv) => mv.from === m[1] && mv.to === m[2] && (mv.promotion || '') === promotion) || null;
    }
    const san = text.replace(/[+#!?]+$/, '').replace(/^0-0(-0)?$/, (s) => s.replace(/0/g, 'O'));
    return legal.find((mv) => mv.san.replace(/[+#]$/, '') === san) || null;
}

// A move's comment in the PGN: the engine's score (its own view) and
// depth, and the time it took: {+0.35/12 0.291s}.
function moveComment(info, elapsedMs) {
    let score = '';
    if (info.score && info.score.mate !== undefined) score = `${info.score.mate > 0 ? '+' : '-'}M${Math.abs(info.score.mate)}`;
    else if (info.score) score = `${info.score.cp >= 0 ? '+' : ''}${(info.score.cp / 100).toFixed(2)}`;
    const depth = info.depth !== undefined ? `/${info.depth}` : '';
    return `${score}${depth}${score || depth ? ' ' : ''}${(elapsedMs / 1000).toFixed(3)}s`;
}

const now = () => Number(process.hrtime.bigint() / 1000n) / 1000;

// Plays one game. SIDES: { w: entrant, b: entrant } (see match.mjs), OPENING as
// openings.mjs reads it, TC: { baseMs, incMs, movesPerSession }, MARGIN_MS:
// how far past its clock a side may go. Resolves with the game's record:
// { result, reason, fault, san, comments, depths, clocks (each side's
// time left after its last move, ms) }; fault is
// { side, kind, detail } or null, and a game with a fault has no result.
export async function playGame({ sides, opening, tc, marginMs, log }) {
    const engines = {
        w: makeEngine(sides.w, log ? (dir, line) => log('w', dir, line) : null),
        b: makeEngine(sides.b, log ? (dir, line) => log('b', dir, line) : null),
    };
    const record = { result: null, reason: '', fault: null, san: [], comments: [], depths: { w: [], b: [] }, exits: {} };
    let over = false;
    // A fault or a resignation outside a side's turn ends the game through
    // this promise, whatever the runner is waiting for.
    let interrupt;
    const interrupted = new Promise((resolve) => { interrupt = resolve; });
    const sideFault = (side, error) => ({ fault: { side, kind: error.kind || 'protocol', detail: error.detail || String(error.message || error) } });

    try {
        // 1. Both engines started and given the game.
        for (const side of ['w', 'b']) {
            try {
                await engines[side].start();
            } catch (error) {
                return finish(record, engines, sideFault(side, error));
            }
        }
        for (const side of ['w', 'b']) {
            const engine = engines[side];
            engine.process.exited.then(() => {
                if (!engine.process.closing && !over) interrupt(sideFault(side, engine.process.deathFault()));
            });
            if (engine instanceof XboardEngine) {
                engine.onClaim = (claim) => {
                    if (over) return;
                    if (claim.illegal) interrupt(sideFault(side, new EngineFault('protocol', `took a legal move as illegal: ${claim.illegal}`)));
                    else if (claim.result === 'resign' || claim.result === (side === 'w' ? '0-1' : '1-0')) {
                        interrupt({ result: side === 'w' ? '0-1' : '1-0', reason: `${COLOUR[side]} resigns` });
                    } else interrupt(sideFault(side, new EngineFault('false claim', `claimed ${claim.result} {${claim.reason}}`)));
                };
            }
        }
        const board = new Chess(opening.fen || undefined);
        const moves = [...opening.moves];
        for (const move of opening.moves) board.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
        const setup = { fen: opening.fen, moves: opening.moves, tc };
        for (const side of ['w', 'b']) {
            try {
                const done = await Promise.race([engines[side].newGame(setup), interrupted]);
                if (done) return finish(record, engines, done);
            } catch (error) {
                return finish(record, engines, sideFault(side, error));
            }
        }

        // 2. Move by move, with the clocks.
        const clocks = { w: tc.baseMs, b: tc.baseMs };
        record.clocks = { ...clocks };
        const played = { w: 0, b: 0 };
        for (;;) {
            const ending = rulesEnding(board);
            if (ending) return finish(record, engines, ending);
            const side = board.turn();
            const sessionLeft = tc.movesPerSession ? tc.movesPerSession - (played[side] % tc.movesPerSession) : 0;
            const state = { fen: opening.fen, moves, clocks: { ...clocks }, incMs: tc.incMs, movesToGo: sessionLeft, side, tc };
            const start = now();
            let timer;
            const flag = new Promise((resolve) => {
                // The check after the timer lets a move that is already
                // waiting in the pipe be read first.
                timer = setTimeout(() => setImmediate(() => resolve({ flag: true })), clocks[side] + marginMs);
            });
            let answer;
            try {
                answer = await Promise.race([engines[side].think(state), flag, interrupted]);
            } catch (error) {
                clearTimeout(timer);
                return finish(record, engines, sideFault(side, error));
            }
            clearTimeout(timer);
            const elapsed = now() - start;
            if (answer.fault || answer.result) return finish(record, engines, answer);
            if (answer.flag || elapsed > clocks[side] + marginMs) {
                return finish(record, engines, { result: side === 'w' ? '0-1' : '1-0', reason: `${COLOUR[side]} loses on time`, timeLoss: side });
            }
            if (answer.claim) {
                const { result, reason } = answer.claim;
                if (result === 'resign' || result === (side === 'w' ? '0-1' : '1-0')) {
                    return finish(record, engines, { result: side === 'w' ? '0-1' : '1-0', reason: `${COLOUR[side]} resigns` });
                }
                return finish(record, engines, sideFault(side, new EngineFault('false claim', `claimed ${result} {${reason}}`)));
            }
            const move = findMove(board, answer.move);
            if (!move) return finish(record, engines, sideFault(side, new EngineFault('illegal move', `played the illegal move ${answer.move}`)));
            board.move(move);
            moves.push(move.from + move.to + (move.promotion || ''));
            record.san.push(move.san);
            record.comments.push(moveComment(answer.info, elapsed));
            if (answer.info.depth !== undefined) record.depths[side].push(answer.info.depth);
            played[side]++;
            clocks[side] = Math.max(0, clocks[side] - elapsed) + tc.incMs;
            if (tc.movesPerSession && played[side] % tc.movesPerSession === 0) clocks[side] += tc.baseMs;
            record.clocks = { ...clocks };
        }
    } finally {
        over = true;
        await finish(record, engines, null);
    }

    // The game's end into the record (once), then both engines stopped and
    // how they ended noted.
    async function finish(rec, engs, ending) {
        over = true;
        if (ending && !rec.done) {
            rec.done = true;
            if (ending.fault) rec.fault = ending.fault;
            else { rec.result = ending.result; rec.reason = ending.reason; rec.timeLoss = ending.timeLoss || null; }
        }
        if (!rec.stopped) {
            rec.stopped = true;
            await Promise.all(['w', 'b'].map(async (side) => {
                const exit = await engs[side].stop();
                if (exit) rec.exits[side] = exit;
            }));
        }
        return rec;
    }
}
