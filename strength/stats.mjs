// The arithmetic of a match: Elo from a score, its error bar, and the
// sequential probability ratio test that stops a self-play match early.
// Elo follows the logistic model: a score s means 400 * log10(s / (1 - s)).

// The expected score of a side that is `elo` stronger.
export function scoreOfElo(elo) {
    return 1 / (1 + Math.pow(10, -elo / 400));
}

// The Elo difference that a score (0 < s < 1) stands for.
export function eloOfScore(s) {
    return -400 * Math.log10(1 / s - 1);
}

// Mean and variance of samples given as counts of each value:
// values[i] occurred counts[i] times.
function moments(values, counts) {
    let n = 0, sum = 0;
    for (let i = 0; i < values.length; i++) { n += counts[i]; sum += counts[i] * values[i]; }
    const mean = sum / n;
    let variance = 0;
    for (let i = 0; i < values.length; i++) variance += counts[i] * (values[i] - mean) ** 2;
    return { n, mean, variance: variance / n };
}

// W-D-L to Elo with a 95 % error bar: 1.96 standard errors of the mean
// game score, turned into Elo by the slope of the logistic curve at the
// score (as strength/run_match.sh does). At 0 % or 100 % there is no
// estimate, only a one-sided 95 % bound: the score p with p^n = 0.05 (or
// its mirror), which no draw can move.
export function eloEstimate(wins, draws, losses) {
    const n = wins + draws + losses;
    if (n === 0) return { n, score: NaN, elo: NaN, margin: NaN };
    const score = (wins + draws / 2) / n;
    if (score === 0 || score === 1) {
        const p = Math.pow(0.05, 1 / n);
        const bound = eloOfScore(p);
        return { n, score, elo: score === 1 ? Infinity : -Infinity, margin: NaN, bound: score === 1 ? bound : -bound, allWon: score === 1 };
    }
    const { variance } = moments([1, 0.5, 0], [wins, draws, losses]);
    const se = Math.sqrt(variance / n);
    const margin = 1.96 * se * 400 / (Math.LN10 * score * (1 - score));
    return { n, score, elo: eloOfScore(score), margin };
}

// The same from game pairs (the two colours of one opening line): the pair
// scores 0, 1/4, ..., 1 counted in `pairs` (five counts, the pair's points
// 0, 0.5, 1, 1.5, 2). The variance of pairs holds the correlation that the
// shared opening brings, so the bar is usually narrower.
export function eloEstimatePairs(pairs) {
    const values = [0, 0.25, 0.5, 0.75, 1];
    const { n, mean, variance } = moments(values, pairs);
    if (n === 0 || mean <= 0 || mean >= 1) return { n, score: mean, elo: NaN, margin: NaN };
    const se = Math.sqrt(variance / n);
    return { n, score: mean, elo: eloOfScore(mean), margin: 1.96 * se * 400 / (Math.LN10 * mean * (1 - mean)) };
}

// The most likely distribution over the outcomes `values`, given the
// observed frequencies `freq` (summing to 1), under the constraint that its
// mean is s. The maximum has p_i = freq_i / (1 + x (values_i - s)) for the
// x that gives the mean s, that is sum freq_i d_i / (1 + x d_i) = 0 with
// d_i = values_i - s; that sum falls with x, so x is found by bisection
// between the poles where some p_i would turn negative.
function constrainedMle(values, freq, s) {
    let lo = -1e9, hi = 1e9;
    for (let i = 0; i < values.length; i++) {
        if (freq[i] === 0) continue;
        const d = values[i] - s;
        if (d > 0) lo = Math.max(lo, -1 / d);
        if (d < 0) hi = Math.min(hi, -1 / d);
    }
    const slope = (x) => {
        let sum = 0;
        for (let i = 0; i < values.length; i++) {
            const d = values[i] - s;
            if (freq[i] > 0) sum += freq[i] * d / (1 + x * d);
        }
        return sum;
    };
    for (let k = 0; k < 200; k++) {
        const mid = (lo + hi) / 2;
        if (slope(mid) > 0) lo = mid; else hi = mid;
    }
    const x = (lo + hi) / 2;
    return values.map((v, i) => (freq[i] > 0 ? freq[i] / (1 + x * (v - s)) : 0));
}

// The log-likelihood ratio of H1 (Elo elo1) against H0 (Elo elo0) for
// outcomes `values` seen counts[i] times: each hypothesis takes the most
// likely distribution whose mean is its expected score (a generalised
// SPRT). For games: values [0, 0.5, 1]; for pairs: [0, 0.25, 0.5, 0.75, 1].
export function llr(values, counts, elo0, elo1) {
    const n = counts.reduce((a, b) => a + b, 0);
    if (n === 0) return 0;
    const freq = counts.map((c) => c / n);
    // All outcomes equal: no evidence for either side about the spread,
    // and no distribution on one value has another mean.
    if (freq.filter((f) => f > 0).length < 2) return 0;
    const p0 = constrainedMle(values, freq, scoreOfElo(elo0));
    const p1 = constrainedMle(values, freq, scoreOfElo(elo1));
    let sum = 0;
    for (let i = 0; i < values.length; i++) {
        if (counts[i] > 0) sum += counts[i] * Math.log(p1[i] / p0[i]);
    }
    return sum;
}

// The bounds of the SPRT: below the lower one H0 is accepted, above the
// upper one H1.
export function sprtBounds(alpha, beta) {
    return { lower: Math.log(beta / (1 - alpha)), upper: Math.log((1 - beta) / alpha) };
}

// The signed Elo difference as text: +12, -3, "+0" rather than "-0".
export function formatElo(elo) {
    const text = (elo >= 0 ? '+' : '') + elo.toFixed(0);
    return text === '-0' ? '+0' : text;
}

// An estimate from eloEstimate as text: "+35 +/- 41", or the one-sided bound.
export function describeElo(est) {
    if (est.n === 0) return 'no games';
    if (est.bound !== undefined) {
        return est.allWon ? `at least ${formatElo(est.bound)}` : `at most ${formatElo(est.bound)}`;
    }
    return `${formatElo(est.elo)} +/- ${est.margin.toFixed(0)}`;
}
