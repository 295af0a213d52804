// One engine as a child process: lines to its standard input, lines from
// its standard output, and how it ended. The protocols (uci.mjs,
// xboard.mjs) sit on top of it.
import { spawn } from 'node:child_process';

// Why a side could not go on: it died, it answered nothing in time, or it
// broke the protocol. `side` is filled in by the game.
export class EngineFault extends Error {
    constructor(kind, detail) {
        super(detail);
        this.kind = kind;   // 'died', 'no answer', 'illegal move', 'false claim', 'protocol'
        this.detail = detail;
    }
}

// How a process ended, in words: "signal 11 (SIGSEGV)" or "exit status 134".
export function describeExit(exit) {
    if (exit.signal) return `signal ${exit.signal}`;
    return `exit status ${exit.code}`;
}

// Every engine still running, so that a match that stops early (an SPRT
// bound crossed, Ctrl-C) can end them all.
const running = new Set();

export function killAll() {
    for (const engine of running) engine.kill();
}

export class EngineProcess {
    // COMMAND runs through /bin/sh (so it may carry arguments and quotes),
    // with /usr/games on the PATH, where Debian puts the chess engines.
    constructor(command, { log } = {}) {
        this.command = command;
        this.log = log || null;          // called with ('>' or '<', line)
        this.exit = null;                // { code, signal } once it ended
        this.closing = false;            // we asked it to end
        this.onLine = null;              // every line, before any waiter
        this.waiter = null;              // { test, resolve, reject, timer }
        this.stderrTail = [];
        this.child = spawn('/bin/sh', ['-c', `exec ${command}`], {
            stdio: ['pipe', 'pipe', 'pipe'],
            // Its own process group: a kill reaches what a wrapper script
            // (tools/peer.sh) started, and the terminal's Ctrl-C does not.
            detached: true,
            env: { ...process.env, PATH: `${process.env.PATH || '/usr/bin:/bin'}:/usr/games` },
        });
        // A write to an engine that has just died: the exit tells the story.
        this.child.stdin.on('error', () => {});
        running.add(this);
        this.exited = new Promise((resolve) => {
            this.child.on('exit', (code, signal) => {
                running.delete(this);
                this.exit = { code, signal };
                this.failWaiter();
                resolve(this.exit);
            });
            this.child.on('error', (error) => {
                running.delete(this);
                this.exit = { code: 127, signal: null, error: error.message };
                this.failWaiter();
                resolve(this.exit);
            });
        });
        let pending = '';
        this.child.stdout.setEncoding('latin1');
        this.child.stdout.on('data', (chunk) => {
            pending += chunk;
            let end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const line = pending.slice(0, end);
                pending = pending.slice(end + 1);
                this.receive(line);
            }
        });
        this.child.stderr.setEncoding('latin1');
        this.child.stderr.on('data', (chunk) => {
            this.stderrTail.push(...chunk.split('\n').filter((l) => l !== ''));
            if (this.stderrTail.length > 5) this.stderrTail.splice(0, this.stderrTail.length - 5);
        });
    }

    // One line from the engine: cut at a NUL byte and at a carriage return.
    receive(raw) {
        let line = raw;
        const nul = line.indexOf('\0');
        if (nul >= 0) line = line.slice(0, nul);
        line = line.replace(/\r$/, '');
        if (this.log) this.log('<', line);
        if (this.onLine) this.onLine(line);
        const waiter = this.waiter;
        if (waiter && waiter.test(line)) {
            this.waiter = null;
            clearTimeout(waiter.timer);
            waiter.resolve(line);
        }
    }

    send(line) {
        if (this.log) this.log('>', line);
        if (!this.exit) this.child.stdin.write(line + '\n');
    }

    // The next line for which TEST is true; fails with a fault when the
    // engine ends first or TIMEOUT_MS pass (Infinity: no limit).
    expect(test, timeoutMs, what) {
        if (this.exit) return Promise.reject(this.deathFault());
        return new Promise((resolve, reject) => {
            const timer = Number.isFinite(timeoutMs)
                ? setTimeout(() => {
                    this.waiter = null;
                    reject(new EngineFault('no answer', `no ${what} within ${timeoutMs} ms`));
                }, timeoutMs)
                : null;
            this.waiter = { test, resolve, reject, timer };
        });
    }

    deathFault() {
        const tail = this.stderrTail.length ? ` (its last words: ${this.stderrTail.join(' | ')})` : '';
        return new EngineFault('died', `died: ${describeExit(this.exit)}${tail}`);
    }

    failWaiter() {
        const waiter = this.waiter;
        if (!waiter) return;
        this.waiter = null;
        clearTimeout(waiter.timer);
        waiter.reject(this.deathFault());
    }

    kill() {
        try { process.kill(-this.child.pid, 'SIGKILL'); } catch { this.child.kill('SIGKILL'); }
    }

    // Ends the engine: LINES (its quit command) first, a kill after GRACE_MS.
    async stop(lines, graceMs = 1000) {
        this.closing = true;
        if (this.exit) return this.exit;
        for (const line of lines) this.send(line);
        this.child.stdin.end();
        let timer;
        const killed = new Promise((resolve) => {
            timer = setTimeout(() => { this.kill(); resolve(); }, graceMs);
        });
        await Promise.race([this.exited, killed]);
        clearTimeout(timer);
        return this.exited;
    }
}
