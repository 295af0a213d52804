// VORNE's page in a real browser, as a player uses it: games by clicks on
// the board, typed moves, set-up, analysis, files, storage, a phone's width,
// the keyboard alone, the network cut; no error in the console. It also
// takes the screenshots of the README and docs/web.md, into PICTURES_DIR
// when that is set.
// Usage: node tests/web/page_test.mjs [WEB_DIR]   (default build/web)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import {
  chessops, clickMove, launchChromium, moveList, root, shownPosition, sleep, squarePoint, startServer,
  text, value, waitForMoves, waitForStatus,
} from './browser.mjs';

const webDir = resolve(process.argv[2] || join(root, 'build', 'web'));
// Without PICTURES_DIR the screenshots are taken all the same, into a
// scratch folder removed at the end.
const scratch = process.env.PICTURES_DIR ? null : mkdtempSync(join(tmpdir(), 'vorne-pictures-'));
const pictures = scratch || resolve(root, process.env.PICTURES_DIR);
mkdirSync(pictures, { recursive: true });

// Two rooks a move from the ladder mate: 1. Ra7 and, whatever Black does,
// 2. Rb8 mates.
const LADDER = '6k1/8/8/8/8/8/1R6/R5K1 w - - 0 1';
// A pawn a step from promotion, far from both kings; Black's pawn keeps a
// knight's promotion from being a draw by insufficient material.
const PROMOTION = '8/P6k/7p/8/8/8/8/K7 w - - 0 1';

let server, browser;
const consoleErrors = [];

before(async () => {
  server = await startServer(webDir);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.stop();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// A fresh page in a context of its own (its own storage); LANG sets the
// browser's languages, TOUCH makes it a phone's. SETUP(page) runs before
// the page loads; ERRORS receives its console's errors and warnings.
// close(page) ends the context.
async function openPage({ width = 1280, height = 860, scale = 1, lang = 'en-GB', touch = false, setup = null,
  errors = consoleErrors, ready = true } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(languages => {
    Object.defineProperty(navigator, 'languages', { get: () => languages });
    Object.defineProperty(navigator, 'language', { get: () => languages[0] });
  }, [lang]);
  page.on('console', message => {
    if (['error', 'warn', 'warning'].includes(message.type())) errors.push(`${page.url()}: ${message.text()}`);
  });
  page.on('pageerror', error => errors.push(`${page.url()}: ${error.message}`));
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: touch, hasTouch: touch });
  if (setup) await setup(page);
  await page.goto(server.url, { waitUntil: 'load' });
  if (ready) await page.waitForSelector('body[data-ready="board"]');
  return page;
}

async function close(page) {
  await page.browserContext().close();
}

// At the top of the page, the last move's animation over: ready for a picture.
async function still(page) {
  await page.evaluate(() => window.scrollTo(0, 0));
  await sleep(400);
}

async function engineReady(page) {
  await page.waitForFunction(() => performance.getEntriesByName('vorne-engine-ready').length > 0, { timeout: 30000 });
}

async function setLevel(page, id) {
  await page.select('#level', id);
}

async function setUp(page, fen) {
  await page.$eval('#fen-in', (input, text) => { input.value = text; }, fen);
  // Scrolled to first: on a phone, a click that has to scroll the button
  // into view can land before the scroll ends, and miss it.
  await page.$eval('#set-fen', button => button.scrollIntoView({ block: 'center' }));
  await page.click('#set-fen');
}

// A mate-in-one for the side to move in POS, as UCI, if there is one.
function mateInOne(pos) {
  for (const [from, targets] of pos.allDests()) {
    for (const to of targets) {
      const move = { from, to };
      if (pos.board.pawn.has(from) && (to >> 3 === 0 || to >> 3 === 7)) move.promotion = 'queen';
      const next = pos.clone();
      next.play(move);
      if (next.isCheckmate()) return chessops.makeUci(move);
    }
  }
  return null;
}

// The ladder played out by clicks: the page must announce the mate.
async function playLadder(page) {
  await setUp(page, LADDER);
  await waitForStatus(page, /Your move \(White\)/);
  await clickMove(page, 'a1a7');
  await waitForMoves(page, 2);
  const mate = mateInOne(await shownPosition(page));
  assert.ok(mate, 'after Ra7 White has a mate in one');
  await clickMove(page, mate);
  await waitForStatus(page, /Checkmate: White wins\./);
  assert.equal((await moveList(page)).length, 3);
  assert.ok(await page.$('cg-board square.check'), 'the mated king is highlighted');
}

test('a game from a set-up position, played by clicks to the mate the page announces', async () => {
  const page = await openPage();
  await engineReady(page);
  await setLevel(page, '400');
  await playLadder(page);
  // Over: the board takes no more moves, the game stays to be looked over.
  await page.type('#move-input', 'Kf2');
  await page.keyboard.press('Enter');
  await waitForStatus(page, /The game is over/);
  await page.click('#move-list button[data-ply="1"]');
  await waitForStatus(page, /Looking at move 1\. Ra7/);
  await close(page);
});

test('a game at the lowest level, played by clicks, resigned, exported and kept over a reload', async () => {
  const page = await openPage();
  await engineReady(page);
  await setLevel(page, '400');
  await page.click('#new-white');
  // Sensible first moves when they are legal, else the first legal move
  // that does not end the game.
  const wishes = ['e2e4', 'g1f3', 'f1c4', 'd2d3', 'b1c3', 'c1e3'];
  const played = [];
  for (let move = 0; move < 6; move++) {
    await waitForStatus(page, /Your move \(White\)/);
    const pos = await shownPosition(page);
    const legal = [...pos.allDests()].flatMap(([from, targets]) => [...targets].map(to => chessops.makeUci({ from, to })));
    const uci = wishes.find(wish => legal.includes(wish)) ||
      legal.find(candidate => { const next = pos.clone(); next.play(chessops.parseUci(candidate)); return !next.isEnd(); });
    played.push(uci);
    await clickMove(page, uci);
    await waitForMoves(page, 2 * move + 2);
  }
  const moves = await moveList(page);
  await waitForStatus(page, /Your move \(White\)/);
  assert.equal((await page.$$('cg-board square.last-move')).length, 2, "VORNE's last move is marked");
  await still(page);
  await page.screenshot({ path: join(pictures, 'web_game.png') });
  await page.click('#resign');
  await waitForStatus(page, /You resigned: Black wins\./);

  // The PGN, read back by chessops: the same moves, the result, the level.
  const pgn = await value(page, '#pgn-out');
  const [game] = chessops.parsePgn(pgn);
  assert.deepEqual([...game.moves.mainline()].map(node => node.san), moves);
  assert.equal(game.headers.get('Result'), '0-1');
  assert.equal(game.headers.get('Termination'), 'resignation');
  assert.equal(game.headers.get('Black'), 'VORNE 400');
  assert.equal(game.headers.get('VorneLevel'), 'UCI_Elo 400');
  assert.equal(moves[0], 'e4');

  // A reload brings back the game, its end, the side and the level.
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="board"]');
  assert.deepEqual(await moveList(page), moves);
  await waitForStatus(page, /You resigned: Black wins\./);
  assert.equal(await value(page, '#level'), '400');
  assert.equal(await value(page, '#pgn-out'), pgn);
  await close(page);
});

