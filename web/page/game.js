// The game: a start position and the moves played from it, kept as UCI text
// (what the engine reads and what storage keeps), with every position and
// SAN worked out by chessops, and the tree of moves that a PGN holds. The
// board's rules live there, not here.
import { Chess, normalizeMove } from 'chessops/chess';
import { INITIAL_FEN, makeFen, parseFen } from 'chessops/fen';
import { makeSan, parseSan } from 'chessops/san';
import { makeSquare, parseSquare, parseUci } from 'chessops/util';
import { chessgroundDests } from 'chessops/compat';
import { ChildNode, Node, emptyHeaders, makePgn, parsePgn } from 'chessops/pgn';

export { INITIAL_FEN };

// The largest counter the engine keeps: larger ones saturate, as they do
// in the engine's own FEN reader.
const COUNTER_LIMIT = 2147483647;

// A position from FEN text, or the reason it is refused: a code that the
// page translates (chessops' own codes, and two of ours for what chessops
// would quietly drop but the engine refuses). chessops reads counters of
// four digits at most; longer ones are read here, as the engine reads them.
export function positionFromFen(text) {
  const fields = String(text).trim().split(/\s+/).filter(Boolean);
  if (fields.length === 0) return { error: 'ERR_FEN' };
  const counters = [0, 1];
  for (const index of [4, 5]) {
    if (fields[index] !== undefined && /^\d{5,}$/.test(fields[index])) {
      counters[index - 4] = Math.min(COUNTER_LIMIT, Number(fields[index]));
      fields[index] = '0';
    } else {
      counters[index - 4] = null;
    }
  }
  const setup = parseFen(fields.join(' '));
  if (setup.isErr) {
    // chessops checks the side to move before the board: "hello world" is
    // not a board, whatever its second word.
    const board = parseFen(fields[0]);
    return { error: board.isErr ? board.error.message : setup.error.message };
  }
  if (counters[0] !== null) setup.value.halfmoves = counters[0];
  if (counters[1] !== null) setup.value.fullmoves = counters[1];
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

// The glyphs of the common NAGs, for the move list; others show as $n.
export const NAG_GLYPHS = { 1: '!', 2: '?', 3: '!!', 4: '??', 5: '!?', 6: '?!', 10: '=', 14: '+=', 15: '=+', 16: '±', 17: '∓', 18: '+−', 19: '−+' };

// The game: its main line as flat arrays (positions, UCI, SAN, one entry a
// ply), and the whole tree of moves as chessops' PGN nodes, whose first
// child is always the main line's next move: variations, comments and NAGs
// live there, and PGN is read from it and written from it.
export class Game {
  constructor(startFen = INITIAL_FEN) {
    const start = positionFromFen(startFen);
    if (start.error) throw new Error(start.error);
    this.startFen = start.fen;
    this.positions = [start.pos];
    this.ucis = [];
    this.sans = [];
    this.root = new Node();
    this.nodes = [];          // this.nodes[i]: the tree's node of move i
    this.comments = [];       // the game's own comments, before its first move
    this.headers = null;      // an imported game's tags, written back as they came
    this.result = null;       // an imported game's Result, while its moves are unchanged
    // The side that resigned, if one did; the side whose flag fell.
    this.resigned = null;
    this.flagged = null;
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

  // The tree's node after PLY moves of the main line (the root at 0).
  nodeAt(ply) { return ply === 0 ? this.root : this.nodes[ply - 1]; }

  // Plays a legal UCI move at the end of the main line; false (and no
  // change) for anything else. NODE, when given, is the tree's node for it.
  play(text, node = null) {
    const uci = this.legalUci(text);
    if (!uci) return false;
    const pos = this.positions[this.length];
    const move = normalizeMove(pos, parseUci(uci));
    const next = pos.clone();
    const san = makeSan(pos, move);
    next.play(move);
    if (!node) {
      node = new ChildNode({ san });
      this.nodeAt(this.length).children.unshift(node);
    }
    this.sans.push(san);
    this.positions.push(next);
    this.ucis.push(uci);
    this.nodes.push(node);
    this.result = null;
    return true;
  }

  // Cuts the main line back to PLY plies, with the variations that start
  // after it; the end of the game goes with it.
  truncate(ply) {
    if (ply >= this.length) return;
    this.nodeAt(ply).children = [];
    this.positions.length = ply + 1;
    this.ucis.length = ply;
    this.sans.length = ply;
    this.nodes.length = ply;
    this.ends.length = Math.min(this.ends.length, ply + 1);
    this.destsAt.length = Math.min(this.destsAt.length, ply + 1);
    this.resigned = null;
    this.flagged = null;
    this.result = null;
  }

  // Adds a line of UCI moves from the start into the tree, as a variation
  // where it leaves the moves already there: nothing there is changed. A
  // line that goes on past the main line's end lengthens the main line.
  addLine(ucis) {
    let node = this.root;
    const pos = this.positions[0].clone();
    let onMain = true;
    for (const [i, uci] of ucis.entries()) {
      const move = parseUci(uci);
      if (!move || !pos.isLegal(move)) break;
      const normal = normalizeMove(pos, move);
      const san = makeSan(pos, normal);
      let child = node.children.find(candidate => candidate.data.san === san);
      if (!child) {
        child = new ChildNode({ san });
        node.children.push(child);
      }
      pos.play(normal);
      onMain &&= child === node.children[0];
      if (onMain && i >= this.length) this.play(uci, child);
      node = child;
    }
  }

  // The variations of the tree as lines from the start, for the move list:
  // for each node, the UCI moves that reach it. Calls visit(step) in PGN
  // order, where step is { kind: 'move', ucis, san, pos (before it),
  // node, depth } for a move in a variation, or { kind: 'open' | 'close',
  // ply } around each variation, which leaves the main line at PLY.
  variationsAt(ply, visit) {
    // The line from PARENT's child INDEX on; after each of its moves, the
    // alternatives to it, when the move continues a line.
    const walkLine = (parent, index, pos, ucis, depth) => {
      for (;;) {
        const node = parent.children[index];
        const move = parseSan(pos, node.data.san);
        if (!move) return;
        const uci = standardUci(pos, move);
        const before = pos.clone();
        pos.play(move);
        visit({ kind: 'move', ucis: [...ucis, uci], san: node.data.san, pos: before, node, depth });
        if (index === 0) {
          for (let other = 1; other < parent.children.length; other++) {
            visit({ kind: 'open', depth: depth + 1 });
            walkLine(parent, other, before.clone(), ucis, depth + 1);
            visit({ kind: 'close', depth: depth + 1 });
          }
        }
        if (node.children.length === 0) return;
        parent = node;
        index = 0;
        ucis = [...ucis, uci];
      }
    };
    const parent = this.nodeAt(ply);
    for (let other = 1; other < parent.children.length; other++) {
      visit({ kind: 'open', depth: 1 });
      walkLine(parent, other, this.positions[ply].clone(), this.ucis.slice(0, ply), 1);
      visit({ kind: 'close', depth: 1 });
    }
  }

  // Destinations for chessground at PLY: square name -> square names.
  dests(ply = this.length) {
    this.destsAt[ply] ||= chessgroundDests(this.positions[ply]);
    return this.destsAt[ply];
  }

  // How the game stands at PLY: null while it goes on, else
  // { reason, winner } with winner 'white', 'black' or null for a draw.
  // A resignation or a flag's fall counts only at the game's end; a flag
  // falls for a draw when the other side has no mating material left.
  outcome(ply = this.length) {
    if (this.resigned && ply === this.length) {
      return { reason: 'resignation', winner: this.resigned === 'white' ? 'black' : 'white' };
    }
    if (this.flagged && ply === this.length) {
      const other = this.flagged === 'white' ? 'black' : 'white';
      return this.positions[ply].hasInsufficientMaterial(other) ? { reason: 'timeoutDraw', winner: null }
        : { reason: 'timeout', winner: other };
    }
    return this.rulesOutcome(ply);
  }

  // How the rules end the game at PLY, resignations aside.
  rulesOutcome(ply = this.length) {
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

  // The result to write: the rules' or a resignation's when the game has
  // ended, an imported game's own while its moves are as they came, else *.
  resultText() {
    const outcome = this.outcome();
    if (outcome) return resultText(outcome);
    return this.result || '*';
  }

  // The game as PGN, the whole tree with its comments and NAGs. An
  // imported game keeps its own tags; others get TAGS (Event, White, ...).
  toPgn(tags) {
    const headers = new Map(this.headers || tags);
    if (!this.isInitialStart()) {
      headers.set('SetUp', '1');
      headers.set('FEN', this.startFen);
    } else {
      headers.delete('SetUp');
      headers.delete('FEN');
    }
    headers.set('Result', this.resultText());
    const outcome = this.outcome();
    if (outcome) headers.set('Termination', terminationText(outcome));
    return makePgn({ headers, comments: this.comments, moves: this.root });
  }

  // The games of a PGN text, as chessops reads them, or { error }: text
  // with no tag and no move in it is not a PGN.
  static readPgn(text) {
    const games = parsePgn(String(text), emptyHeaders)
      .filter(game => game.headers.size > 0 || game.moves.children.length > 0);
    return games.length ? { games } : { error: 'ERR_PGN_EMPTY' };
  }

  // A game read by readPgn as a Game, its tree whole, or { error } (the
  // first illegal move of its main line, its ply counted from 1).
  static fromParsed(parsed) {
    // Standard chess only; its start is the FEN tag's position when there is one.
    const variant = (parsed.headers.get('Variant') || 'standard').toLowerCase();
    if (!['standard', 'chess', 'from position'].includes(variant)) return { error: 'ERR_VARIANT' };
    const start = positionFromFen(parsed.headers.get('FEN') || INITIAL_FEN);
    if (start.error) return { error: start.error };
    const game = new Game(start.fen);
    game.root = parsed.moves;
    game.comments = parsed.comments || [];
    let ply = 0;
    for (let node = game.root.children[0]; node; node = node.children[0]) {
      const move = parseSan(game.position(), node.data.san);
      if (!move) return { error: 'ERR_PGN_MOVE', ply: ply + 1, san: node.data.san };
      game.play(standardUci(game.position(), move), node);
      // The tree keeps chessops' SAN as written (Nf3+ or Nf3, say): the
      // main line's own, from the rules.
      ply++;
    }
    game.headers = new Map(parsed.headers);
    const result = parsed.headers.get('Result');
    game.result = ['1-0', '0-1', '1/2-1/2'].includes(result) ? result : null;
    return { game };
  }

  // The first game of a PGN text, or { error }.
  static fromPgn(text) {
    const read = Game.readPgn(text);
    return read.error ? read : Game.fromParsed(read.games[0]);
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
    timeout: 'time forfeit', timeoutDraw: 'time forfeit, insufficient material',
  }[outcome.reason];
}
