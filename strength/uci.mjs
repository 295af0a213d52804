// A UCI engine as one side of a game: options set once, a position and a
// `go` with both clocks for every move, the last reported depth and score
// kept for the game's record.
import { EngineProcess, EngineFault } from './engine_process.mjs';

const HANDSHAKE_MS = 10000;

// Depth and score of an info line, or null when it carries neither.
function parseInfo(tokens) {
    const info = {};
    for (let i = 1; i < tokens.length; i++) {
        if (tokens[i] === 'depth') info.depth = Number(tokens[i + 1]);
        else if (tokens[i] === 'score' && tokens[i + 1] === 'cp') info.score = { cp: Number(tokens[i + 2]) };
        else if (tokens[i] === 'score' && tokens[i + 1] === 'mate') info.score = { mate: Number(tokens[i + 2]) };
        else if (tokens[i] === 'string') break;
    }
    return info.depth !== undefined || info.score !== undefined ? info : null;
}

export class UciEngine {
    // entrant: { command, options: [[name, value or null]] }.
    constructor(entrant, log) {
        this.entrant = entrant;
        this.log = log;
        this.process = null;
        this.info = {};
    }

    async start() {
        this.process = new EngineProcess(this.entrant.command, { log: this.log });
        this.process.onLine = (line) => {
            const tokens = line.split(/[ \t\v\f\r]+/).filter((t) => t !== '');
            if (tokens[0] === 'info') {
                const info = parseInfo(tokens);
                if (info) Object.assign(this.info, info);
            }
        };
        this.process.send('uci');
        await this.process.expect((l) => l.trim() === 'uciok', HANDSHAKE_MS, 'uciok');
        for (const [name, value] of this.entrant.options) {
            this.process.send(value === null ? `setoption name ${name}` : `setoption name ${name} value ${value}`);
        }
        for (const line of this.entrant.init || []) this.process.send(line);
        await this.ready();
    }

    async ready() {
        this.process.send('isready');
        await this.process.expect((l) => l.trim() === 'readyok', HANDSHAKE_MS, 'readyok');
    }

    async newGame() {
        this.process.send('ucinewgame');
        await this.ready();
    }

    // The move for STATE: { fen, moves, clocks: { w, b } (ms), incMs,
    // movesToGo (or 0) }; resolves with { move } (UCI text).
    async think(state) {
        const position = state.fen ? `position fen ${state.fen}` : 'position startpos';
        this.process.send(state.moves.length ? `${position} moves ${state.moves.join(' ')}` : position);
        this.info = {};
        const inc = Math.round(state.incMs);
        let go = `go wtime ${Math.max(0, Math.floor(state.clocks.w))} btime ${Math.max(0, Math.floor(state.clocks.b))} winc ${inc} binc ${inc}`;
        if (state.movesToGo) go += ` movestogo ${state.movesToGo}`;
        this.process.send(go);
        const line = await this.process.expect((l) => /^bestmove(\s|$)/.test(l.trim()), Infinity, 'bestmove');
        const move = line.trim().split(/[ \t\v\f\r]+/)[1];
        if (!move) throw new EngineFault('protocol', 'bestmove without a move');
        return { move, info: { ...this.info } };
    }

    stop() {
        return this.process ? this.process.stop(['stop', 'quit']) : null;
    }
}
