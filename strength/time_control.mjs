// Time controls as the match runner takes them: "10+0.1" (seconds and
// increment), "0:10+0.1" (minutes:seconds), "40/60+0" (a new base every 40
// moves), into { baseMs, incMs, movesPerSession, text }.

export class UsageError extends Error {}

const INT32_MAX = 2147483647;

// A whole number of milliseconds from seconds ("10", "0.1") or M:SS
// ("1:30"), at most what a signed 32-bit int holds (the engines' limit).
function parseSeconds(text, what) {
    let m = /^(\d+):(\d+(?:\.\d+)?)$/.exec(text);
    if (m) return Math.min(INT32_MAX, Math.round((Number(m[1]) * 60 + Number(m[2])) * 1000));
    m = /^\d+(?:\.\d+)?$/.exec(text);
    if (m) return Math.min(INT32_MAX, Math.round(Number(text) * 1000));
    throw new UsageError(`${what}: "${text}" is not a time in seconds (or minutes:seconds)`);
}

// TEXT as a time control; a UsageError says what is wrong with it.
export function parseTimeControl(text) {
    const m = /^(?:(\d+)\/)?([^+]+)(?:\+(.+))?$/.exec(text);
    if (!m) throw new UsageError(`--tc: "${text}" should look like 10+0.1 or 40/60+0`);
    const tc = {
        movesPerSession: m[1] ? Math.min(INT32_MAX, Number(m[1])) : 0,
        baseMs: parseSeconds(m[2], '--tc'),
        incMs: m[3] !== undefined ? parseSeconds(m[3], '--tc') : 0,
        text,
    };
    if (tc.baseMs <= 0) throw new UsageError('--tc: the base time must be above 0');
    return tc;
}