test('moves: refused when illegal, promotion with its choice, typed in any form, taken back', async () => {
  const page = await openPage();
  await engineReady(page);
  await setLevel(page, '400');
  await page.click('#new-white');
  await waitForStatus(page, /Your move \(White\)/);
  const start = await value(page, '#fen-out');

  // A piece picked up shows where it may go.
  const { x, y } = await squarePoint(page, 'g1');
  await page.mouse.click(x, y);
  await page.waitForSelector('cg-board square.move-dest');
  assert.equal((await page.$$('cg-board square.move-dest')).length, 2, 'Ng1 has two squares: f3 and h3');
  await page.mouse.click(x, y);

  // An illegal click leaves the board as it was; an illegal typed move is named.
  await clickMove(page, 'e2e5');
  await sleep(300);
  assert.equal(await value(page, '#fen-out'), start);
  for (const typed of ['e2e5', 'Nf4', 'xyz']) {
    await page.$eval('#move-input', input => { input.value = ''; });
    await page.type('#move-input', typed);
    await page.keyboard.press('Enter');
    await waitForStatus(page, new RegExp(`Illegal move: ${typed}`));
  }
  assert.equal(await value(page, '#fen-out'), start);
  assert.deepEqual(await moveList(page), []);

  // SAN and coordinates in any case.
  for (const [typed, san, plies] of [['Nf3', 'Nf3', 2], ['D2D4', 'd4', 4]]) {
    await page.$eval('#move-input', input => { input.value = ''; });
    await page.type('#move-input', typed);
    await page.keyboard.press('Enter');
    await waitForMoves(page, plies);
    assert.equal((await moveList(page))[plies - 2], san);
  }

  // Take back: the player's move and VORNE's answer.
  await waitForStatus(page, /Your move/);
  await page.click('#take-back');
  assert.deepEqual((await moveList(page)).length, 2);
  await page.click('#take-back');
  await waitForStatus(page, /Your move \(White\)/);
  assert.deepEqual(await moveList(page), []);
  assert.equal(await value(page, '#fen-out'), start);

  // Promotion by clicks: the dialog offers the pieces; a knight is chosen.
  await setUp(page, PROMOTION);
  await waitForStatus(page, /Your move \(White\)/);
  await clickMove(page, 'a7a8');
  await page.waitForSelector('#promotion[open]');
  await page.click('#promotion button[value="n"]');
  await waitForMoves(page, 2);
  assert.equal((await moveList(page))[0], 'a8=N');
  assert.match(await value(page, '#pgn-out'), /1\. a8=N/);

  // Typed without a piece: the same dialog; with one: no dialog.
  await page.click('#take-back');
  await waitForStatus(page, /Your move \(White\)/);
  await page.type('#move-input', 'a7a8');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#promotion[open]');
  await page.click('#promotion button[value="r"]');
  await waitForMoves(page, 2);
  assert.equal((await moveList(page))[0], 'a8=R');
  await page.click('#take-back');
  await waitForStatus(page, /Your move \(White\)/);
  await page.type('#move-input', 'A7A8Q');
  await page.keyboard.press('Enter');
  await waitForMoves(page, 2);
  assert.match((await moveList(page))[0], /^a8=Q/);
  await close(page);
});

test('set-up: a legal FEN starts a game from it, others are refused with the reason', async () => {
  const page = await openPage();
  await engineReady(page);
  const before = await value(page, '#fen-out');
  const refusals = [
    ['8/8/8/8/8/8/8/8 w - - 0 1', /board is empty/],
    ['4k3/8/8/8/8/8/8/4K3 w KQ - 0 1', /castling rights without the king and rook at home/],
    ['4k3/8/8/8/8/8/8/4KK2 w - - 0 1', /exactly one king/],
    ['4k3/4R3/8/8/8/8/8/4K3 w - - 0 1', /side not to move is in check/],
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1', /board cannot be read/],
    ['4k3/8/8/8/8/8/8/4K3 w - e3 0 1', /en-passant square/],
  ];
  for (const [fen, reason] of refusals) {
    await page.$eval('#files-note', note => { note.textContent = ''; });
    await setUp(page, fen);
    await page.waitForFunction(() => /FEN refused/.test(document.getElementById('files-note').textContent));
    assert.match(await text(page, '#files-note'), reason, fen);
    assert.equal(await value(page, '#fen-out'), before, `the position stays after ${fen}`);
  }
  // A legal one, of four fields and Black to move: a new game from it, the
  // player playing the side to move.
  await setUp(page, '4k3/8/8/8/8/8/4P3/4K3 b - -');
  await page.waitForFunction(() => /Position set up/.test(document.getElementById('files-note').textContent));
  assert.equal(await value(page, '#fen-out'), '4k3/8/8/8/8/8/4P3/4K3 b - - 0 1');
  assert.deepEqual(await moveList(page), []);
  await waitForStatus(page, /Your move \(Black\)/);
  assert.match(await value(page, '#pgn-out'), /\[FEN "4k3\/8\/8\/8\/8\/8\/4P3\/4K3 b - - 0 1"\]/);
  await close(page);
});

test('analysis: started, followed through a step back, stopped', async () => {
  const page = await openPage();
  await engineReady(page);
  await page.click('#new-white');
  for (const [typed, plies] of [['e4', 2], ['Nf3', 4]]) {
    await waitForStatus(page, /Your move \(White\)/);
    await page.type('#move-input', typed);
    await page.keyboard.press('Enter');
    await waitForMoves(page, plies);
  }
  await page.click('#analyse');
  await waitForStatus(page, /Analysing/);
  const figures = async () => ({
    score: await text(page, '#an-score'), depth: Number(await text(page, '#an-depth')), line: await text(page, '#an-line'),
    fen: await value(page, '#fen-out'),
  });
  await page.waitForFunction(() => Number(document.getElementById('an-depth').textContent) >= 3, { timeout: 30000 });
  let shown = await figures();
  assert.match(shown.score, /^[+−]?\d+\.\d\d$|M\d/);
  // White to move after 2 plies: the line starts with White's move number.
  assert.match(shown.line, /^3\. \S+/);
  assert.ok(await page.$('svg.cg-shapes line'), 'the best move has an arrow');
  // The bar beside the board reads the same score.
  const [bar, score] = await page.evaluate(() => [document.getElementById('eval-bar').getAttribute('aria-valuetext'),
    document.getElementById('an-score').textContent]);
  assert.equal(bar, score);
  await still(page);
  await page.screenshot({ path: join(pictures, 'web_analysis.png') });

  // A step back: the position changes at once and the analysis follows it.
  await page.click('#nav-prev');
  await page.waitForFunction(f => document.getElementById('fen-out').value !== f, {}, shown.fen);
  await page.waitForFunction(() => /^2… \S+/.test(document.getElementById('an-line').textContent) &&
    Number(document.getElementById('an-depth').textContent) >= 2, { timeout: 30000 });
  shown = await figures();
  const pos = await shownPosition(page);
  assert.equal(pos.turn, 'black');
  const first = shown.line.split(' ')[1];
  assert.ok(chessops.parseSan(pos, first), `${first} is a move of the shown position`);

  // Stopped: the figures stay as they were, the arrow goes.
  await page.click('#analyse');
  await page.waitForFunction(() => /Analysis stopped/.test(document.getElementById('analysis-note').textContent));
  const stopped = await figures();
  await sleep(1000);
  assert.deepEqual(await figures(), stopped);
  assert.equal(await page.$('svg.cg-shapes line'), null);
  assert.equal(await text(page, '#analyse'), 'Analyse');
  await close(page);
});

