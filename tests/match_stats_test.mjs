// The match runner's arithmetic (strength/stats.mjs): Elo and its error bar
// against the figures of matches scored by strength/run_match.sh, and the
// SPRT's log-likelihood ratio against its closed form and its normal
// approximation; and the time controls it reads (strength/time_control.mjs).
import test from 'node:test';
import assert from 'node:assert/strict';
import { parseTimeControl } from '../strength/time_control.mjs';
import { eloEstimate, eloEstimatePairs, llr, sprtBounds, describeElo, scoreOfElo } from '../strength/stats.mjs';

test('Elo and 95 % bar as run_match.sh scored these matches', () => {
    const cases = [
        [[29, 3, 8], '+203 +/- 120'],
        [[12, 0, 28], '-147 +/- 117'],
        [[26, 29, 25], '+4 +/- 61'],
        [[18, 5, 57], '-185 +/- 84'],
        [[0, 1, 39], '-759 +/- 340'],
        [[40, 0, 0], 'at least +444'],
        [[0, 0, 40], 'at most -444'],
        [[0, 0, 0], 'no games'],
    ];
    for (const [[w, d, l], text] of cases) assert.equal(describeElo(eloEstimate(w, d, l)), text, `${w}-${d}-${l}`);
});

test('pairs: the same mean as the games, a narrower bar when pairs agree', () => {
    // 10 pairs won 1.5-0.5 and 10 drawn 1-1: 25 of 40 points.
    const pairs = eloEstimatePairs([0, 0, 10, 10, 0]);
    const games = eloEstimate(15, 20, 5);
    assert.ok(Math.abs(pairs.elo - games.elo) < 1e-9);
    assert.ok(pairs.margin < games.margin);
});

test('SPRT bounds for alpha = beta = 0.05 are -+ ln 19', () => {
    const { lower, upper } = sprtBounds(0.05, 0.05);
    assert.ok(Math.abs(upper - Math.log(19)) < 1e-12);
    assert.ok(Math.abs(lower + Math.log(19)) < 1e-12);
});

test('LLR without draws is the binomial ratio', () => {
    for (const [w, l, elo0, elo1] of [[30, 20, 0, 10], [5, 9, -5, 5], [400, 380, 0, 5]]) {
        const s0 = scoreOfElo(elo0), s1 = scoreOfElo(elo1);
        const exact = w * Math.log(s1 / s0) + l * Math.log((1 - s1) / (1 - s0));
        assert.ok(Math.abs(llr([0, 0.5, 1], [l, 0, w], elo0, elo1) - exact) < 1e-9, `${w}-${l}`);
    }
});

test('LLR with draws, games and pairs, near its normal approximation', () => {
    // N (s1 - s0) (2 mean - s0 - s1) / (2 variance), for many samples.
    const approx = (values, counts, elo0, elo1) => {
        const n = counts.reduce((a, b) => a + b, 0);
        const mean = values.reduce((a, v, i) => a + v * counts[i], 0) / n;
        const variance = values.reduce((a, v, i) => a + counts[i] * (v - mean) ** 2, 0) / n;
        const s0 = scoreOfElo(elo0), s1 = scoreOfElo(elo1);
        return n * (s1 - s0) * (2 * mean - s0 - s1) / (2 * variance);
    };
    const cases = [
        [[0, 0.5, 1], [1000, 2100, 1150], 0, 5],
        [[0, 0.5, 1], [1200, 2000, 1100], 0, 5],
        [[0, 0.25, 0.5, 0.75, 1], [100, 800, 1500, 900, 120], 0, 5],
    ];
    for (const [values, counts, elo0, elo1] of cases) {
        const exact = llr(values, counts, elo0, elo1), normal = approx(values, counts, elo0, elo1);
        assert.ok(Math.abs(exact - normal) < 0.02 * Math.abs(normal) + 0.02, `${counts}: ${exact} against ${normal}`);
    }
    // The sign follows the side of the midpoint that the mean is on.
    assert.ok(llr([0, 0.5, 1], [90, 200, 110], 0, 5) > 0);
    assert.ok(llr([0, 0.5, 1], [110, 200, 90], 0, 5) < 0);
    // One outcome only: no evidence.
    assert.equal(llr([0, 0.25, 0.5, 0.75, 1], [0, 0, 7, 0, 0], 0, 5), 0);
});

test('time controls: seconds, minutes:seconds, moves per session; nonsense refused', () => {
    const cases = [
        ['10+0.1', 10000, 100, 0],
        ['0:20+0.2', 20000, 200, 0],
        ['1:30', 90000, 0, 0],
        ['40/60+0', 60000, 0, 40],
        ['99999999999+0', 2147483647, 0, 0],
    ];
    for (const [text, baseMs, incMs, movesPerSession] of cases) {
        const tc = parseTimeControl(text);
        assert.deepEqual([tc.baseMs, tc.incMs, tc.movesPerSession], [baseMs, incMs, movesPerSession], text);
    }
    for (const text of ['', '+1', '0+1', '10+x', 'x/10', '1:2:3']) assert.throws(() => parseTimeControl(text), text);
});
