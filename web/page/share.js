// A game in the page's address, after the #, so that a link shows it:
// fen=START (when it is not the initial position, its spaces as _),
// moves=UCI.UCI... (the game's moves), ply=N (the move shown) and
// line=UCI.UCI... (a side line shown, from the start). The fragment never
// reaches a server; the page reads it and writes it.
import { Game } from './game.js';

const MOVES = /^([a-h][1-8][a-h][1-8][qrbn]?)(\.[a-h][1-8][a-h][1-8][qrbn]?)*$/;

// The fragment (without its #) for a game, the ply shown and a side line.
export function fragmentOf(game, ply, line = null) {
  const parts = [];
  if (!game.isInitialStart()) parts.push(`fen=${game.startFen.replace(/ /g, '_')}`);
  if (game.length) parts.push(`moves=${game.ucis.join('.')}`);
  if (line) parts.push(`line=${line.ucis.join('.')}`);
  if (ply !== (line || game).length) parts.push(`ply=${ply}`);
  return parts.join('&');
}

// The fragment HASH (with or without its #) read back: { game, ply, line },
// null when it holds no game, or { error } when it cannot be read (an
// illegal move, a bad FEN, a ply past the end).
export function readFragment(hash) {
  const text = String(hash).replace(/^#/, '');
  if (!text) return null;
  const fields = new Map();
  for (const part of text.split('&')) {
    const at = part.indexOf('=');
    if (at > 0) fields.set(part.slice(0, at), decodeURIComponent(part.slice(at + 1)));
  }
  if (!fields.has('fen') && !fields.has('moves')) return null;
  for (const name of ['moves', 'line']) {
    if (fields.has(name) && fields.get(name) !== '' && !MOVES.test(fields.get(name))) return { error: 'moves' };
  }
  const moves = fields.get('moves') ? fields.get('moves').split('.') : [];
  let game;
  try {
    game = Game.restore((fields.get('fen') || '').replace(/_/g, ' ') || undefined, moves);
  } catch {
    return { error: 'fen' };
  }
  if (game.length !== moves.length) return { error: 'moves' };
  let line = null;
  if (fields.get('line')) {
    const ucis = fields.get('line').split('.');
    line = Game.restore(game.startFen, ucis);
    if (line.length !== ucis.length) return { error: 'moves' };
  }
  const shown = line || game;
  const ply = fields.has('ply') ? Number(fields.get('ply')) : shown.length;
  if (!Number.isInteger(ply) || ply < 0 || ply > shown.length) return { error: 'ply' };
  return { game, ply, line };
}