test('a pasted PGN is loaded as the game', async () => {
  const page = await openPage();
  await engineReady(page);
  const pgn = '[Event "?"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 {a comment} 4. Ba4 (4. Bxc6 dxc6) Nf6 *';
  await page.$eval('#pgn-in', (area, value) => { area.value = value; }, pgn);
  await page.click('#load-pgn');
  await waitForMoves(page, 8);
  assert.deepEqual(await moveList(page), ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5', 'a6', 'Ba4', 'Nf6']);
  await page.$eval('#pgn-in', area => { area.value = '1. e4 e5 2. Ke3'; });
  await page.click('#load-pgn');
  await page.waitForFunction(() => /PGN refused: illegal move “Ke3” at ply 3/.test(document.getElementById('files-note').textContent));
  assert.equal((await moveList(page)).length, 8);
  await close(page);
});

test('a phone in portrait: everything fits, the board plays; Portuguese by the browser', async () => {
  const page = await openPage({ width: 390, height: 844, scale: 2, lang: 'pt-PT' });
  await engineReady(page);
  assert.equal(await page.$eval('html', html => html.lang), 'pt-PT');
  assert.equal(await text(page, '#moves-heading'), 'Lances');
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `the page is ${overflow}px wider than the phone`);
  const board = await page.$eval('#board', element => element.getBoundingClientRect().toJSON());
  assert.ok(board.width >= 300 && board.left >= 0 && board.right <= 390, `board at ${JSON.stringify(board)}`);
  await setLevel(page, '400');
  await page.click('#new-black');
  await waitForMoves(page, 1);
  await waitForStatus(page, /É a sua vez \(pretas\)/);
  await clickMove(page, 'e7e5');
  await waitForMoves(page, 3);
  await waitForStatus(page, /É a sua vez/);
  await still(page);
  await page.screenshot({ path: join(pictures, 'web_phone.png') });
  // The switch, then a reload: the chosen language stays.
  await page.click('#language');
  assert.equal(await text(page, '#moves-heading'), 'Moves');
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="board"]');
  assert.equal(await text(page, '#moves-heading'), 'Moves');
  assert.equal((await moveList(page)).length, 3);
  await close(page);
});

test('the keyboard alone: every control in reach, named for a screen reader, a game played', async () => {
  const page = await openPage();
  await engineReady(page);
  // Tab through the page: the controls a player needs come in turn.
  const reached = new Set();
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
  }
  for (const id of ['language', 'move-input', 'new-white', 'new-black', 'level', 'flip', 'resign', 'analyse',
    'fen-in', 'set-fen', 'copy-pgn', 'download-pgn', 'pgn-in', 'load-pgn']) {
    assert.ok(reached.has(id), `Tab never reaches #${id}`);
  }
  // Every control has a name a screen reader reads.
  const unnamed = [];
  const walk = node => {
    if (['button', 'textbox', 'combobox'].includes(node.role) && !node.name?.trim()) unnamed.push(node.role);
    (node.children || []).forEach(walk);
  };
  walk(await page.accessibility.snapshot({ interestingOnly: false }));
  assert.deepEqual(unnamed, []);

  // A game: focus the move field from the skip link, type, Enter.
  await page.focus('#new-white');
  await page.keyboard.press('Enter');
  await page.focus('#move-input');
  await page.keyboard.type('e2e4');
  await page.keyboard.press('Enter');
  await waitForMoves(page, 2);
  await page.keyboard.type('Nf3');
  await page.keyboard.press('Enter');
  await waitForMoves(page, 4);
  // Arrows step through the game from outside the field.
  await page.focus('#flip');
  await page.keyboard.press('ArrowLeft');
  await waitForStatus(page, /Looking at move 2\. Nf3/);
  await page.keyboard.press('Home');
  await waitForStatus(page, /Looking at the start/);
  await page.keyboard.press('End');
  await waitForStatus(page, /Your move/);
  // The promotion dialog by keys: Enter on its first choice, a queen.
  await setUp(page, PROMOTION);
  await page.focus('#move-input');
  await page.keyboard.type('a7a8');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#promotion[open]');
  assert.equal(await page.evaluate(() => document.activeElement.value), 'q');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await waitForMoves(page, 2);
  assert.equal((await moveList(page))[0], 'a8=R');
  await close(page);
});

test('offline once loaded: a whole game and the analysis with the network cut, after a reload too', async () => {
  const page = await openPage();
  await engineReady(page);
  await setLevel(page, '400');
  // The service worker has cached the build, under its content hash alone.
  const build = JSON.parse(readFileSync(join(webDir, 'sw.js'), 'utf8').match(/^const BUILD = (.*);$/m)[1]);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
  assert.deepEqual(await page.evaluate(() => caches.keys()), [`vorne-${build.hash}`]);
  const cached = await page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).map(r => new URL(r.url).pathname));
  for (const name of ['/', '/index.html', '/page.js', '/page.css', '/vorne-worker.js', '/manifest.webmanifest']) {
    assert.ok(cached.includes(name), `${name} is not cached: ${cached.join(' ')}`);
  }
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="board"]');
  await engineReady(page);
  await playLadder(page);
  await page.click('#nav-prev');
  await page.click('#analyse');
  await page.waitForFunction(() => Number(document.getElementById('an-depth').textContent) >= 2, { timeout: 30000 });
  await page.click('#analyse');
  await page.waitForFunction(() => /Analysis stopped/.test(document.getElementById('analysis-note').textContent));
  await page.setOfflineMode(false);
  await close(page);
});

// Morphy's game at the opera: 33 plies to the mate, a comment, a NAG and
// a variation.
const OPERA = `[Event "Paris"]
[Site "Paris FRA"]
[Date "1858.??.??"]
[Round "?"]
[White "Morphy, Paul"]
[Black "Duke Karl / Count Isouard"]
[Result "1-0"]

1. e4 e5 2. Nf3 d6 3. d4 Bg4 $2 { This is a weak move already. } 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6
7. Qb3 $1 ( 7. Qg3 ) 7... Qe7 8. Nc3 c6 9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8
13. Rxd7 Rxd7 14. Rd1 Qe6 15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0`;

