// A stand-in engine for the match runner's tests: it plays the first legal
// move (chess.js's order), over UCI or the xboard protocol, and after
// AFTER of its own moves it commits the FAULT it was given:
//   none     plays on
//   die      ends by SIGSEGV (or with --status N, exits with N)
//   illegal  plays a move that is not legal (its king onto its own piece)
//   slow     thinks until its clock is gone and 300 ms more
//   claim    claims a win it has not got (xboard), or moves "0000" (UCI)
// Usage: node stand_in_engine.mjs uci|xboard FAULT AFTER [--status N]
// chess.js comes from STRENGTH_MODULES, as the runner has it.
import { createRequire } from 'node:module';
import path from 'node:path';
import readline from 'node:readline';

const require = createRequire(path.join(path.resolve(process.env.STRENGTH_MODULES || '.'), 'package.json'));
const { Chess } = require('chess.js');

const [protocol = 'uci', fault = 'none', afterText = '0', ...rest] = process.argv.slice(2);
const after = Number(afterText);
const statusAt = rest.indexOf('--status');
const status = statusAt >= 0 ? Number(rest[statusAt + 1]) : null;
let ownMoves = 0;
let board = new Chess();
let force = true;
let myClockMs = 0;

const say = (line) => process.stdout.write(line + '\n');
const coordinate = (m) => m.from + m.to + (m.promotion || '');

function die() {
    if (status !== null) process.exit(status);
    process.kill(process.pid, 'SIGSEGV');
}

// The move to play in BOARD's position, or the fault's; calls DONE with it.
function choose(done) {
    if (ownMoves >= after && fault !== 'none') {
        if (fault === 'die') return die();
        if (fault === 'slow') return setTimeout(() => done(coordinate(board.moves({ verbose: true })[0])), myClockMs + 300);
        if (fault === 'illegal') {
            const king = board.board().flat().find((p) => p && p.type === 'k' && p.color === board.turn());
            return done(king.square + king.square);
        }
        if (fault === 'claim') return done(null);
    }
    done(coordinate(board.moves({ verbose: true })[0]));
}

const play = (text) => board.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });

readline.createInterface({ input: process.stdin }).on('line', (raw) => {
    const words = raw.trim().split(/\s+/);
    const command = words[0];
    if (protocol === 'uci') {
        if (command === 'uci') { say('id name stand-in'); say('uciok'); }
        else if (command === 'isready') say('readyok');
        else if (command === 'position') {
            board = new Chess();
            const at = words.indexOf('moves');
            if (at >= 0) for (const m of words.slice(at + 1)) play(m);
        } else if (command === 'go') {
            const side = board.turn() === 'w' ? 'wtime' : 'btime';
            myClockMs = Number(words[words.indexOf(side) + 1]);
            choose((move) => { ownMoves++; say(`bestmove ${move || '0000'}`); });
        } else if (command === 'quit') process.exit(0);
        return;
    }
    // The xboard protocol.
    if (command === 'protover') say('feature usermove=1 ping=1 setboard=0 myname="stand-in" done=1');
    else if (command === 'new') { board = new Chess(); force = false; }
    else if (command === 'force') force = true;
    else if (command === 'ping') say(`pong ${words[1]}`);
    else if (command === 'time') myClockMs = Number(words[1]) * 10;
    else if (command === 'quit') process.exit(0);
    else if (command === 'go' || command === 'usermove') {
        if (command === 'usermove') play(words[1]);
        if (command === 'go') force = false;
        if (force) return;
        choose((move) => {
            ownMoves++;
            if (move === null) { say(`${board.turn() === 'w' ? '1-0' : '0-1'} {stand-in claims a win}`); return; }
            try { play(move); } catch { /* its illegal move: said all the same */ }
            say(`move ${move}`);
        });
    }
});
