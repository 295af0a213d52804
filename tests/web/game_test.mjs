// The page's game logic and UCI client under Node, the client driving the
// native vorne-uci over pipes: the page must agree with the engine on which
// positions are legal, end games where the rules end them, read every form
// of typed move, and never take one search's bestmove for another's.
// Usage: node tests/web/game_test.mjs VORNE_UCI
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { Game, positionFromFen } from '../../web/page/game.js';
import { UciClient, parseInfo } from '../../web/page/uci.js';
import { goCommand, levelById, levelOptionLines, levelTag } from '../../web/page/levels.js';
import { fragmentOf, readFragment } from '../../web/page/share.js';
import {
  clockMoved, clockWords, formatClock, newClock, readClock, readTimeControl, runClock, timeControlText, timeLeft,
} from '../../web/page/clock.js';

const vorneUci = process.argv[2];

// A UciClient on a fresh vorne-uci process; every line it writes is kept.
function engine() {
  const child = spawn(vorneUci, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  const heard = [];
  lines.on('line', line => heard.push(line));
  const client = new UciClient({ send: line => child.stdin.write(`${line}\n`), onLine: callback => lines.on('line', callback) });
  return { client, heard, quit: () => { child.stdin.end('quit\n'); } };
}

test('the page refuses exactly the positions vorne-uci refuses, with a reason', async () => {
  const table = [
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', null],
    ['4k3/8/8/8/8/8/8/4K2R w K - 3 40', null],
    ['4k3/8/8/8/8/8/8/4K2R w K -', null],  // four fields
    ['rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3', null],
    ['8/8/8/8/8/8/8/8 w - - 0 1', 'ERR_EMPTY'],
    ['4k3/8/8/8/8/8/8/4KK2 w - - 0 1', 'ERR_KINGS'],
    ['4k3/4R3/8/8/8/8/8/4K3 w - - 0 1', 'ERR_OPPOSITE_CHECK'],
    ['P3k3/8/8/8/8/8/8/4K3 w - - 0 1', 'ERR_PAWNS_ON_BACKRANK'],
    ['4k3/8/8/8/8/8/8/4K3 w KQ - 0 1', 'ERR_CASTLING_HOME'],
    ['4k3/8/8/8/8/8/8/4K3 w - e3 0 1', 'ERR_EP_SQUARE'],
    ['4k3/8/8/8/8/8/8/4K3 x - - 0 1', 'ERR_TURN'],
    ['4k3/8/8/8/8/8/8 w - - 0 1', 'ERR_BOARD'],
    ['4k3/8/8/8/8/8/8/4K3 w - - x 1', 'ERR_HALFMOVES'],
    // Counters past chessops' four digits: the engine takes them, so must the page.
    ['4k3/8/8/8/8/8/8/4K3 w - - 0 1000000', null],
    ['4k3/8/8/8/8/8/8/4K3 w - - 99999999999 1', null],
    // Words are no board, whatever the second of them.
    ['hello world', 'ERR_BOARD'],
  ];
  const { client, heard, quit } = engine();
  await client.idle;
  try {
    for (const [fen, reason] of table) {
      const page = positionFromFen(fen);
      assert.equal(page.error ?? null, reason, fen);
      // The engine, given the FEN the page would send (or the refused one).
      heard.length = 0;
      client.send(`position fen ${page.fen || fen}`);
      await client.isReady();
      const refused = heard.some(line => line.startsWith('info string position:'));
      assert.equal(refused, reason !== null, `vorne-uci ${refused ? 'refuses' : 'takes'} ${fen}: ${heard.join(' | ')}`);
    }
  } finally {
    quit();
  }
});

test('endings: mate, stalemate, repetition by the full position, fifty moves, bare material', () => {
  const start = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
  const knights = ['g1f3', 'g8f6', 'f3g1', 'f6g8'];
  const shuffle = ['e1f1', 'e8f8', 'f1e1', 'f8e8'];
  const table = [
    [start, ['f2f3', 'e7e5', 'g2g4', 'd8h4'], { reason: 'checkmate', winner: 'black' }],
    ['7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', [], { reason: 'stalemate', winner: null }],
    [start, [...knights, ...knights.slice(0, 3)], null],
    [start, [...knights, ...knights], { reason: 'repetition', winner: null }],
    // Castling rights differ from the first time the pieces stood so: that
    // one does not count, the third time without them does.
    ['r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1', [...shuffle, ...shuffle], null],
    ['r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1', [...shuffle, ...shuffle, ...shuffle], { reason: 'repetition', winner: null }],
    ['4k3/8/8/8/8/8/8/4K2R w - - 98 80', ['h1h2'], null],
    ['4k3/8/8/8/8/8/8/4K2R w - - 98 80', ['h1h2', 'e8d8'], { reason: 'fifty', winner: null }],
    ['4k3/8/8/8/8/8/8/4KB2 w - - 0 1', [], { reason: 'material', winner: null }],
    ['4k3/8/8/8/8/8/8/4KB1B w - - 0 1', [], { reason: 'material', winner: null }],  // bishops of one colour
    ['4k3/8/8/8/8/8/8/4KBB1 w - - 0 1', [], null],  // of both colours: they can mate
  ];
  for (const [fen, moves, outcome] of table) {
    const game = Game.restore(fen, moves);
    assert.equal(game.length, moves.length, `all of ${moves.join(' ')} are legal from ${fen}`);
    assert.deepEqual(game.outcome(), outcome, `${fen} ${moves.join(' ')}`);
  }
  // A resignation ends the game at its end only; a take-back undoes it.
  const game = Game.restore(start, ['e2e4'], 'white');
  assert.deepEqual(game.outcome(), { reason: 'resignation', winner: 'black' });
  assert.equal(game.outcome(0), null);
  game.truncate(0);
  assert.equal(game.outcome(), null);
});

test('typed moves: coordinates in any case, SAN, castling either way, promotions', () => {
  const table = [
    ['start', 'e2e4', { uci: 'e2e4' }],
    ['start', ' E2E4 ', { uci: 'e2e4' }],
    ['start', 'Nf3', { uci: 'g1f3' }],
    ['start', 'nf3', { uci: 'g1f3' }],
    ['start', 'e4', { uci: 'e2e4' }],
    ['start', 'e5', null],
    ['start', 'e2e5', null],
    ['start', 'Ke2', null],
    ['castle', 'O-O', { uci: 'e1g1' }],
    ['castle', '0-0-0', { uci: 'e1c1' }],
    ['castle', 'e1g1', { uci: 'e1g1' }],
    ['castle', 'e1h1', { uci: 'e1g1' }],  // the king onto its rook, as chessground may give it
    ['promote', 'a7a8', { promote: ['a7', 'a8'] }],
    ['promote', 'A7A8N', { uci: 'a7a8n' }],
    ['promote', 'a8=Q', { uci: 'a7a8q' }],
    ['promote', 'a8=R+', { uci: 'a7a8r' }],
  ];
  const fens = {
    start: undefined,
    castle: 'r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1',
    promote: '8/P6k/7p/8/8/8/8/K7 w - - 0 1',
  };
  for (const [where, typed, expected] of table) {
    assert.deepEqual(new Game(fens[where]).parseTyped(typed), expected, `${typed} in ${where}`);
  }
  // A promotion is never played without its piece.
  assert.equal(new Game(fens.promote).play('a7a8'), false);
});

test('PGN: what the page writes, it reads back, from a set-up position too', () => {
  const game = Game.restore('r3k2r/P6p/8/8/8/8/7P/R3K2R w KQkq - 0 1', ['e1g1', 'e8c8', 'a7a8q', 'c8d7']);
  assert.deepEqual(game.sans, ['O-O', 'O-O-O', 'a8=Q+', 'Kd7']);
  const pgn = game.toPgn([['Event', 'test'], ['White', 'a'], ['Black', 'b']]);
  assert.match(pgn, /\[FEN "r3k2r\/P6p\/8\/8\/8\/8\/7P\/R3K2R w KQkq - 0 1"\]/);
  assert.match(pgn, /\[Result "\*"\]/);
  const { game: read } = Game.fromPgn(pgn);
  assert.equal(read.startFen, game.startFen);
  assert.deepEqual(read.ucis, game.ucis);
  // Illegal moves are named by their ply, counted from 1.
  assert.deepEqual(Game.fromPgn('1. e4 e5 2. Ke3'), { error: 'ERR_PGN_MOVE', ply: 3, san: 'Ke3' });
  assert.deepEqual(Game.fromPgn('1. Ke2'), { error: 'ERR_PGN_MOVE', ply: 1, san: 'Ke2' });
  // Text with no tag and no move is no PGN at all.
  for (const text of ['', 'hello, this is not a pgn at all', '*', '{just a comment}']) {
    assert.deepEqual(Game.fromPgn(text), { error: 'ERR_PGN_EMPTY' }, text);
  }
  assert.deepEqual(Game.fromPgn('[Variant "Atomic"]\n\n1. e4 *'), { error: 'ERR_VARIANT' });
  assert.deepEqual(Game.fromPgn('[FEN "4k3/8/8/8/8/8/8/4K3 w KQ - 0 1"]\n\n1. Kd2 *'), { error: 'ERR_CASTLING_HOME' });
});

// A master game with a comment before its first move, NAGs, comments and
// nested variations, its result stated before its end.
const MASTER = `[Event "Casual game"]
[Site "Paris FRA"]
[Date "1858.??.??"]
[Round "?"]
[White "Morphy, Paul"]
[Black "Duke Karl / Count Isouard"]
[Result "1-0"]
[ECO "C41"]

{ A night at the opera. } 1. e4 e5 2. Nf3 d6 3. d4 Bg4 $2 { A weak move already. } 4. dxe5 Bxf3 5. Qxf3 dxe5
6. Bc4 Nf6 7. Qb3 $1 ( 7. Qg3 Qd7 ( 7... Qe7 ) 8. O-O ) 7... Qe7 8. Nc3 c6 9. Bg5 b5 10. Nxb5 cxb5 1-0`;

test('PGN: a game as a tree of moves, its tags, comments, NAGs and variations kept, the main line apart', () => {
  const { game } = Game.fromPgn(MASTER);
  assert.equal(game.length, 20);
  assert.equal(game.sans[19], 'cxb5');
  // The result and the tags stand as they came, though the game goes on.
  const pgn = game.toPgn([['White', 'Player']]);
  for (const tag of ['[White "Morphy, Paul"]', '[Date "1858.??.??"]', '[Result "1-0"]', '[ECO "C41"]']) assert.ok(pgn.includes(tag), tag);
  assert.ok(!pgn.includes('Player'));
  for (const part of ['{ A night at the opera. }', '$2 { A weak move already. }', '7. Qb3 $1 ( 7. Qg3 Qd7 ( 7... Qe7 ) 8. O-O )']) {
    assert.ok(pgn.includes(part), `${part} in ${pgn}`);
  }
  // Read back, the same tree: chessops writes it out the same.
  const again = Game.fromPgn(pgn).game;
  assert.equal(again.toPgn([]), pgn);

  // Side lines kept at three moves: the main line stays whole, each line
  // joins the tree where it leaves the moves there, a line kept twice once.
  const main = [...game.ucis];
  const lines = [[...main.slice(0, 2), 'b1c3'], [...main.slice(0, 12), 'f3g3', 'd8d7', 'e1g1', 'b8c6'], [...main.slice(0, 17), 'e8d8']];
  for (const line of [...lines, lines[0]]) game.addLine(line);
  assert.deepEqual(game.ucis, main);
  const kept = game.toPgn([]);
  assert.match(kept, /2\. Nf3 \( 2\. Nc3 \) 2\.\.\. d6/);
  assert.match(kept, /\( 7\. Qg3 Qd7 \( 7\.\.\. Qe7 \) 8\. O-O Nc6 \)/);
  assert.match(kept, /9\. Bg5 b5 \( 9\.\.\. Kd8 \)/);
  assert.equal((kept.match(/Nc3 \)/g) || []).length, 1, 'a line kept twice is there once');
  assert.deepEqual(Game.fromPgn(kept).game.ucis, main);

  // A take-back after the import ends the imported result.
  game.truncate(19);
  assert.match(game.toPgn([]), /\[Result "\*"\]/);
  // A line that goes past the main line's end lengthens it.
  const short = Game.restore(undefined, ['e2e4']);
  short.addLine(['e2e4', 'e7e5']);
  assert.deepEqual(short.sans, ['e4', 'e5']);
});

