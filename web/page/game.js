// The game: a start position and the moves played from it, kept as UCI text
// (what the engine reads and what storage keeps), with every position and
// SAN worked out by chessops. The board's rules live there, not here.
import { Chess, normalizeMove } from 'chessops/chess';
import { INITIAL_FEN, makeFen, parseFen } from 'chessops/fen';
import { makeSan, parseSan } from 'chessops/san';
import { makeSquare, parseSquare, parseUci } from 'chessops/util';
import { chessgroundDests } from 'chessops/compat';
import { ChildNode, defaultGame, makePgn, parsePgn } from 'chessops/pgn';

export { INITIAL_FEN };

// A position from FEN text, or the reason it is refused: a code that the
// page translates (chessops' own codes, and two of ours for what chessops
// would quietly drop but the engine refuses).
export function positionFromFen(text) {
  const fen = String(text).trim().split(/\s+/).join(' ');
  if (!fen) return { error: 'ERR_FEN' };
  const setup = parseFen(fen);
  if (setup.isErr) return { error: setup.error.message };
  const pos = Chess.fromSetup(setup.value);
  if (pos.isErr) return { error: pos.error.message };
  const given = setup.value;
  if (!given.castlingRights.equals(pos.value.castles.castlingRights)) return { error: 'ERR_CASTLING_HOME' };
  if (given.epSquare !== undefined && pos.value.epSquare === undefined) return { error: 'ERR_EP_SQUARE' };
  return { pos: pos.value, fen: makeFen(pos.value.toSetup()) };
}

// chessops plays castling as the king taking its rook; UCI engines and PGN
// readers want the king's two-square step.
function standardUci(pos, move) {
  const from = makeSquare(move.from), to = makeSquare(move.to);
  const promotion = move.promotion ? roleLetter(move.promotion) : '';
  if (pos.board.king.has(move.from) && pos.board[pos.turn].has(move.to)) {
    const file = move.to > move.from ? 'g' : 'c';
    return from + file + from[1];
  }
  return from + to + promotion;
}

function roleLetter(role) {
  return { queen: 'q', rook: 'r', bishop: 'b', knight: 'n' }[role];
}

// Repetitions compare the pieces, the side to move, castling rights and a
// capturable en-passant square: the FEN without its counters.
function repetitionKey(pos) {
  return makeFen(pos.toSetup(), { epd: true });
}

export class Game {
  constructor(startFen = INITIAL_FEN) {
    const start = positionFromFen(startFen);
    if (start.error) throw new Error(start.error);
    this.startFen = start.fen;
    this.positions = [start.pos];
    this.ucis = [];
    this.sans = [];
    // The side that resigned, if one did.
    this.resigned = null;
    // Worked out once per ply: the page asks for them at every redraw, and
    // each means generating every legal move.
    this.ends = [];
    this.destsAt = [];
  }

  // A game rebuilt from its start and moves; moves that no longer apply
  // (a store from another version, say) are dropped from the first bad one.
  static restore(startFen, ucis = [], resigned = null) {
    const game = new Game(startFen);
    for (const uci of ucis) if (!game.play(uci)) break;
    if (resigned === 'white' || resigned === 'black') game.resigned = resigned;
    return game;
  }

  get length() { return this.ucis.length; }
  position(ply = this.length) { return this.positions[ply]; }
  turn(ply = this.length) { return this.positions[ply].turn; }
  fen(ply = this.length) { return makeFen(this.positions[ply].toSetup()); }
  isInitialStart() { return this.startFen === INITIAL_FEN; }

  // The move in UCI form when it is legal here (any case, castling either
  // way, a promotion with its letter), else null.
  legalUci(text, ply = this.length) {
    const pos = this.positions[ply];
    const move = parseUci(String(text).trim().toLowerCase());
    if (!move || !('from' in move) || !pos.isLegal(move)) return null;
    return standardUci(pos, normalizeMove(pos, move));
  }

  // Whether a move from FROM to TO (squares) needs a promotion piece.
  isPromotion(from, to, ply = this.length) {
    const pos = this.positions[ply];
    const square = parseSquare(from);
    const rank = to[1];
    return pos.board.pawn.has(square) && (rank === '8' || rank === '1') &&
      pos.isLegal({ from: square, to: parseSquare(to), promotion: 'queen' });
  }

