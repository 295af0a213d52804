// The opening lines of a match, read from a PGN file: each game of the file
// is one line (its Event tag names it), played from its FEN tag or the
// initial position.
import fs from 'node:fs';
import { Chess } from './chess.mjs';

// The move text of a PGN game without comments, variations, numbers,
// annotations and the result.
function sanTokens(text) {
    let s = text.replace(/\{[^}]*\}/g, ' ').replace(/;[^\n]*/g, ' ');
    // Variations nest: strip the innermost until none is left.
    for (let before = ''; before !== s;) { before = s; s = s.replace(/\([^()]*\)/g, ' '); }
    return s.replace(/\$\d+/g, ' ')
        .split(/[ \t\n\v\f\r]+/)
        .map((t) => t.replace(/^\d+\.+/, ''))
        .filter((t) => t !== '' && !/^(1-0|0-1|1\/2-1\/2|\*)$/.test(t));
}

// Every line of FILE: { name, fen (or null), moves (UCI), san (SAN) }.
// A move that is not legal is an error that names the line.
export function readOpenings(file) {
    const text = fs.readFileSync(file, 'latin1');
    const lines = [];
    let tags = {}, body = '', inGame = false;
    const finish = () => {
        if (!inGame) return;
        const board = new Chess(tags.FEN || undefined);
        const moves = [], san = [];
        for (const token of sanTokens(body)) {
            let move;
            try { move = board.move(token); } catch { move = null; }
            if (!move) throw new Error(`${file}: line ${lines.length + 1} (${tags.Event || '?'}): ${token} is not a legal move`);
            moves.push(move.from + move.to + (move.promotion || ''));
            san.push(move.san);
        }
        lines.push({ name: tags.Event || `line ${lines.length + 1}`, fen: tags.FEN || null, moves, san });
        tags = {}; body = ''; inGame = false;
    };
    for (const raw of text.split('\n')) {
        const line = raw.replace(/\r$/, '');
        const tag = /^\s*\[(\w+)\s+"(.*)"\]\s*$/.exec(line);
        if (tag) {
            if (inGame && body.trim() !== '') finish();
            tags[tag[1]] = tag[2]; inGame = true;
        } else if (line.trim() !== '') {
            body += ' ' + line; inGame = true;
        }
    }
    finish();
    return lines;
}