async function loadPgn(page, pgn) {
  await page.$eval('#files-note', note => { note.textContent = ''; });
  await page.$eval('#pgn-in', (area, text) => { area.value = text; }, pgn);
  await page.click('#load-pgn');
}

async function typeMove(page, move) {
  await page.$eval('#move-input', input => { input.value = ''; });
  await page.type('#move-input', move);
  await page.keyboard.press('Enter');
}

const sideLine = page => page.$$eval('#side-line:not([hidden]) button[data-ply]', buttons => buttons.map(b => b.textContent));

test('nothing lost: moves tried in analysis and in a finished game start side lines, kept or let go, over a reload', async () => {
  const page = await openPage();
  await engineReady(page);
  await loadPgn(page, OPERA);
  await waitForMoves(page, 33);
  await waitForStatus(page, /Checkmate: White wins/);
  const game = await moveList(page);

  // At the mate, nothing to analyse: no "M0", the button not pressed.
  await page.click('#analyse');
  assert.match(await text(page, '#status'), /Nothing to analyse/);
  assert.equal(await page.$eval('#analyse', button => button.getAttribute('aria-pressed')), 'false');
  assert.doesNotMatch(await text(page, '#analysis'), /M0/);
  assert.equal(await page.$eval('#eval-bar', bar => bar.getAttribute('aria-valuenow')), '100', "a won game: all White's");

  // The finished game, explored: a move tried at move 10 starts a side line.
  await page.click('#move-list button[data-ply="18"]');
  await typeMove(page, 'Qb4');
  assert.deepEqual(await sideLine(page), ['10. Qb4']);
  assert.doesNotMatch(await text(page, '#status'), /game is over/);
  assert.deepEqual(await moveList(page), game);
  await page.click('#drop-line');
  assert.deepEqual(await sideLine(page), []);

  // In analysis, 2. Nf3 then Nc6 in place of d6: a side line; the figures
  // follow it; the game keeps its 33 plies, over a reload too.
  await page.click('#move-list button[data-ply="3"]');
  await page.click('#analyse');
  await typeMove(page, 'Nc6');
  assert.deepEqual(await sideLine(page), ['2… Nc6']);
  await page.waitForFunction(() => /^3\. /.test(document.getElementById('an-line').textContent), { timeout: 30000 });
  // A move of the engine's line, clicked, goes on along the side line (the
  // analysis stopped first: its line changes as it deepens).
  await page.click('#analyse');
  await page.click('#an-line button[data-pv]');
  assert.equal((await sideLine(page)).length, 2);
  assert.deepEqual(await moveList(page), game);
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="board"]');
  assert.deepEqual(await moveList(page), game);
  assert.equal((await sideLine(page)).length, 2);

  // Kept: a variation at move 2; then two more, at moves 6 and 13. The
  // PGN has them all, with the game's own comment, NAGs and variation, and
  // the main line whole; chessops writes it back the same.
  await page.click('#keep-line');
  assert.deepEqual(await moveList(page), game);
  for (const [ply, move] of [[10, 'Bb5+'], [25, 'Qxd7']]) {
    await page.click(`#move-list button[data-ply="${ply}"]`);
    await typeMove(page, move);
    assert.equal((await sideLine(page)).length, 1, move);
    if (ply === 25) {
      await still(page);
      await page.screenshot({ path: join(pictures, 'web_lines.png') });
    }
    await page.click('#keep-line');
  }
  assert.deepEqual(await moveList(page), game);
  const pgn = await value(page, '#pgn-out');
  for (const part of [/2\. Nf3 d6 \( 2\.\.\. Nc6 3\. \S+ \) 3\. d4/, /6\. Bc4 \( 6\. Bb5\+ \) 6\.\.\. Nf6/,
    /13\. Rxd7 Rxd7 \( 13\.\.\. Qxd7 \) 14\. Rd1/, /Bg4 \$2 \{ This is a weak move already\. \}/, /7\. Qb3 \$1 \( 7\. Qg3 \)/]) {
    assert.match(pgn, part);
  }
  const [read] = chessops.parsePgn(pgn);
  assert.deepEqual([...read.moves.mainline()].map(node => node.san), game.map(san => san.replace(/[!?]+$/, '')));
  assert.equal(chessops.makePgn(read), pgn);
  // Clicked, the variation is a side line again.
  await page.click('#move-list .variation button');
  assert.equal((await sideLine(page)).length, 1);

  // Analysed, stopped, then a new game: no figure of the old position stays.
  await page.click('#analyse');
  await page.waitForFunction(() => Number(document.getElementById('an-depth').textContent) >= 2, { timeout: 30000 });
  await page.click('#analyse');
  await page.click('#new-white');
  for (const id of ['#an-score', '#an-depth', '#an-line']) assert.equal(await text(page, id), '–', id);
  await close(page);
});

// Kasparov's immortal: 87 plies, with a comment, a NAG and a variation.
const WIJK = `[Event "Hoogovens"]
[Site "Wijk aan Zee NED"]
[Date "1999.01.20"]
[Round "4"]
[White "Kasparov, Garry"]
[Black "Topalov, Veselin"]
[Result "1-0"]

1. e4 d6 2. d4 Nf6 3. Nc3 g6 4. Be3 Bg7 5. Qd2 c6 6. f3 b5 7. Nge2 Nbd7 8. Bh6 Bxh6 9. Qxh6 Bb7
10. a3 e5 11. O-O-O Qe7 12. Kb1 a6 13. Nc1 O-O-O 14. Nb3 exd4 15. Rxd4 c5 16. Rd1 Nb6 17. g3 Kb8
18. Na5 Ba8 19. Bh3 d5 20. Qf4+ Ka7 21. Rhe1 d4 22. Nd5 Nbxd5 23. exd5 Qd6 24. Rxd4 $3 { The rook is given. }
( 24. Qxd4 ) 24... cxd4 25. Re7+ Kb6 26. Qxd4+ Kxa5 27. b4+ Ka4 28. Qc3 Qxd5 29. Ra7 Bb7 30. Rxb7 Qc4
31. Qxf6 Kxa3 32. Qxa6+ Kxb4 33. c3+ Kxc3 34. Qa1+ Kd2 35. Qb2+ Kd1 36. Bf1 Rd2 37. Rd7 Rxd7
38. Bxc4 bxc4 39. Qxh8 Rd3 40. Qa8 c3 41. Qa4+ Ke1 42. f4 f5 43. Kc1 Rd2 44. Qa7 1-0`;