test('clocks: time charged to the side that runs, increments, the go words, storage, the display', () => {
  const clock = newClock({ baseMs: 60000, incMs: 2000 });
  runClock(clock, 'white', 1000);
  assert.equal(timeLeft(clock, 'white', 4000), 57000);
  assert.equal(timeLeft(clock, 'black', 4000), 60000);
  clockMoved(clock, 'white', 4000);             // 3 s spent, 2 s back
  runClock(clock, 'black', 4000);
  assert.equal(clockWords(clock, 9500), 'wtime 59000 btime 54500 winc 2000 binc 2000');
  runClock(clock, null, 10000);                 // stopped: no time passes
  assert.equal(timeLeft(clock, 'black', 99999), 54000);
  // A stored clock comes back as it was; damaged ones do not come back.
  assert.deepEqual(readClock(JSON.parse(JSON.stringify(clock))), { ...clock, since: 0 });
  for (const bad of [null, {}, { ...clock, baseMs: -1 }, { ...clock, white: 'x' }, { ...clock, running: 'white', since: null }]) {
    assert.equal(readClock(bad), null, JSON.stringify(bad));
  }
  assert.deepEqual(readTimeControl({ baseMs: 20000, incMs: 200 }), { baseMs: 20000, incMs: 200 });
  assert.equal(readTimeControl({ baseMs: 20000.5, incMs: 0 }), null);
  for (const [ms, shown] of [[300000, '5:00'], [59999, '0:59'], [9350, '0:09.3'], [-5, '0:00.0'], [3723000, '1:02:03']]) {
    assert.equal(formatClock(ms), shown, String(ms));
  }
  assert.equal(timeControlText({ baseMs: 300000, incMs: 3000 }), '5+3');
  assert.equal(timeControlText({ baseMs: 20000, incMs: 200 }), '0:20+0.2');
});

