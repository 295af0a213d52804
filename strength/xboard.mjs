// An xboard engine as one side of a game, for protocol 1 and 2 alike:
// `xboard` on its own line, then `protover 2` and the features it answers
// (or none, within FEATURE_MS, from a protocol-1 engine); every game starts
// with `new`, the opening in force mode, `time`/`otim` before each move.
// Never sent: `computer` and `result`, which Debian's Fairy-Max may die of
// (see tools/peer.sh), and which no engine needs to play.
import { EngineProcess, EngineFault } from './engine_process.mjs';

const HANDSHAKE_MS = 10000;
// A protocol-2 engine that says done=0 takes as long as it needs to start.
const FEATURE_DONE_MS = 60000;
// The features that the runner uses or that cost nothing to accept; the
// others (san=1 above all: moves then come in SAN) are rejected.
const ACCEPTED = new Set(['ping', 'usermove', 'setboard', 'done', 'myname', 'sigint', 'sigterm', 'reuse',
    'colors', 'time', 'draw', 'analyze', 'variants', 'debug', 'playother', 'name', 'ics', 'pause', 'nps',
    'memory', 'smp', 'egt', 'option', 'exclude', 'setscore', 'highlight']);

// A protocol-1 engine's error line about `protover` (in any language:
// vorne writes "Erro (comando desconhecido): protover"): no features come.
const PROTOVER_REFUSED = /^Err\S*\s*(\(.*\))?\s*:\s*protover/i;

// The claims an engine may make: a result with a comment, or `resign`.
export function parseClaim(line) {
    const text = line.trim();
    if (text === 'resign') return { result: 'resign', reason: 'resigns' };
    const m = /^(1-0|0-1|1\/2-1\/2)(\s+\{(.*)\})?/.exec(text);
    return m ? { result: m[1], reason: m[3] || '' } : null;
}

// The move of a `move X` line (or an old engine's `My move is: X`).
function parseMove(line) {
    const m = /^(?:move|My move is\s*:)\s+(\S+)/.exec(line.trim());
    return m ? m[1] : null;
}