test('a master game of 87 plies analysed, side lines kept at three moves: the main line whole, the PGN read back the same', async () => {
  const page = await openPage();
  await engineReady(page);
  await loadPgn(page, WIJK);
  await waitForMoves(page, 87);
  const game = await moveList(page);
  await page.click('#analyse');
  for (const ply of [10, 40, 70]) {
    await page.click(`#move-list button[data-ply="${ply}"]`);
    await page.waitForFunction(() => Number(document.getElementById('an-depth').textContent) >= 2, { timeout: 30000 });
    // A legal move other than the game's.
    const pos = await shownPosition(page);
    const played = chessops.parseSan(pos, game[ply].replace(/[!?]+$/, ''));
    const other = [...pos.allDests()].flatMap(([from, targets]) => [...targets].map(to => ({ from, to })))
      .find(move => move.from !== played.from || move.to !== played.to);
    await typeMove(page, chessops.makeUci(other));
    assert.equal((await sideLine(page)).length, 1, `a side line at ply ${ply}`);
    await page.click('#keep-line');
  }
  await page.click('#analyse');
  assert.deepEqual(await moveList(page), game);
  const pgn = await value(page, '#pgn-out');
  assert.equal((pgn.match(/\( /g) || []).length, 4, "the game's variation and the three kept");
  assert.match(pgn, /24\. Rxd4 \$3 \{ The rook is given\. \} \( 24\. Qxd4 \)/);
  const [read] = chessops.parsePgn(pgn);
  for (const [tag, expected] of [['White', 'Kasparov, Garry'], ['Black', 'Topalov, Veselin'], ['Date', '1999.01.20'], ['Result', '1-0']]) {
    assert.equal(read.headers.get(tag), expected, tag);
  }
  assert.deepEqual([...read.moves.mainline()].map(node => node.san), game.map(san => san.replace(/[!?]+$/, '')));
  assert.equal(chessops.makePgn(read), pgn);
  await close(page);
});

// An engine that offers MultiPV, in place of VORNE's worker: it answers the
// handshake, and during go infinite it gives as many lines as it is asked
// for, from the start position (a fixed table), until stop.
const MULTIPV_WORKER = `
let lines = 1, timer = 0;
const table = [['e2e4', 'e7e5', 'g1f3'], ['d2d4', 'd7d5'], ['c2c4', 'e7e5']];
onmessage = ({ data }) => {
  if (data === 'uci') ['id name MultiPV stand-in', 'option name MultiPV type spin default 1 min 1 max 3', 'uciok'].forEach(l => postMessage(l));
  else if (data === 'isready') postMessage('readyok');
  else if (data.startsWith('setoption name MultiPV value ')) lines = Number(data.split(' ').pop());
  else if (data === 'go infinite') {
    let depth = 0;
    timer = setInterval(() => {
      depth++;
      for (let i = 0; i < lines; i++) postMessage('info depth ' + depth + ' multipv ' + (i + 1) + ' score cp ' + (30 - 10 * i) + ' nodes 100 nps 1000 pv ' + table[i].join(' '));
    }, 50);
  } else if (data === 'stop') { clearInterval(timer); postMessage('bestmove e2e4'); }
};`;

test('analysis shows up to three lines of an engine that offers them, each move a side line to try', async () => {
  const page = await openPage({
    setup: async p => {
      await p.setRequestInterception(true);
      p.on('request', request => (request.url().includes('vorne-worker.js')
        ? request.respond({ status: 200, contentType: 'text/javascript', body: MULTIPV_WORKER }) : request.continue()));
    },
  });
  await engineReady(page);
  await page.click('#new-white');
  await page.click('#analyse');
  await page.waitForFunction(() => document.querySelectorAll('#an-more li').length === 2, { timeout: 30000 });
  assert.match(await text(page, '#an-line'), /^1\. e4 e5 2\. Nf3$/);
  const texts = await page.$$eval('#an-more li', items => items.map(item => item.textContent.replace(/\s+/g, ' ').trim()));
  assert.match(texts[0], /^\+0\.20 \(depth \d+\) 1\. d4 d5$/);
  assert.match(texts[1], /^\+0\.10 \(depth \d+\) 1\. c4 e5$/);
  // Stopped, a click on the second line's second move: that line as a side line.
  await page.click('#analyse');
  await page.click('#an-more li:first-child button[data-pv="d2d4 d7d5"]');
  assert.deepEqual(await sideLine(page), ['1. d4', 'd5']);
  await close(page);
});

// What the page posts to VORNE's worker, kept in window.sentToEngine.
async function recordEngineInput(page) {
  await page.evaluateOnNewDocument(() => {
    window.sentToEngine = [];
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (line, ...rest) {
      window.sentToEngine.push(String(line));
      return post.call(this, line, ...rest);
    };
  });
}

test('the Elo levels: 400 to full strength, 1200 first, given to VORNE as UCI_Elo; analysis at full strength with three lines', async () => {
  const page = await openPage({ setup: recordEngineInput });
  await engineReady(page);
  const levels = await page.$$eval('#level option', options => options.map(option => [option.value, option.textContent]));
  assert.deepEqual(levels.map(([id]) => id), ['400', '600', '800', '1000', '1200', '1400', '1600', '1800', '2000', '2200', 'full']);
  assert.equal(levels.at(-1)[1], 'Full strength');
  // Each Elo level is its name, and its measured rating when the build had one.
  for (const [id, name] of levels.slice(0, -1)) assert.match(name, new RegExp(`^${id}( — measured \\d+ ± \\d+)?$`));
  assert.equal(await value(page, '#level'), '1200');
  assert.match(await text(page, '#level-note'), /about 1200 \(UCI_Elo\)\. (Measured: \d+ ± \d+ in \d+ games|Not measured yet)\./);

  const sent = () => page.evaluate(() => window.sentToEngine.filter(line => line.startsWith('setoption')));
  await setLevel(page, '600');
  await page.click('#new-black');
  await waitForMoves(page, 1);
  assert.deepEqual(await sent(), ['setoption name UCI_LimitStrength value true', 'setoption name UCI_Elo value 600']);
  const [game] = chessops.parsePgn(await value(page, '#pgn-out'));
  assert.equal(game.headers.get('White'), 'VORNE 600');
  assert.equal(game.headers.get('VorneLevel'), 'UCI_Elo 600');

  // Analysis: VORNE at full strength, three lines and the bar.
  await page.click('#analyse');
  await page.waitForFunction(() => document.querySelectorAll('#an-more li').length === 2, { timeout: 30000 });
  assert.deepEqual((await sent()).slice(2), ['setoption name MultiPV value 3', 'setoption name UCI_LimitStrength value false']);
  const firsts = [await text(page, '#an-line'), ...await page.$$eval('#an-more li', items => items.map(item => item.textContent))]
    .map(line => line.replace(/^.*?\)\s*/, '').trim().split(/\s+/).slice(0, 2).join(' '));
  assert.equal(new Set(firsts).size, 3, `three lines that start with three moves: ${firsts}`);
  assert.match(await page.$eval('#eval-bar', bar => bar.getAttribute('aria-valuetext')), /\d/);
  await page.click('#analyse');

  // Full strength: the limit off, the tag says so.
  await setLevel(page, 'full');
  await page.click('#new-black');
  await waitForMoves(page, 1);
  const after = await sent();
  assert.deepEqual(after.slice(4), ['setoption name MultiPV value 1']);
  const [strong] = chessops.parsePgn(await value(page, '#pgn-out'));
  assert.equal(strong.headers.get('White'), 'VORNE (full strength)');
  assert.equal(strong.headers.get('VorneLevel'), 'full strength');
  await close(page);
});