  // Typed text: coordinates (e2e4, E7E8Q) or SAN (Nf3, exd5, O-O, 0-0).
  // Returns { uci } for a legal move, { promote: [from, to] } for a pawn
  // move to the last rank that names no piece, or null.
  parseTyped(text, ply = this.length) {
    const typed = String(text).trim();
    if (/^[a-h][1-8][a-h][1-8]$/i.test(typed)) {
      const from = typed.slice(0, 2).toLowerCase(), to = typed.slice(2, 4).toLowerCase();
      if (this.isPromotion(from, to, ply)) return { promote: [from, to] };
    }
    const uci = this.legalUci(typed, ply);
    if (uci) return { uci };
    const pos = this.positions[ply];
    const san = typed.replace(/0/g, 'O').replace(/[+#!?]+$/, '');
    for (const candidate of [san, san.charAt(0).toUpperCase() + san.slice(1)]) {
      const move = parseSan(pos, candidate);
      if (move) return { uci: standardUci(pos, move) };
    }
    return null;
  }

  // Plays a legal UCI move at the end of the game; false (and no change)
  // for anything else.
  play(text) {
    const uci = this.legalUci(text);
    if (!uci) return false;
    const pos = this.positions[this.length];
    const move = normalizeMove(pos, parseUci(uci));
    const next = pos.clone();
    this.sans.push(makeSan(pos, move));
    next.play(move);
    this.positions.push(next);
    this.ucis.push(uci);
    return true;
  }

  // Cuts the game back to PLY plies; the end of the game goes with it.
  truncate(ply) {
    if (ply >= this.length) return;
    this.positions.length = ply + 1;
    this.ucis.length = ply;
    this.sans.length = ply;
    this.ends.length = Math.min(this.ends.length, ply + 1);
    this.destsAt.length = Math.min(this.destsAt.length, ply + 1);
    this.resigned = null;
  }

  // Destinations for chessground at PLY: square name -> square names.
  dests(ply = this.length) {
    this.destsAt[ply] ||= chessgroundDests(this.positions[ply]);
    return this.destsAt[ply];
  }

  // How the game stands at PLY: null while it goes on, else
  // { reason, winner } with winner 'white', 'black' or null for a draw.
  // A resignation counts only at the game's end.
  outcome(ply = this.length) {
    if (this.resigned && ply === this.length) {
      return { reason: 'resignation', winner: this.resigned === 'white' ? 'black' : 'white' };
    }
    if (this.ends[ply] === undefined) this.ends[ply] = this.ending(ply);
    return this.ends[ply];
  }

  // How the rules end the game at PLY, or null.
  ending(ply) {
    const pos = this.positions[ply];
    if (pos.isCheckmate()) return { reason: 'checkmate', winner: pos.turn === 'white' ? 'black' : 'white' };
    if (pos.isStalemate()) return { reason: 'stalemate', winner: null };
    if (pos.isInsufficientMaterial()) return { reason: 'material', winner: null };
    if (pos.halfmoves >= 100) return { reason: 'fifty', winner: null };
    const key = repetitionKey(pos);
    let seen = 0;
    // Only positions since the last capture or pawn move can repeat.
    for (let i = ply; i >= 0 && i >= ply - pos.halfmoves; i -= 2) {
      if (repetitionKey(this.positions[i]) === key) seen++;
    }
    if (seen >= 3) return { reason: 'repetition', winner: null };
    return null;
  }

  // The UCI command that sets the engine on the position at PLY.
  uciPosition(ply = this.length) {
    const base = this.isInitialStart() ? 'position startpos' : `position fen ${this.startFen}`;
    return ply > 0 ? `${base} moves ${this.ucis.slice(0, ply).join(' ')}` : base;
  }

  // A line of UCI moves from the position at PLY, in SAN, as far as it is
  // legal (an engine's line may outlive the position it was for).
  sanLine(ply, ucis) {
    const pos = this.positions[ply].clone();
    const sans = [];
    for (const uci of ucis) {
      const move = parseUci(uci);
      if (!move || !pos.isLegal(move)) break;
      const normal = normalizeMove(pos, move);
      sans.push(makeSan(pos, normal));
      pos.play(normal);
    }
    return sans;
  }

  // The game as PGN, with the given tags first (Event, White, Black, ...).
  toPgn(tags) {
    const game = defaultGame(() => new Map());
    for (const [name, value] of tags) game.headers.set(name, value);
    if (!this.isInitialStart()) {
      game.headers.set('SetUp', '1');
      game.headers.set('FEN', this.startFen);
    }
    const outcome = this.outcome();
    game.headers.set('Result', outcome ? resultText(outcome) : '*');
    if (outcome) game.headers.set('Termination', terminationText(outcome));
    let node = game.moves;
    for (const san of this.sans) {
      const child = new ChildNode({ san });
      node.children.push(child);
      node = child;
    }
    return makePgn(game);
  }

  // The first game of a PGN text (its main line), or { error }.
  static fromPgn(text) {
    const games = parsePgn(String(text));
    if (games.length === 0) return { error: 'ERR_PGN_EMPTY' };
    const parsed = games[0];
    // Standard chess only; its start is the FEN tag's position when there is one.
    const variant = (parsed.headers.get('Variant') || 'standard').toLowerCase();
    if (!['standard', 'chess', 'from position'].includes(variant)) return { error: 'ERR_VARIANT' };
    const start = positionFromFen(parsed.headers.get('FEN') || INITIAL_FEN);
    if (start.error) return { error: start.error };
    const game = new Game(start.fen);
    let ply = 0;
    for (const node of parsed.moves.mainline()) {
      const move = parseSan(game.position(), node.san);
      if (!move) return { error: 'ERR_PGN_MOVE', ply, san: node.san };
      game.play(standardUci(game.position(), move));
      ply++;
    }
    return { game };
  }
}

export function resultText(outcome) {
  if (!outcome) return '*';
  return outcome.winner === 'white' ? '1-0' : outcome.winner === 'black' ? '0-1' : '1/2-1/2';
}

function terminationText(outcome) {
  return {
    checkmate: 'checkmate', stalemate: 'stalemate', repetition: 'threefold repetition',
    fifty: 'fifty-move rule', material: 'insufficient material', resignation: 'resignation',
  }[outcome.reason];
}