test('links: a game, the ply shown and a side line written into the fragment and read back; bad ones refused', () => {
  const game = Game.restore('r3k2r/P6p/8/8/8/8/7P/R3K2R w KQkq - 0 1', ['e1g1', 'e8c8', 'a7a8q']);
  const line = Game.restore(game.startFen, ['e1g1', 'h7h6']);
  for (const [ply, side] of [[3, null], [1, null], [2, line], [0, line]]) {
    const fragment = fragmentOf(game, ply, side);
    const read = readFragment(`#${fragment}`);
    assert.deepEqual([read.game.startFen, read.game.ucis, read.ply, read.line?.ucis ?? null],
      [game.startFen, game.ucis, ply, side?.ucis ?? null], fragment);
  }
  assert.equal(fragmentOf(new Game(), 0), '');
  assert.equal(readFragment(''), null);
  assert.equal(readFragment('#section-2'), null);
  for (const [bad, error] of [['#moves=e2e5', 'moves'], ['#moves=e2e4;alert(1)', 'moves'], ['#fen=8_w', 'fen'],
    ['#moves=e2e4&ply=2', 'ply'], ['#moves=e2e4&ply=x', 'ply']]) {
    assert.deepEqual(readFragment(bad), { error }, bad);
  }
});

test('info lines: figures, a score with its bound, a line; info string is none', () => {
  assert.deepEqual(parseInfo('info depth 7 seldepth 9 score cp -35 lowerbound nodes 1200 nps 60000 time 20 pv e2e4 e7e5'),
    { depth: 7, seldepth: 9, score: { cp: -35 }, nodes: 1200, nps: 60000, time: 20, pv: ['e2e4', 'e7e5'] });
  assert.deepEqual(parseInfo('info depth 3 score mate -2 pv h2h3'), { depth: 3, score: { mate: -2 }, pv: ['h2h3'] });
  assert.equal(parseInfo('info string position: two white kings; position unchanged'), null);
  assert.equal(parseInfo('bestmove e2e4'), null);
});