test('an imported PGN: its tags, result, comments, NAGs and variations kept; VORNE waits to be asked; bad text refused', async () => {
  const page = await openPage();
  await engineReady(page);
  // Cut before the mate, its result given, White to move: VORNE plays
  // neither side until asked.
  const unfinished = OPERA.replace(/16\. Qb8\+.*/s, '1-0');
  await loadPgn(page, unfinished);
  await waitForMoves(page, 30);
  await sleep(1500);
  assert.equal((await moveList(page)).length, 30);
  assert.match(await text(page, '#files-note'), /Game loaded: 30 plies\./);
  const [read] = chessops.parsePgn(await value(page, '#pgn-out'));
  for (const [tag, expected] of [['White', 'Morphy, Paul'], ['Black', 'Duke Karl / Count Isouard'], ['Date', '1858.??.??'],
    ['Event', 'Paris'], ['Result', '1-0']]) {
    assert.equal(read.headers.get(tag), expected, tag);
  }
  const pgn = await value(page, '#pgn-out');
  assert.match(pgn, /Bg4 \$2 \{ This is a weak move already\. \}/);
  assert.match(pgn, /7\. Qb3 \$1 \( 7\. Qg3 \)/);
  assert.ok(await page.$('#move-list .comment'), 'the comment is shown');
  assert.match(await text(page, '#move-list'), /Qb3!/);

  // Refused, the game kept: text that is no PGN, an illegal move named by its ply.
  for (const [bad, reason] of [['hello, this is not a pgn at all', /not a PGN/], ['1. Ke2', /illegal move “Ke2” at ply 1/],
    ['1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. Kh8', /at ply 17/]]) {
    await loadPgn(page, bad);
    await page.waitForFunction(() => /PGN refused/.test(document.getElementById('files-note').textContent));
    assert.match(await text(page, '#files-note'), reason);
    assert.equal((await moveList(page)).length, 30);
  }

  // Asked, VORNE plays on, the player taking the side to move.
  await page.click('#play-on');
  await waitForStatus(page, /Your move \(White\)/);

  // Two games in one PGN: the player chooses.
  await loadPgn(page, `${unfinished}\n\n[White "A"]\n[Black "B"]\n\n1. d4 d5 *`);
  await page.waitForSelector('#pgn-choice:not([hidden])');
  assert.deepEqual(await page.$$eval('#pgn-games option', options => options.map(o => o.textContent)),
    ['1. Morphy, Paul – Duke Karl / Count Isouard (Paris, 1858.??.??, 1-0)', '2. A – B']);
  await page.select('#pgn-games', '1');
  await page.click('#load-chosen');
  await waitForMoves(page, 2);
  assert.deepEqual(await moveList(page), ['d4', 'd5']);
  await close(page);
});

// The centre of SQUARE on the board where it is now, the page not scrolled.
async function squareInPlace(page, square) {
  return page.$eval('#board', (board, sq) => {
    const box = board.querySelector('cg-board').getBoundingClientRect();
    const white = board.classList.contains('orientation-white');
    let file = sq.charCodeAt(0) - 97, rank = Number(sq[1]) - 1;
    if (!white) { file = 7 - file; rank = 7 - rank; }
    return { x: box.left + (file + 0.5) * box.width / 8, y: box.top + (7 - rank + 0.5) * box.height / 8 };
  }, square);
}

test('a phone with touch: a whole game by taps keeps the board in view; narrow screens fit', async () => {
  for (const width of [320, 345]) {
    // A phone's browser widens its viewport to the page: measured against
    // the screen's width.
    const narrow = await openPage({ width, height: 640, touch: true });
    const overflow = await narrow.evaluate(() => document.documentElement.scrollWidth) - width;
    assert.ok(overflow <= 0, `at ${width}px the page is ${overflow}px too wide`);
    const cut = await narrow.$$eval('.panel > section, .board-row', (boxes, screen) => boxes.filter(box => box.getBoundingClientRect().right > screen).length, width);
    assert.equal(cut, 0, `at ${width}px a panel is cut`);
    await close(narrow);
  }
  const page = await openPage({ width: 375, height: 667, scale: 2, touch: true });
  await engineReady(page);
  await setLevel(page, '400');
  const inView = async () => {
    const box = await page.$eval('#board', board => board.getBoundingClientRect().toJSON());
    const scrolled = await page.evaluate(() => window.scrollY);
    assert.ok(box.top >= 0 && box.bottom <= 667, `the board is at ${box.top}..${box.bottom}, the page scrolled ${scrolled}px`);
  };
  const tapMove = async uci => {
    for (const square of [uci.slice(0, 2), uci.slice(2, 4)]) {
      const { x, y } = await squareInPlace(page, square);
      await page.touchscreen.tap(x, y);
      await sleep(60);
    }
  };
  // A game from the start, then one to the end: the ladder mate.
  await page.click('#new-white');
  await page.evaluate(() => window.scrollTo(0, 0));
  for (const [move, plies] of [['e2e4', 2], ['g1f3', 4], ['b1c3', 6]]) {
    await waitForStatus(page, /Your move \(White\)/);
    const pos = await shownPosition(page);
    const legal = [...pos.allDests()].flatMap(([from, targets]) => [...targets].map(to => chessops.makeUci({ from, to })));
    await tapMove(legal.includes(move) ? move : legal[0]);
    await waitForMoves(page, plies);
    await inView();
  }
  await setUp(page, LADDER);
  await page.evaluate(() => window.scrollTo(0, 0));
  await waitForStatus(page, /Your move \(White\)/);
  await tapMove('a1a7');
  await waitForMoves(page, 2);
  await inView();
  await tapMove(mateInOne(await shownPosition(page)));
  await waitForStatus(page, /Checkmate: White wins\./);
  await inView();
  await close(page);
});

// The layout shifts of a page load, summed: recorded from the page's first
// moment (SETUP of openPage). All of them: the test gives the page no input
// before it reads the sum, and the emulated phone marks every shift as
// coming after input.
async function recordShifts(page) {
  await page.evaluateOnNewDocument(() => {
    window.vorneShifts = 0;
    new PerformanceObserver(list => {
      for (const entry of list.getEntries()) window.vorneShifts += entry.value;
    }).observe({ type: 'layout-shift', buffered: true });
  });
}