// Minutes:seconds as `level` takes them.
function levelTime(ms) {
    const seconds = Math.max(1, Math.round(ms / 1000));
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

export class XboardEngine {
    // entrant: { command, options: [[name, value or null]], featureMs }.
    constructor(entrant, log) {
        this.entrant = entrant;
        this.log = log;
        this.process = null;
        this.features = {};
        this.info = {};
        this.onClaim = null;        // claims outside think(), for the game
        this.thinking = false;
        this.pingCount = 0;
    }

    async start() {
        this.process = new EngineProcess(this.entrant.command, { log: this.log });
        this.process.onLine = (line) => this.observe(line);
        // GNU Chess switches to xboard mode on the `xboard` command (not
        // the --xboard flag, under which it answers nothing until it
        // quits); a line that comes while it switches is lost, and with
        // it `protover 2`. So it gets `xboard` on its own, then a pause.
        this.process.send('xboard');
        const pauseMs = this.entrant.xboardWaitMs ?? (/^gnuchess/.test(this.programName()) ? 500 : 0);
        if (pauseMs > 0) await new Promise((resolve) => setTimeout(resolve, pauseMs));
        this.process.send('protover 2');
        const featureMs = this.entrant.featureMs ?? 2000;
        let limit = featureMs;
        for (;;) {
            let line;
            try {
                line = await this.process.expect((l) => /^feature\s/.test(l.trim()) || PROTOVER_REFUSED.test(l.trim()), limit, 'feature');
            } catch (error) {
                if (error.kind === 'no answer' && this.features.done !== '0') break;   // protocol 1, or done
                throw error;
            }
            if (PROTOVER_REFUSED.test(line.trim()) || this.features.done === '1') break;
            if (this.features.done === '0') limit = FEATURE_DONE_MS;
        }
        for (const [name, value] of this.entrant.options) {
            this.process.send(value === null ? `option ${name}` : `option ${name}=${value}`);
        }
        for (const line of this.entrant.init || []) this.process.send(line);
    }

    programName() {
        const first = this.entrant.command.trim().split(/\s+/)[0] || '';
        return first.slice(first.lastIndexOf('/') + 1);
    }

    // Every line: features answered, thinking output kept, claims passed on.
    observe(line) {
        const text = line.trim();
        if (/^feature\s/.test(text)) {
            for (const m of text.matchAll(/(\w+)=("([^"]*)"|\S+)/g)) {
                const name = m[1], value = m[3] !== undefined ? m[3] : m[2];
                this.features[name] = value;
                const accept = ACCEPTED.has(name) && !(name === 'san' && value === '1');
                this.process.send(`${accept ? 'accepted' : 'rejected'} ${name}`);
            }
            return;
        }
        // Thinking output: depth score time nodes line.
        const post = /^(\d+)[.&]?\s+(-?\d+)\s+(\d+)\s+(\d+)\s/.exec(text);
        if (post) {
            this.info = { depth: Number(post[1]), score: { cp: Number(post[2]) } };
            return;
        }
        if (!this.thinking) {
            const claim = parseClaim(text);
            if (claim && this.onClaim) this.onClaim(claim);
            else if (/^Illegal move/.test(text) && this.onClaim) this.onClaim({ illegal: text });
        }
    }

    async sync() {
        if (this.features.ping !== '1') return;
        const n = ++this.pingCount;
        this.process.send(`ping ${n}`);
        await this.process.expect((l) => l.trim() === `pong ${n}`, HANDSHAKE_MS, `pong ${n}`);
    }

    // A new game from STATE's position; the moves follow in think().
    async newGame(state) {
        this.process.send('new');
        this.process.send('easy');
        this.process.send('post');
        const tc = state.tc;
        this.process.send(`level ${tc.movesPerSession || 0} ${levelTime(tc.baseMs)} ${tc.incMs / 1000}`);
        this.process.send('force');
        if (state.fen) {
            if (this.features.setboard !== '1') throw new EngineFault('protocol', 'cannot take a position (no setboard)');
            this.process.send(`setboard ${state.fen}`);
        }
        this.sent = 0;
        this.playing = false;
        await this.sync();
    }

    moveText(move) {
        return this.features.usermove === '1' ? `usermove ${move}` : move;
    }

    // The move for STATE (as in uci.mjs, plus `side`, 'w' or 'b').
    async think(state) {
        const own = state.side === 'w' ? state.clocks.w : state.clocks.b;
        const other = state.side === 'w' ? state.clocks.b : state.clocks.w;
        const time = [`time ${Math.max(0, Math.floor(own / 10))}`, `otim ${Math.max(0, Math.floor(other / 10))}`];
        this.info = {};
        if (!this.playing || state.moves.length - this.sent !== 1) {
            // First move of its side (or out of step): the moves so far in
            // force mode, then `go`, which makes it play the side to move.
            if (this.playing) this.process.send('force');
            for (; this.sent < state.moves.length; this.sent++) this.process.send(this.moveText(state.moves[this.sent]));
            for (const line of time) this.process.send(line);
            this.process.send('go');
            this.playing = true;
        } else {
            for (const line of time) this.process.send(line);
            this.process.send(this.moveText(state.moves[this.sent++]));
        }
        this.thinking = true;
        let answer;
        try {
            const line = await this.process.expect((l) => parseMove(l) !== null || parseClaim(l) !== null || /^Illegal move/.test(l.trim()),
                Infinity, 'move');
            answer = line;
        } finally {
            this.thinking = false;
        }
        if (/^Illegal move/.test(answer.trim())) throw new EngineFault('protocol', `took a legal move as illegal: ${answer.trim()}`);
        const claim = parseClaim(answer);
        if (claim) return { claim, info: { ...this.info } };
        const move = parseMove(answer);
        this.sent++;   // its own move, which it knows
        return { move, info: { ...this.info } };
    }

    stop() {
        return this.process ? this.process.stop(['quit']) : null;
    }
}