test('the client keeps one line for each MultiPV number, best first', async () => {
  // An engine that answers the handshake, then says what the test says.
  let listener = null;
  const sent = [];
  const answers = { uci: 'uciok', isready: 'readyok' };
  const client = new UciClient({
    send: line => { sent.push(line); if (answers[line]) queueMicrotask(() => listener(answers[line])); },
    onLine: callback => { listener = callback; },
  });
  let seen = null;
  const search = client.search('position startpos', 'go infinite', info => { seen = info; });
  while (!sent.includes('go infinite')) await new Promise(done => setTimeout(done));
  for (const line of ['info depth 5 multipv 1 score cp 30 pv e2e4 e7e5', 'info depth 5 multipv 2 score cp 20 pv d2d4',
    'info depth 6 multipv 1 score cp 25 pv e2e4 c7c5', 'info depth 6 nodes 9000 nps 90000']) listener(line);
  assert.deepEqual(seen.lines.map(line => [line.depth, line.score.cp, line.pv[0]]), [[6, 25, 'e2e4'], [5, 20, 'd2d4']]);
  client.stop();
  listener('bestmove e2e4');
  assert.equal((await search).bestmove, 'e2e4');
});

test('the client asks for MultiPV only of an engine that offers it, within its range, once', async () => {
  for (const [offered, expected] of [[null, []], ['option name MultiPV type spin default 1 min 1 max 2', ['setoption name MultiPV value 2']]]) {
    let listener = null;
    const sent = [];
    const answers = { uci: offered ? [offered, 'uciok'] : ['uciok'], isready: ['readyok'] };
    const client = new UciClient({
      send: line => { sent.push(line); for (const answer of answers[line] || []) queueMicrotask(() => listener(answer)); },
      onLine: callback => { listener = callback; },
    });
    await client.idle;
    for (let round = 0; round < 2; round++) {
      const search = client.search('position startpos', 'go depth 1', null, () => client.optionLines('MultiPV', 3));
      while (sent.filter(line => line === 'go depth 1').length <= round) await new Promise(done => setTimeout(done));
      listener('bestmove e2e4');
      await search;
    }
    assert.deepEqual(sent.filter(line => line.startsWith('setoption')), expected, offered ?? 'no MultiPV');
  }
});