test('layout: steady while the page loads in either language and under a long status; English without JavaScript', async () => {
  // The script comes late, as on a slow phone: the page is drawn before it.
  const lateScript = async page => {
    await recordShifts(page);
    await page.setRequestInterception(true);
    page.on('request', request => {
      if (request.url().endsWith('page.js')) setTimeout(() => request.continue(), 400);
      else request.continue();
    });
  };
  for (const lang of ['en-GB', 'pt-PT']) {
    const page = await openPage({ width: 412, height: 823, scale: 2, touch: true, lang, setup: lateScript });
    await sleep(1000);
    const shift = await page.evaluate(() => window.vorneShifts);
    assert.ok(shift < 0.05, `${lang}: the layout shifts by ${shift.toFixed(3)} as the page loads`);
    await close(page);
  }
  const page = await openPage({ width: 1366, height: 768 });
  await engineReady(page);
  const left = () => page.$eval('#board', board => board.getBoundingClientRect().left);
  const before = await left();
  await typeMove(page, `a-move-of-no-kind-at-all-${'x'.repeat(120)}`);
  await waitForStatus(page, /Illegal move/);
  assert.equal(await left(), before, 'a long status line moves the board');
  await close(page);

  // No script: the English reader reads English, and why the board is empty.
  const bare = await openPage({ setup: p => p.setJavaScriptEnabled(false), ready: false });
  assert.equal(await text(bare, '#game-heading'), 'New game');
  assert.equal(await bare.$eval('html', html => html.lang), 'en');
  assert.match(await bare.evaluate(() => document.body.innerText), /JavaScript/);
  await close(bare);
});

test('words: the board as a screen reader hears it, the language button named by its text, one language throughout', async () => {
  const page = await openPage();
  await engineReady(page);
  const label = () => page.$eval('#board', board => board.getAttribute('aria-label'));
  // VORNE to move at a level that thinks for seconds: not "Your move".
  await setLevel(page, 'full');
  await page.click('#new-black');
  assert.match(await label(), /VORNE is thinking/);
  assert.doesNotMatch(await label(), /Your move/);
  await waitForMoves(page, 1, 60000);
  assert.match(await label(), /Your move \(Black\) — 1\. \S+/);
  await page.click('#resign');
  assert.match(await label(), /You resigned: White wins/);

  // The language button's name holds the text it shows.
  const names = [];
  const walk = node => { if (node.role === 'button') names.push(node.name); (node.children || []).forEach(walk); };
  walk(await page.accessibility.snapshot({ interestingOnly: false }));
  const shownText = await text(page, '#language');
  assert.ok(names.some(name => name.startsWith(shownText)), `no button named from "${shownText}": ${names.join(', ')}`);

  // A reason without its full stop gets one before the next sentence.
  await setLevel(page, '400');
  await page.click('#new-white');
  await setUp(page, '4k3/8/8/8/8/8/8/4K3 w KQ - 0 1');
  await waitForStatus(page, /at home\. Your move \(White\)\./);
  await setUp(page, 'hello world');
  await waitForStatus(page, /board cannot be read/);
  await close(page);

  // In Portuguese: the PGN's tags, the sides' names, all in Portuguese.
  const pt = await openPage({ lang: 'pt-PT' });
  await engineReady(pt);
  await setLevel(pt, '400');
  await pt.click('#new-black');
  await waitForMoves(pt, 1);
  await waitForStatus(pt, /É a sua vez \(pretas\)/);
  assert.match(await pt.$eval('#board', board => board.getAttribute('aria-label')), /\(pretas\)/);
  const [game] = chessops.parsePgn(await value(pt, '#pgn-out'));
  assert.equal(game.headers.get('White'), 'VORNE 400');
  assert.equal(await pt.$eval('#level option[value="full"]', option => option.textContent), 'Força máxima');
  assert.equal(game.headers.get('Black'), 'Jogador');
  assert.equal(game.headers.get('Event'), 'VORNE no navegador');
  assert.equal(game.headers.get('Site'), 'Página web do VORNE');
  await close(pt);

  // An engine that cannot start: said in the page's language, not the browser's.
  const expected = [];
  const broken = await openPage({
    lang: 'pt-PT', errors: expected,
    setup: async p => {
      await p.setRequestInterception(true);
      p.on('request', request => (request.url().endsWith('vorne-worker.js') ? request.respond({ status: 404, body: '' }) : request.continue()));
    },
  });
  await waitForStatus(broken, /O motor falhou: este navegador não o conseguiu correr\./);
  await close(broken);
});

// A page whose storage starts as STORED (on its first load only).
function stored(data) {
  return page => page.evaluateOnNewDocument(json => {
    if (!localStorage.getItem('vorne.page.v1')) localStorage.setItem('vorne.page.v1', json);
  }, JSON.stringify(data));
}

const clockText = (page, id) => text(page, `#${id} .time`);
const clockMs = async (page, id) => {
  const [minutes, seconds] = (await clockText(page, id)).split(':').map(Number);
  return (minutes * 60 + seconds) * 1000;
};

test('a game at 20 s + 0.2 s: VORNE keeps to its clock, the clocks survive a reload, the flag falls and is scored', async () => {
  const page = await openPage({ setup: stored({ tc: { baseMs: 20000, incMs: 200 }, level: 'full' }) });
  await engineReady(page);
  assert.equal(await page.$eval('#time-control', select => select.selectedOptions[0].textContent), '0:20+0.2');
  await page.click('#new-white');
  assert.match(await clockText(page, 'clock-bottom'), /^0:(20|19)$/);
  assert.equal(await clockText(page, 'clock-top'), '0:20');
  // The player moves at once, VORNE thinks on its clock.
  for (let move = 0; move < 6; move++) {
    await waitForStatus(page, /Your move \(White\)/, 20000);
    const pos = await shownPosition(page);
    const [from, to] = [...pos.allDests()].map(([square, targets]) => [square, [...targets][0]]).find(([, target]) => target !== undefined);
    await typeMove(page, chessops.makeUci({ from, to }));
    await waitForMoves(page, 2 * move + 1);
    if (move === 4) {
      await waitForMoves(page, 2 * move + 2, 20000);
      await still(page);
      await page.screenshot({ path: join(pictures, 'web_clock.png') });
    }
    if (move === 2) {
      // A reload while VORNE's clock runs: the player's clock as it was,
      // VORNE's gone on (it has used more than its increments by now).
      const before = await clockMs(page, 'clock-bottom');
      await page.reload({ waitUntil: 'load' });
      await page.waitForSelector('body[data-ready="board"]');
      assert.ok(Math.abs(await clockMs(page, 'clock-bottom') - before) <= 1000, 'the player\'s clock over a reload');
      assert.ok(await clockMs(page, 'clock-top') < 20000, 'VORNE\'s clock over a reload');
    }
  }
  // Then the player waits: their flag falls, Black wins; VORNE's time is left.
  await waitForStatus(page, /Your move \(White\)/, 20000);
  await waitForStatus(page, /Out of time: Black wins\./, 40000);
  assert.ok(await clockMs(page, 'clock-top') > 0, 'VORNE has time left');
  assert.equal(await clockText(page, 'clock-bottom'), '0:00.0');
  const [game] = chessops.parsePgn(await value(page, '#pgn-out'));
  assert.equal(game.headers.get('Result'), '0-1');
  assert.equal(game.headers.get('Termination'), 'time forfeit');
  assert.equal(game.headers.get('TimeControl'), '20+0.2');
  await close(page);

  // A flag's fall when the other side cannot mate: a draw.
  const draw = await openPage({ setup: stored({ tc: { baseMs: 2000, incMs: 0 } }) });
  await engineReady(draw);
  await setUp(draw, 'k7/8/8/8/8/8/8/KR6 w - - 0 1');
  await waitForStatus(draw, /Draw: out of time, but the other side cannot mate\./, 20000);
  assert.match(await value(draw, '#pgn-out'), /\[Result "1\/2-1\/2"\]/);
  await close(draw);
});