test('a level is set through UCI_LimitStrength and UCI_Elo when the engine has them, and falls back to a depth when not', async () => {
  const clientWith = lines => {
    let listener = null;
    const client = new UciClient({
      send: line => { for (const answer of { uci: [...lines, 'uciok'], isready: ['readyok'] }[line] || []) queueMicrotask(() => listener(answer)); },
      onLine: callback => { listener = callback; },
    });
    return client.idle.then(() => client);
  };
  const vorne = await clientWith(['option name UCI_LimitStrength type check default false',
    'option name UCI_Elo type spin default 1500 min 400 max 2200']);
  assert.deepEqual(levelOptionLines(vorne, levelById('600')), ['setoption name UCI_LimitStrength value true', 'setoption name UCI_Elo value 600']);
  assert.deepEqual(levelOptionLines(vorne, levelById('600')), [], 'nothing twice');
  assert.deepEqual(levelOptionLines(vorne, levelById('2200')), ['setoption name UCI_Elo value 2200']);
  assert.deepEqual(levelOptionLines(vorne, levelById('full')), ['setoption name UCI_LimitStrength value false']);
  assert.equal(goCommand(levelById('600'), true), 'go movetime 1000');
  assert.equal(levelTag(levelById('600'), true), 'UCI_Elo 600');
  assert.equal(levelTag(levelById('full'), true), 'full strength');
  // Another engine: no setoption, a depth for the level, said in the tag.
  const other = await clientWith(['option name Hash type spin default 16 min 1 max 64']);
  assert.deepEqual(levelOptionLines(other, levelById('600')), []);
  assert.equal(goCommand(levelById('600'), false), 'go depth 1');
  assert.equal(goCommand(levelById('full'), false), 'go movetime 3000');
  assert.equal(levelTag(levelById('1600'), false), 'depth 4');
  // A level kept from an older page, or none, is the default.
  for (const old of ['club', 'beginner', undefined, '1300']) assert.equal(levelById(old).id, '1200');
});

test('the client against vorne-uci: a search, a stopped analysis, searches that overtake each other', async () => {
  const { client, heard, quit } = engine();
  try {
    const depth = await client.search('position startpos moves e2e4', 'go depth 3');
    assert.ok(Game.restore(undefined, ['e2e4']).legalUci(depth.bestmove), `bestmove ${depth.bestmove} is Black's`);
    assert.equal(depth.info.depth, 3);
    assert.ok(depth.info.pv.length >= 1 && depth.info.score);

    // go infinite, then a new search: the first ends on stop with its own
    // bestmove, the second one queued behind it is dropped, the last runs.
    const infinite = client.search('position startpos', 'go infinite');
    await new Promise(done => setTimeout(done, 200));
    const dropped = client.search('position startpos moves d2d4', 'go depth 2');
    const last = client.search('position fen 6k1/8/8/8/8/8/1R6/R5K1 w - - 0 1', 'go depth 4');
    const stopped = await infinite;
    assert.equal(stopped.stopped, true);
    assert.ok(new Game().legalUci(stopped.bestmove), `the stopped search's ${stopped.bestmove} is White's first move`);
    assert.deepEqual(await dropped, { cancelled: true });
    const mate = await last;
    assert.equal(mate.info.score.mate, 2);
    assert.equal(heard.filter(line => line.startsWith('bestmove')).length, 3);

    // Mated: no move.
    const none = await client.search('position startpos moves f2f3 e7e5 g2g4 d8h4', 'go depth 2');
    assert.equal(none.bestmove, null);
  } finally {
    quit();
  }
});