test('a link shows the game and the position in its address, and asks before it replaces a game in progress', async () => {
  const page = await openPage();
  await engineReady(page);
  await setLevel(page, '400');
  await page.click('#new-white');
  await typeMove(page, 'e4');
  await waitForMoves(page, 2);
  await page.click('#nav-prev');
  const game = await moveList(page);
  const address = p => p.evaluate(() => location.href);
  const link = await address(page);
  assert.match(link, new RegExp(`#moves=e2e4\\.[a-h][1-8][a-h][1-8]&ply=1$`));

  // Opened elsewhere: the same game, at the same move, nobody playing on.
  const other = await openPage({ setup: p => p.evaluateOnNewDocument(() => {}) });
  await other.goto(link, { waitUntil: 'load' });
  await other.waitForSelector('body[data-ready="board"]');
  await waitForMoves(other, 2);
  assert.deepEqual(await moveList(other), game);
  await waitForStatus(other, /Looking at move 1\. e4/);
  assert.equal(await other.$eval('#play-on', button => button.hidden), false);
  // From a set-up position too.
  await setUp(other, LADDER);
  assert.match(await address(other), /#fen=6k1\/8\/8\/8\/8\/8\/1R6\/R5K1_w_-_-_0_1$/);
  await close(other);

  // Over the game in progress: asked first; kept, then replaced.
  await page.click('#nav-last');
  await page.evaluate(() => { location.hash = '#moves=d2d4'; });
  await page.waitForSelector('#shared[open]');
  await page.click('#shared button[value=""]');
  // The address goes back to the game kept (once the dialog has closed).
  await page.waitForFunction(() => !/d2d4/.test(location.hash) && !document.getElementById('shared').open);
  assert.deepEqual(await moveList(page), game);
  assert.match(await address(page), /#moves=e2e4\./);
  await page.evaluate(() => { location.hash = '#moves=d2d4'; });
  await page.waitForSelector('#shared[open]');
  await page.click('#shared button[value="open"]');
  await waitForMoves(page, 1);
  assert.deepEqual(await moveList(page), ['d4']);
  // A link with an illegal move is refused, the game kept.
  await page.evaluate(() => { location.hash = '#moves=d2d4.e2e5'; });
  await waitForStatus(page, /The link holds no game that can be read/);
  assert.deepEqual(await moveList(page), ['d4']);
  await close(page);
});

// The browser's sound, replaced by one that notes each tone's pitch.
async function recordTones(page) {
  await page.evaluateOnNewDocument(() => {
    window.vorneTones = [];
    const node = extra => ({ connect: next => next, ...extra });
    window.AudioContext = class {
      constructor() { this.currentTime = 0; this.destination = node(); }
      createOscillator() {
        const tone = node({ frequency: { value: 0 }, start: () => window.vorneTones.push(tone.frequency.value), stop() {} });
        return tone;
      }
      createGain() { return node({ gain: { setValueAtTime() {}, exponentialRampToValueAtTime() {} } }); }
    };
  });
}

test('on the board: arrows and circles by the right button; move sounds off until switched on, and kept', async () => {
  const page = await openPage({ setup: recordTones });
  await engineReady(page);
  await setLevel(page, '400');
  await page.click('#new-white');
  const drag = async (from, to) => {
    const a = await squarePoint(page, from), b = await squarePoint(page, to);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down({ button: 'right' });
    await page.mouse.move(b.x, b.y, { steps: 5 });
    await page.mouse.up({ button: 'right' });
  };
  await drag('e2', 'e4');
  await drag('g1', 'g1');
  assert.equal(await page.$$eval('svg.cg-shapes line', lines => lines.length), 1, 'an arrow');
  assert.equal(await page.$$eval('svg.cg-shapes circle', circles => circles.length), 1, 'a circle');

  // Off by default: a move makes no sound.
  await typeMove(page, 'e4');
  await waitForMoves(page, 2);
  assert.deepEqual(await page.evaluate(() => window.vorneTones), []);
  await page.click('#sounds');
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="board"]');
  assert.equal(await page.$eval('#sounds', box => box.checked), true);
  await engineReady(page);
  // On: a move, then the mate, each with its own sound.
  await setUp(page, LADDER);
  await waitForStatus(page, /Your move \(White\)/);
  await typeMove(page, 'Ra7');
  await waitForMoves(page, 2);
  const tones = await page.evaluate(() => window.vorneTones);
  assert.ok(tones.length >= 2 && tones[0] === 440, `a quiet move's tone first: ${tones}`);
  await typeMove(page, mateInOne(await shownPosition(page)));
  await waitForStatus(page, /Checkmate/);
  assert.deepEqual((await page.evaluate(() => window.vorneTones)).slice(-3), [523, 659, 784]);
  await close(page);
});

test('a new build replaces the cache whole, with its own files even where the browser holds the old ones', async () => {
  // A build of our own to change: the page's files as they are.
  const dir = mkdtempSync(join(tmpdir(), 'vorne-build-'));
  cpSync(webDir, dir, { recursive: true });
  const own = await startServer(dir);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cacheOf = () => page.evaluate(async () => {
    const keys = await caches.keys();
    const console = await (await caches.open(keys[0])).match('uci-console.html');
    return { keys, console: console && await console.text() };
  });
  try {
    await page.goto(own.url, { waitUntil: 'load' });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    const first = await cacheOf();
    assert.equal(first.keys.length, 1);
    // The next build: one file changed, the worker rebuilt around it.
    appendFileSync(join(dir, 'uci-console.html'), '<!-- the next build -->\n');
    execFileSync(process.execPath, [join(root, 'web', 'build.mjs'), dir]);
    const build = JSON.parse(readFileSync(join(dir, 'sw.js'), 'utf8').match(/^const BUILD = (.*);$/m)[1]);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async hash => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0] === `vorne-${hash}`;
    }, { timeout: 30000, polling: 200 }, build.hash);
    const next = await cacheOf();
    assert.notEqual(next.keys[0], first.keys[0]);
    assert.match(next.console, /the next build/);
  } finally {
    await context.close();
    own.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('no error in the browser console', () => {
  assert.deepEqual(consoleErrors, []);
  if (!scratch) console.log(`screenshots in ${pictures}`);
});
