// The page: a chessground board over a Game, the engine behind a UciClient,
// and the panels around them. Every change goes through changed(), which
// saves, redraws and tells the engine what to do now (sync()).
import { Chessground } from 'chessground';
import { Game, INITIAL_FEN, NAG_GLYPHS, positionFromFen, resultText } from './game.js';
import { startEngine } from './engine.js';
import {
  DEFAULT_LEVEL, LEVELS, engineHasLevels, fallbackDepth, goCommand, levelById, levelOptionLines, levelTag,
} from './levels.js';
import { pickLanguage, translate } from './i18n.js';
import * as store from './storage.js';
import { fragmentOf, readFragment } from './share.js';
import {
  TIME_CONTROLS, clockMoved, clockWords, formatClock, newClock, readClock, readTimeControl, runClock, timeControlId,
  timeControlTag, timeControlText, timeLeft,
} from './clock.js';

const $ = id => document.getElementById(id);

// --- State, as a reload finds it. ---

const saved = store.load() || {};
const state = {
  game: restoreGame(saved),
  // The player's side; null for a game that nobody plays on (an imported
  // one, until the player asks VORNE to play on).
  side: saved.side === 'black' || saved.side === null ? saved.side : 'white',
  level: levelById(saved.level || DEFAULT_LEVEL).id,
  flipped: saved.flipped === true,
  sounds: saved.sounds === true,     // move sounds: off unless chosen
  chosenLang: saved.lang || null,
  lang: pickLanguage(saved.lang, navigator.languages),
  date: typeof saved.date === 'string' ? saved.date : today(),
  view: 0,
  // A side line tried off the game (in analysis, in a finished or
  // imported game): a Game of its own, the same as the game up to where it
  // leaves it. The board then shows it; the game itself is untouched.
  branch: null,
  analysing: false,
  engine: 'loading',      // loading, ready or failed
  engineError: '',
  job: null,              // what the engine is doing: { kind, key }
  analysis: null,         // the last figures of the analysis, with the position (key) they are for
  note: null,             // a one-off line before the status: { key, params }
  games: null,            // the games of a PGN with several, while the player chooses
  tc: readTimeControl(saved.tc),   // the time control of new games, or null
  clock: readClock(saved.clock),   // the clocks of this game, or null
};
state.branch = restoreBranch(saved.branch);
state.view = Number.isInteger(saved.view) && saved.view >= 0 && saved.view <= shown().length ? saved.view : shown().length;

// The game as stored: its tree as PGN (variations, comments, NAGs), with
// an imported game's own tags beside it; the moves alone as a fallback.
function restoreGame(data) {
  try {
    const fromPgn = typeof data.pgn === 'string' ? Game.fromPgn(data.pgn).game : null;
    const startFen = data.startFen || INITIAL_FEN;
    const moves = Array.isArray(data.moves) ? data.moves.map(String) : [];
    const game = fromPgn && fromPgn.startFen === positionFromFen(startFen).fen &&
      fromPgn.ucis.join(' ') === moves.join(' ') ? fromPgn : Game.restore(startFen, moves);
    game.headers = Array.isArray(data.tags) ? new Map(data.tags.filter(tag => Array.isArray(tag) && tag.length === 2)) : null;
    game.result = typeof data.result === 'string' ? data.result : null;
    if (data.resigned === 'white' || data.resigned === 'black') game.resigned = data.resigned;
    if (data.flagged === 'white' || data.flagged === 'black') game.flagged = data.flagged;
    return game;
  } catch {
    return new Game();
  }
}

function restoreBranch(moves) {
  if (!Array.isArray(moves)) return null;
  const branch = Game.restore(state.game.startFen, moves.map(String));
  return branchPoint(branch) < branch.length ? branch : null;
}

function today() {
  const now = new Date();
  const pad = n => String(n).padStart(2, '0');
  return `${now.getFullYear()}.${pad(now.getMonth() + 1)}.${pad(now.getDate())}`;
}

function persist() {
  const { game } = state;
  store.save({
    startFen: game.startFen,
    moves: game.ucis,
    pgn: game.toPgn([]),
    tags: game.headers ? [...game.headers] : null,
    result: game.result,
    resigned: game.resigned,
    flagged: game.flagged,
    tc: state.tc,
    clock: state.clock,
    branch: state.branch ? state.branch.ucis : null,
    view: state.view,
    side: state.side,
    level: state.level,
    flipped: state.flipped,
    sounds: state.sounds,
    lang: state.chosenLang,
    date: state.date,
  });
}

const t = (key, params) => translate(state.lang, key, params);

// --- The board. ---

// Made in a task of its own at start-up (see the end of this file).
let cg = null;

function createBoard() {
  cg = Chessground($('board'), boardConfig());
}

function boardConfig() {
  return {
  fen: state.game.fen(state.view),
  orientation: orientation(),
  coordinates: true,
  highlight: { lastMove: true, check: true },
  animation: { enabled: true, duration: 150 },
  movable: { free: false, showDests: true, events: { after: onBoardMove } },
  premovable: { enabled: false },
  drawable: {
    // The player draws arrows and circles with the right button (and a
    // modifier key for another colour); the engine draws the best move's.
    enabled: true,
    visible: true,
    // The page's own blue, solid enough to read on both square colours.
    brushes: { best: { key: 'vb', color: '#1f5f8b', opacity: 0.75, lineWidth: 12 } },
  },
  };
}

function orientation() {
  const flip = state.flipped;
  return (state.side !== 'black') !== flip ? 'white' : 'black';
}

function gameOver() {
  return state.game.outcome() !== null;
}

// What the board shows: the side line when there is one, else the game.
function shown() {
  return state.branch || state.game;
}

// How many moves a side line shares with the game: where it leaves it.
function branchPoint(branch = state.branch) {
  const main = state.game.ucis;
  let ply = 0;
  while (ply < branch.length && branch.ucis[ply] === main[ply]) ply++;
  return ply;
}

// Whether a move on the board is tried rather than played: in analysis,
// in a finished game, in a game that nobody plays on, or in a side line.
function exploring() {
  return state.analysing || gameOver() || state.side === null || state.branch !== null;
}

// Whose pieces the board lets the player move now, if any: the player's at
// the end of a game in play; while exploring, the side to move's anywhere
// the rules have not ended the game.
function movableColor() {
  const { game, view } = state;
  if (exploring()) return shown().rulesOutcome(view) ? undefined : shown().turn(view);
  if (view === game.length && game.turn() === state.side) return state.side;
  return undefined;
}

function lastMoveSquares(ply) {
  if (ply === 0) return undefined;
  const uci = shown().ucis[ply - 1];
  return [uci.slice(0, 2), uci.slice(2, 4)];
}

// The position's key for the analysis: the engine's own position command.
function positionKey() {
  return shown().uciPosition(state.view);
}

// The analysis figures when they are for the shown position, else null.
function currentAnalysis() {
  const info = state.analysis;
  return info && info.key === positionKey() ? info : null;
}

function renderBoard() {
  if (!cg) return;
  const { view } = state;
  const game = shown();
  const pos = game.position(view);
  const color = movableColor();
  cg.set({
    fen: game.fen(view),
    orientation: orientation(),
    turnColor: pos.turn,
    check: pos.isCheck() ? pos.turn : false,
    lastMove: lastMoveSquares(view),
    movable: { color, dests: color ? game.dests(view) : new Map() },
  });
  const info = currentAnalysis();
  const best = state.analysing && info && info.pv && info.pv[0];
  cg.setAutoShapes(best ? [{ orig: best.slice(0, 2), dest: best.slice(2, 4), brush: 'best' }] : []);
  $('eval-bar').classList.toggle('flipped', orientation() === 'black');
  const last = view > 0 ? ` — ${moveName(view - 1)}` : '';
  $('board').setAttribute('aria-label', t('boardLabel', { state: `${boardSituation().replace(/\.$/, '')}${last}` }));
}

// What the board's position is, for a screen reader: the end of the game,
// whose move it is and whether VORNE is thinking on it.
function boardSituation() {
  const { view } = state;
  const game = shown();
  const outcome = game.outcome(view);
  if (outcome) return endingText(outcome);
  const turn = game.turn(view);
  if (!exploring() && view === game.length) {
    if (turn === state.side) return t('yourMove', { side: t(turn) });
    if (state.engine === 'ready') return t('engineThinking');
  }
  return t('toMove', { side: t(turn) });
}

function endingText(outcome) {
  const winner = outcome.winner && t(outcome.winner === 'white' ? 'White' : 'Black');
  return t(outcome.reason, { winner });
}

// "12. Nf3" or "12… Nf6" for the move at index I of the shown game.
function moveName(index, game = shown()) {
  const pos = game.position(index);
  return `${pos.fullmoves}${pos.turn === 'white' ? '.' : '…'} ${game.sans[index]}`;
}

// A move from the board: orig and dest squares. Promotions ask first.
async function onBoardMove(orig, dest) {
  let uci = orig + dest;
  if (shown().isPromotion(orig, dest, state.view)) {
    const piece = await askPromotion();
    if (!piece) { renderBoard(); return; }
    uci += piece;
  }
  playerMove(uci);
}

function askPromotion() {
  const dialog = $('promotion');
  return new Promise(resolve => {
    dialog.returnValue = '';
    dialog.addEventListener('close', () => resolve(dialog.returnValue), { once: true });
    dialog.showModal();
    dialog.querySelector('button[value="q"]').focus();
  });
}

// A move the player made (board or typed), in UCI form. In a game in play
// at its end, it is played. Anywhere else it is tried: the next move of
// the shown line is followed, any other starts a side line there (or
// replaces the rest of the side line), and the game stays as it was.
function playerMove(text) {
  if (!movableColor()) {
    note(gameOver() ? 'gameOverNoMoves' : 'notYourTurn');
    changed();
    return false;
  }
  const line = shown();
  const uci = line.legalUci(text, state.view);
  if (!uci) {
    note('illegal', { move: text });
    changed();
    return false;
  }
  if (!exploring()) {
    chargeClock();
    state.game.play(uci);
    state.view = state.game.length;
    note('played', { who: t('you'), san: state.game.sans[state.game.length - 1] });
    sound(state.game, state.game.length);
  } else {
    tryLine([...line.ucis.slice(0, state.view), uci]);
    sound(shown(), state.view);
  }
  changed();
  return true;
}

// Shows a line of UCI moves from the start: the game's own when it follows
// the game, else as the side line (the old one is let go).
function tryLine(ucis) {
  const line = Game.restore(state.game.startFen, ucis);
  state.branch = branchPoint(line) < line.length ? line : null;
  state.view = line.length;
}

// Keeps the side line in the game, as a variation where it leaves it.
function keepBranch() {
  if (!state.branch) return;
  const from = branchPoint();
  state.game.addLine(state.branch.ucis);
  state.branch = null;
  state.view = from;
  note('lineKept');
  changed();
}

// Lets the side line go: back to the game where it left it.
function dropBranch() {
  if (!state.branch) return;
  state.view = Math.min(state.view, branchPoint());
  state.branch = null;
  changed();
}

// A short sound for the move that led to PLY of GAME, when sounds are on:
// a click for a move, a lower one for a capture, two notes for a check and
// three for the end of the game. Made by the browser: no file to load.
let audio = null;
function sound(game, ply) {
  if (!state.sounds || ply === 0 || !window.AudioContext) return;
  const san = game.sans[ply - 1];
  const notes = game.outcome(ply) ? [523, 659, 784] : /[+#]/.test(san) ? [880, 660] : san.includes('x') ? [330] : [440];
  audio ||= new AudioContext();
  notes.forEach((frequency, i) => {
    const start = audio.currentTime + i * 0.09;
    const tone = audio.createOscillator(), level = audio.createGain();
    tone.frequency.value = frequency;
    level.gain.setValueAtTime(0.15, start);
    level.gain.exponentialRampToValueAtTime(0.001, start + 0.08);
    tone.connect(level).connect(audio.destination);
    tone.start(start);
    tone.stop(start + 0.08);
  });
}

// --- The address: the game and the shown position, to share. ---

function writeFragment() {
  const fragment = fragmentOf(state.game, state.view, state.branch);
  const address = `${location.pathname}${location.search}${fragment ? `#${fragment}` : ''}`;
  if (address !== `${location.pathname}${location.search}${location.hash}`) history.replaceState(null, '', address);
}

// A game in progress: moves played against VORNE, the game not over.
function gameInProgress() {
  return state.side !== null && state.game.length > 0 && !gameOver();
}

// The game of a link, shown as a loaded game; asked first when it would
// replace a game in progress. Nothing changes for a link to the game shown.
function openShared(hash) {
  const shared = readFragment(hash);
  if (!shared) return;
  if (shared.error) {
    note('linkRefused');
    changed();
    return;
  }
  const { game, ply, line } = shared;
  const same = game.startFen === state.game.startFen && game.ucis.join(' ') === state.game.ucis.join(' ');
  const show = () => {
    if (!same) {
      state.game = game;
      state.side = null;
      state.clock = null;
      state.analysing = false;
      state.analysis = null;
      state.date = today();
    }
    state.branch = line && branchPoint(line) < line.length ? line : null;
    state.view = ply;
    note('linkOpened');
    changed();
  };
  if (same || !gameInProgress()) return show();
  const dialog = $('shared');
  dialog.returnValue = '';
  dialog.addEventListener('close', () => {
    if (dialog.returnValue === 'open') show();
    else changed();  // the address goes back to the game kept
  }, { once: true });
  dialog.showModal();
}
window.addEventListener('hashchange', () => openShared(location.hash));

$('copy-link').addEventListener('click', () => copyText(location.href));

// --- The clocks. ---

// Whose clock runs: the side to move's, in a game in play at a time
// control once the engine is there; none while the player analyses.
function clockSide() {
  const { clock, game } = state;
  if (!clock || state.side === null || gameOver() || state.analysing || state.engine !== 'ready') return null;
  return game.turn();
}

let clockTimer = 0;
function updateClock() {
  const { clock } = state;
  if (!clock) return;
  runClock(clock, clockSide(), Date.now());
  if (clock.running && !clockTimer) clockTimer = setInterval(clockTick, 100);
  if (!clock.running && clockTimer) { clearInterval(clockTimer); clockTimer = 0; }
}

// Every tenth of a second while a clock runs: the clocks redrawn, and the
// flag's fall when the running side's time is out.
function clockTick() {
  const { clock } = state;
  if (!clock?.running) return;
  if (timeLeft(clock, clock.running, Date.now()) <= 0) {
    state.game.flagged = clock.running;
    runClock(clock, null, Date.now());
    clock[state.game.flagged] = 0;
    state.branch = null;
    state.view = state.game.length;
    changed();
    return;
  }
  renderClocks();
}

// The move about to be played at the game's end: its side's clock charged.
function chargeClock() {
  if (state.clock && clockSide()) clockMoved(state.clock, state.game.turn(), Date.now());
}

function renderClocks() {
  const { clock } = state;
  const box = $('clocks');
  box.hidden = !clock;
  if (!clock) return;
  const bottom = orientation(), top = bottom === 'white' ? 'black' : 'white';
  const now = Date.now();
  for (const [id, side] of [['clock-top', top], ['clock-bottom', bottom]]) {
    const element = $(id);
    const left = timeLeft(clock, side, now);
    const who = state.side === null ? t(side === 'white' ? 'White' : 'Black') : side === state.side ? t('you') : t('vorne');
    element.querySelector('.who').textContent = who;
    element.querySelector('.time').textContent = formatClock(left);
    element.classList.toggle('running', clock.running === side);
    element.classList.toggle('low', left < 10000);
  }
}

// --- The engine. ---

// Started once the board is up (starting a worker takes a while on a
// phone); nothing asks it for anything before its readyok.
let client = null;

function startVorne() {
  // The service worker keeps the page for offline use; a page opened from
  // a file, or a browser without one, plays on all the same.
  navigator.serviceWorker?.register('sw.js').catch(() => {});
  client = startEngine(() => {
    // The browser's own message is in English whatever the page's language:
    // the page says what it means for the player instead.
    state.engine = 'failed';
    state.engineError = 'start';
    render();
  });
  client.onMessage = text => {
    // A refusal of a position would mean the page and the engine disagree
    // on the rules: show it rather than play on blind.
    if (text.startsWith('position:')) {
      state.engine = 'failed';
      state.engineError = 'refused';
      render();
    }
  };
  client.idle.then(() => {
    if (state.engine === 'failed') return;
    state.engine = 'ready';
    performance.mark('vorne-engine-ready');
    changed();
  });
}

// The lines the analysis shows when the engine can give several.
const ANALYSIS_LINES = 3;

// What the engine should be doing now, or null.
// Analysis of a position that the rules have ended has nothing to search.
function wantedJob() {
  const { game } = state;
  if (state.engine !== 'ready') return null;
  if (state.analysing) {
    if (shown().rulesOutcome(state.view)) return null;
    return { kind: 'analyse', key: positionKey() };
  }
  if (state.side === null || gameOver() || game.turn() === state.side) return null;
  return { kind: 'play', ply: game.length, key: `p ${game.uciPosition()} ${state.level}` };
}

function sync() {
  const want = wantedJob();
  if (state.job && want && state.job.key === want.key) return;
  if (!want) {
    if (state.job) { state.job = null; client.stop(); }
    return;
  }
  state.job = want;
  const { game } = state;
  if (want.kind === 'analyse') {
    state.analysis = null;
    // Three lines when the engine offers them (MultiPV), one to play.
    client.search(want.key, 'go infinite', info => {
      if (state.job !== want) return;
      state.analysis = { ...info, key: want.key };
      renderAnalysis();
      renderBoard();
    }, () => [...client.optionLines('MultiPV', ANALYSIS_LINES), ...client.optionLines('UCI_LimitStrength', false)])
      .then(() => { if (state.job === want) state.job = null; });
    return;
  }
  const level = levelById(state.level);
  // At a time control VORNE manages its clock, at its level; an engine
  // without levels keeps to the level's stand-in depth.
  const hasLevels = engineHasLevels(client);
  const depth = hasLevels ? null : fallbackDepth(level);
  const go = state.clock ? `go ${depth ? `depth ${depth} ` : ''}${clockWords(state.clock, Date.now())}` : goCommand(level, hasLevels);
  const setup = () => [...client.optionLines('MultiPV', 1), ...levelOptionLines(client, level)];
  client.search(game.uciPosition(), go, null, setup).then(result => {
    if (state.job !== want) return;
    state.job = null;
    if (result.cancelled || !result.bestmove) return changed();
    const atEnd = !state.branch && state.view === game.length;
    if (game.legalUci(result.bestmove)) chargeClock();
    if (game.play(result.bestmove)) {
      if (atEnd) state.view = game.length;
      note('played', { who: t('vorne'), san: game.sans[game.length - 1] });
      sound(game, game.length);
    }
    changed();
  });
}

// --- The panels. ---

function note(key, params) {
  state.note = { key, params };
}

// A part of the status line as a sentence: its full stop added when the
// text (a refusal's reason, say) has none.
function sentence(text) {
  return /[.!?…:]$/.test(text) ? text : `${text}.`;
}

function statusText() {
  const { game, view } = state;
  const line = shown();
  const parts = [];
  if (state.note) parts.push(t(state.note.key, state.note.params));
  if (state.engine === 'failed') parts.push(t('engineFailed', { reason: t(`engineErrors.${state.engineError}`) }));
  if (state.branch) parts.push(t('sideLine', { n: branchPoint() === 0 ? t('theStart') : moveName(branchPoint() - 1, game) }));
  const outcome = line.outcome(view);
  if (view < line.length) {
    parts.push(view === 0 ? t('viewingStart') : t('viewing', { n: moveName(view - 1) }));
    if (!exploring()) parts.push(t('goToEnd'));
  } else if (outcome) {
    parts.push(endingText(outcome));
  } else {
    if (line.position(view).isCheck()) parts.push(t('check'));
    if (state.analysing) parts.push(t('analysing'));
    else if (state.branch || gameOver()) parts.push(t('exploring'));
    else if (state.side === null) parts.push(t('reviewing'));
    else if (game.turn() === state.side) parts.push(t('yourMove', { side: t(state.side) }));
    else if (state.engine === 'loading') parts.push(t('engineLoading'));
    else if (state.engine === 'ready') parts.push(t('engineThinking'));
  }
  return parts.map(sentence).join(' ');
}

// A move's text in a list: its SAN and the glyphs of its NAGs.
function moveText(san, node) {
  const nags = (node?.data.nags || []).map(nag => NAG_GLYPHS[nag] || `$${nag}`);
  return san + nags.join('');
}

function moveButton(text, label, current) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = text;
  button.setAttribute('aria-label', label);
  if (current) button.setAttribute('aria-current', 'step');
  return button;
}

function commentElements(comments) {
  return (comments || []).filter(Boolean).map(comment => {
    const span = document.createElement('span');
    span.className = 'comment';
    span.textContent = comment;
    return span;
  });
}

// The game's main line, one item a move number, with each move's comments
// and the variations that leave the line there (clicked, a variation's
// move is shown as a side line).
function renderMoves() {
  const { game } = state;
  const list = $('move-list');
  const onMain = !state.branch;
  list.textContent = '';
  variationLines.length = 0;
  let item = null;
  const newItem = () => {
    item = document.createElement('li');
    list.append(item);
  };
  const opening = commentElements([...game.comments, ...(game.nodes[0]?.data.startingComments || [])]);
  if (opening.length) {
    newItem();
    item.className = 'variation-item';
    item.append(...opening);
    item.dataset.broken = '1';
  }
  for (let i = 0; i < game.length; i++) {
    const pos = game.position(i);
    if (!item || pos.turn === 'white' || item.dataset.broken) {
      newItem();
      const number = document.createElement('span');
      number.className = 'number';
      number.textContent = `${pos.fullmoves}.${pos.turn === 'black' ? '…' : ''}`;
      item.append(number);
    }
    const node = game.nodes[i];
    const button = moveButton(moveText(game.sans[i], node),
      t('moveButton', { n: pos.fullmoves, side: t(pos.turn), san: game.sans[i] }), onMain && i + 1 === state.view);
    button.dataset.ply = String(i + 1);
    item.append(button);
    // Comments and variations take a row of their own: the next move
    // starts afresh after them.
    const variations = document.createElement('span');
    variations.className = 'variations';
    variations.append(...commentElements(node.data.comments));
    let open = [variations];
    game.variationsAt(i, step => {
      if (step.kind === 'open') {
        const group = document.createElement('span');
        group.className = 'variation';
        open[open.length - 1].append(group);
        open.push(group);
      } else if (step.kind === 'close') {
        open.pop();
      } else {
        const where = open[open.length - 1];
        const number = step.pos.turn === 'white' ? `${step.pos.fullmoves}.` : where.childElementCount === 0 ? `${step.pos.fullmoves}…` : '';
        const label = t('moveButton', { n: step.pos.fullmoves, side: t(step.pos.turn), san: step.san });
        const current = state.branch && state.branch.ucis.length === state.view && state.view === step.ucis.length &&
          state.branch.ucis.join(' ') === step.ucis.join(' ');
        const button = moveButton(`${number}${number ? ' ' : ''}${moveText(step.san, step.node)}`, label, current);
        button.dataset.line = String(variationLines.length);
        variationLines.push(step.ucis);
        where.append(button, ...commentElements(step.node.data.comments));
      }
    });
    if (variations.childElementCount > 0) {
      newItem();
      item.className = 'variation-item';
      item.append(variations);
      item.dataset.broken = '1';
    }
  }
  $('no-moves').hidden = game.length > 0;
  list.hidden = game.length === 0;
  // The list scrolls itself to the current move; the page stays where it is.
  const current = list.querySelector('[aria-current]');
  if (current) {
    const box = list.getBoundingClientRect(), at = current.getBoundingClientRect();
    if (at.top < box.top) list.scrollTop -= box.top - at.top;
    else if (at.bottom > box.bottom) list.scrollTop += at.bottom - box.bottom;
  }
  renderBranch();
}
// The lines from the start that the variations' buttons stand for.
const variationLines = [];

// The side line, when there is one: its moves and what can be done with it.
function renderBranch() {
  const branch = state.branch;
  $('side-line').hidden = !branch;
  if (!branch) return;
  const from = branchPoint();
  const list = $('side-line-moves');
  list.textContent = '';
  for (let i = from; i < branch.length; i++) {
    const pos = branch.position(i);
    const number = pos.turn === 'white' ? `${pos.fullmoves}. ` : i === from ? `${pos.fullmoves}… ` : '';
    const button = moveButton(`${number}${branch.sans[i]}`,
      t('moveButton', { n: pos.fullmoves, side: t(pos.turn), san: branch.sans[i] }), i + 1 === state.view);
    button.dataset.ply = String(i + 1);
    list.append(button);
  }
}

// A score from White's side: "+0.35", "−1.20", "+M3 (mate in 3)".
function formatScore(score, turn) {
  const sign = turn === 'white' ? 1 : -1;
  if (score.mate !== undefined) {
    const mate = score.mate * sign;
    return `${mate > 0 ? '+' : '−'}M${Math.abs(mate)} (${t('mateIn', { n: Math.abs(score.mate) })})`;
  }
  const pawns = (score.cp * sign) / 100;
  return `${pawns > 0 ? '+' : pawns < 0 ? '−' : ''}${Math.abs(pawns).toFixed(2)}`;
}

// A number with the language's digit groups. The formatter is made once
// per language, and only once there is a number: making one costs a page
// load's worth of time on a slow phone.
const formatters = {};
function formatNumber(n) {
  formatters[state.lang] ||= new Intl.NumberFormat(state.lang === 'pt' ? 'pt-PT' : 'en');
  return formatters[state.lang].format(n);
}

// An engine's line as buttons: each plays the line up to it as a side line.
function lineElements(ucis) {
  const { view } = state;
  const game = shown();
  const sans = game.sanLine(view, ucis);
  const elements = [];
  let pos = game.position(view);
  let number = pos.fullmoves, white = pos.turn === 'white';
  sans.forEach((san, i) => {
    const prefix = white ? `${number}. ` : i === 0 ? `${number}… ` : '';
    const button = moveButton(`${prefix}${san}`, t('tryLine', { san }), false);
    button.dataset.pv = ucis.slice(0, i + 1).join(' ');
    elements.push(button, document.createTextNode(' '));
    if (!white) number++;
    white = !white;
  });
  return elements;
}

// The analysis of the shown position: the engine's lines (one, or up to
// three when the engine gives several), or the end of the game there.
function renderAnalysis() {
  const button = $('analyse');
  button.setAttribute('aria-pressed', String(state.analysing));
  button.textContent = t(state.analysing ? 'stopAnalysis' : 'analyse');
  const game = shown();
  const turn = game.turn(state.view);
  const ended = game.rulesOutcome(state.view);
  const info = currentAnalysis();
  const lines = info ? (info.lines || [info]).slice(0, 3) : [];
  const first = lines[0];
  $('an-score').textContent = ended ? resultText(ended) : first?.score ? formatScore(first.score, turn) : '–';
  $('an-depth').textContent = first?.depth !== undefined && !ended ? String(first.depth) : '–';
  $('an-nps').textContent = info?.nps !== undefined && !ended ? t('nps', { n: formatNumber(info.nps) }) : '–';
  // The lines' moves are buttons: rebuilt only when they change, so that
  // a click is not lost to a redraw between its press and its release.
  const line = $('an-line');
  const pv = !ended && first?.pv ? first.pv : [];
  const lineKey = `${positionKey()} ${state.lang} ${pv.join(' ')}`;
  if (line.dataset.key !== lineKey) {
    line.dataset.key = lineKey;
    line.textContent = '';
    if (pv.length) line.append(...lineElements(pv));
    if (!line.childElementCount) line.textContent = '–';
  }
  const more = $('an-more');
  const others = ended ? [] : lines.slice(1);
  const moreKey = `${positionKey()} ${state.lang} ${others.map(other => `${other.depth} ${JSON.stringify(other.score)} ${(other.pv || []).join(' ')}`).join(',')}`;
  if (more.dataset.key !== moreKey) {
    more.dataset.key = moreKey;
    more.textContent = '';
    for (const other of others) {
      const item = document.createElement('li');
      const score = document.createElement('span');
      score.className = 'score';
      score.textContent = `${other.score ? formatScore(other.score, turn) : '–'} (${t('depth').toLowerCase()} ${other.depth ?? '–'})`;
      item.append(score, ' ', ...lineElements(other.pv || []));
      more.append(item);
    }
  }
  more.hidden = more.childElementCount === 0;
  renderEvalBar(ended, first, turn);
  let text = t(info ? 'analysisStopped' : 'analysisIdle');
  if (ended) text = t('nothingToAnalyse', { ending: endingText(ended) });
  else if (state.analysing) text = '';
  $('analysis-note').textContent = text;
}

// The bar beside the board: White's share, from the last score of the
// shown position, mate as a full bar.
function renderEvalBar(ended, line, turn) {
  const bar = $('eval-bar');
  let share = 50, label = '–';
  if (ended) {
    share = ended.winner === 'white' ? 100 : ended.winner === 'black' ? 0 : 50;
    label = resultText(ended);
  } else if (line?.score) {
    const sign = turn === 'white' ? 1 : -1;
    if (line.score.mate !== undefined) share = line.score.mate * sign > 0 ? 100 : 0;
    else share = 50 + 50 * (2 / (1 + Math.exp(-0.004 * line.score.cp * sign)) - 1);
    label = formatScore(line.score, turn);
  }
  bar.style.setProperty('--white', `${share.toFixed(1)}%`);
  bar.setAttribute('aria-valuenow', share.toFixed(0));
  bar.setAttribute('aria-valuetext', label);
  bar.title = label;
}

// The player and VORNE by name, in the page's language.
function playerNames() {
  const level = levelById(state.level);
  const vorne = level.elo === null ? t('vorneFull') : `VORNE ${level.elo}`;
  return { player: t('player'), vorne };
}

function pgnText() {
  const level = levelById(state.level);
  const { player, vorne } = playerNames();
  const side = state.side || 'white';
  return state.game.toPgn([
    ['Event', t('pgnEvent')],
    ['Site', t('pgnSite')],
    ['Date', state.date],
    ['Round', '-'],
    ['White', side === 'white' ? player : vorne],
    ['Black', side === 'black' ? player : vorne],
    ['VorneLevel', levelTag(level, !client || engineHasLevels(client))],
    ...(state.clock ? [['TimeControl', timeControlTag(state.clock)]] : []),
  ]);
}

function renderFiles() {
  $('fen-out').value = shown().fen(state.view);
  $('pgn-out').value = pgnText();
  const choice = $('pgn-choice');
  choice.hidden = !state.games;
}

// What the level plays like, and what the calibration measured of it.
function levelNote(level) {
  if (level.elo === null) return t('fullNote');
  if (client && client.options.size > 0 && !engineHasLevels(client)) return t('noLevelsNote', { n: fallbackDepth(level) });
  return `${t('eloNote', { elo: level.elo })} ${level.rating ? t('measuredNote', level.rating) : t('notMeasuredNote')}`;
}

function renderControls() {
  const { game } = state;
  // A game that nobody plays on (a loaded one) is not cut short by a take-back.
  $('take-back').disabled = game.length === 0 || state.side === null;
  $('resign').disabled = gameOver() || state.side === null;
  $('play-on').hidden = !(state.side === null && !gameOver());
  $('nav-first').disabled = $('nav-prev').disabled = state.view === 0;
  $('nav-last').disabled = $('nav-next').disabled = state.view === shown().length;
  $('time-control').value = timeControlId(state.tc);
  $('sounds').checked = state.sounds;
  const level = levelById(state.level);
  $('level').value = level.id;
  $('level-note').textContent = levelNote(level);
}

function renderTexts() {
  document.documentElement.lang = state.lang === 'pt' ? 'pt-PT' : 'en';
  document.title = t('title');
  for (const element of document.querySelectorAll('[data-i18n]')) element.textContent = t(element.dataset.i18n);
  for (const [attribute, data] of [['aria-label', 'i18nAriaLabel'], ['placeholder', 'i18nPlaceholder'], ['title', 'i18nTitle']]) {
    for (const element of document.querySelectorAll(`[data-${attribute === 'aria-label' ? 'i18n-aria-label' : `i18n-${attribute}`}]`)) {
      element.setAttribute(attribute, t(element.dataset[data]));
    }
  }
  const select = $('level');
  select.textContent = '';
  for (const level of LEVELS) {
    const option = document.createElement('option');
    option.value = level.id;
    option.textContent = level.elo === null ? t('fullStrength')
      : level.rating ? t('levelMeasured', { elo: level.elo, ...level.rating }) : String(level.elo);
    select.append(option);
  }
  // The presets, and the stored control when it is none of them.
  const controls = $('time-control');
  controls.textContent = '';
  const custom = timeControlId(state.tc) === '' ? [{ id: '', ...state.tc }] : [];
  for (const tc of [...TIME_CONTROLS, ...custom]) {
    const option = document.createElement('option');
    option.value = tc.id;
    option.textContent = tc.baseMs ? timeControlText(tc) : t('noClock');
    controls.append(option);
  }
}

function render() {
  renderBoard();
  renderMoves();
  renderAnalysis();
  renderFiles();
  renderControls();
  renderClocks();
  $('status').textContent = statusText();
}

function changed() {
  updateClock();
  persist();
  writeFragment();
  sync();
  render();
  state.note = null;
}

// --- Controls. ---

function newGame(side, fen = INITIAL_FEN) {
  state.game = new Game(fen);
  state.side = side;
  state.view = 0;
  state.branch = null;
  state.analysing = false;
  state.analysis = null;
  state.date = today();
  state.clock = state.tc ? newClock(state.tc) : null;
  changed();
}

function goTo(ply) {
  state.view = Math.max(0, Math.min(shown().length, ply));
  changed();
}

function takeBack() {
  const { game } = state;
  if (game.length === 0 || state.side === null) return;
  // Back to the player's turn: their last move and VORNE's answer to it.
  const plies = !exploring() && game.turn() === state.side ? 2 : 1;
  state.branch = null;
  game.truncate(Math.max(0, game.length - plies));
  state.view = game.length;
  changed();
}

async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // No clipboard access (an insecure origin, say): copy through a selection.
    const area = document.createElement('textarea');
    area.value = text;
    document.body.append(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
  $('files-note').textContent = t('copied');
}

$('new-white').addEventListener('click', () => newGame('white'));
$('new-black').addEventListener('click', () => newGame('black'));
$('take-back').addEventListener('click', takeBack);
$('flip').addEventListener('click', () => { state.flipped = !state.flipped; changed(); });
$('resign').addEventListener('click', () => {
  if (gameOver() || state.side === null) return;
  state.game.resigned = state.side;
  state.branch = null;
  state.view = state.game.length;
  changed();
});
// An imported game: VORNE plays on from its end, the player taking the
// side to move there.
$('play-on').addEventListener('click', () => {
  if (gameOver()) return;
  state.side = state.game.turn();
  state.branch = null;
  state.analysing = false;
  state.view = state.game.length;
  changed();
});
$('level').addEventListener('change', event => { state.level = levelById(event.target.value).id; changed(); });
$('sounds').addEventListener('change', event => { state.sounds = event.target.checked; changed(); });
// A time control is for the games to come: the one in play keeps its own.
$('time-control').addEventListener('change', event => {
  const preset = TIME_CONTROLS.find(each => each.id === event.target.value);
  if (preset) state.tc = preset.baseMs ? { baseMs: preset.baseMs, incMs: preset.incMs } : null;
  changed();
});
// A position that the rules have ended has nothing to analyse: the
// analysis does not start there (stepping onto one while analysing shows
// the ending in its place).
$('analyse').addEventListener('click', () => {
  const ended = shown().rulesOutcome(state.view);
  if (!state.analysing && ended) note('nothingToAnalyse', { ending: endingText(ended) });
  else state.analysing = !state.analysing;
  changed();
});
$('nav-first').addEventListener('click', () => goTo(0));
$('nav-prev').addEventListener('click', () => goTo(state.view - 1));
$('nav-next').addEventListener('click', () => goTo(state.view + 1));
$('nav-last').addEventListener('click', () => goTo(shown().length));
$('move-list').addEventListener('click', event => {
  const button = event.target.closest('button[data-ply], button[data-line]');
  if (!button) return;
  if (button.dataset.line) {
    tryLine(variationLines[Number(button.dataset.line)]);
    changed();
    return;
  }
  state.branch = null;
  goTo(Number(button.dataset.ply));
});
$('side-line-moves').addEventListener('click', event => {
  const button = event.target.closest('button[data-ply]');
  if (button) goTo(Number(button.dataset.ply));
});
$('keep-line').addEventListener('click', keepBranch);
$('drop-line').addEventListener('click', dropBranch);
$('analysis').addEventListener('click', event => {
  const button = event.target.closest('button[data-pv]');
  if (!button) return;
  tryLine([...shown().ucis.slice(0, state.view), ...button.dataset.pv.split(' ')]);
  changed();
});

$('move-form').addEventListener('submit', async event => {
  event.preventDefault();
  const input = $('move-input');
  const text = input.value.trim();
  if (!text) return;
  const parsed = shown().parseTyped(text, state.view);
  let uci = parsed?.uci;
  if (parsed?.promote) {
    const piece = await askPromotion();
    if (!piece) return;
    uci = parsed.promote.join('') + piece;
  }
  if (playerMove(uci || text)) input.value = '';
  input.focus();
});

$('set-fen').addEventListener('click', () => {
  const result = positionFromFen($('fen-in').value);
  if (result.error) {
    const reason = t(`errors.${result.error}`) === `errors.${result.error}` ? t('errors.other') : t(`errors.${result.error}`);
    $('files-note').textContent = t('fenError', { reason });
    note('fenError', { reason });
    render();
    state.note = null;
    return;
  }
  newGame(result.pos.turn, result.fen);
  $('files-note').textContent = t('fenSet');
});

function pgnRefused(result) {
  const reason = translate(state.lang, `errors.${result.error}`, result);
  $('files-note').textContent = t('pgnError', { reason: reason.startsWith('errors.') ? t('errors.other') : reason });
}

// A game of a PGN in place of the current one: its tree and tags whole,
// nobody playing on until the player asks.
function loadGame(parsed) {
  const result = Game.fromParsed(parsed);
  if (result.error) return pgnRefused(result);
  state.game = result.game;
  state.side = null;
  state.clock = null;
  state.branch = null;
  state.games = null;
  state.view = result.game.length;
  state.analysing = false;
  state.analysis = null;
  state.date = today();
  $('files-note').textContent = t('pgnLoaded', { n: result.game.length });
  changed();
}

// The label of a game in a PGN with several: its players, event and date.
function gameLabel(parsed, index) {
  const tag = name => parsed.headers.get(name);
  const players = [tag('White') || '?', tag('Black') || '?'].join(' – ');
  const rest = [tag('Event'), tag('Date'), tag('Result')].filter(value => value && !/^\?/.test(value));
  return `${index + 1}. ${players}${rest.length ? ` (${rest.join(', ')})` : ''}`;
}

$('load-pgn').addEventListener('click', () => {
  const read = Game.readPgn($('pgn-in').value);
  if (read.error) return pgnRefused(read);
  if (read.games.length === 1) return loadGame(read.games[0]);
  state.games = read.games;
  const select = $('pgn-games');
  select.textContent = '';
  read.games.forEach((parsed, index) => {
    const option = document.createElement('option');
    option.value = String(index);
    option.textContent = gameLabel(parsed, index);
    select.append(option);
  });
  $('files-note').textContent = t('pgnChoose', { n: read.games.length });
  renderFiles();
  select.focus();
});
$('load-chosen').addEventListener('click', () => {
  const parsed = state.games?.[Number($('pgn-games').value)];
  if (parsed) loadGame(parsed);
});

$('copy-fen').addEventListener('click', () => copyText($('fen-out').value));
$('copy-pgn').addEventListener('click', () => copyText($('pgn-out').value));
$('download-pgn').addEventListener('click', () => {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([pgnText()], { type: 'application/x-chess-pgn' }));
  link.download = `vorne-${state.date.replace(/\./g, '')}.pgn`;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

$('language').addEventListener('click', () => {
  state.lang = state.lang === 'pt' ? 'en' : 'pt';
  state.chosenLang = state.lang;
  renderTexts();
  changed();
});

// Arrow keys and Home/End step through the game, outside text fields.
document.addEventListener('keydown', event => {
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  if (event.target.closest('input, textarea, select, dialog')) return;
  const step = { ArrowLeft: state.view - 1, ArrowRight: state.view + 1, Home: 0, End: state.game.length }[event.key];
  if (step === undefined) return;
  event.preventDefault();
  goTo(step);
});

// Start-up in short tasks, one after the other, so that the page answers
// input between them on a slow phone: the words, the board (and with it the
// page's first layout), the panels; then the engine, once the page is idle,
// since compiling it in its worker takes a phone's cores from the page.
const startSteps = [
  renderTexts,
  () => {
    createBoard();
    renderBoard();
    $('status').textContent = statusText();
    performance.mark('vorne-board-ready');
    document.body.dataset.ready = 'board';
  },
  render,
  () => { if (location.hash) openShared(location.hash); },
];
(function nextStep() {
  startSteps.shift()();
  if (startSteps.length) setTimeout(nextStep);
  else if (window.requestIdleCallback) requestIdleCallback(startVorne, { timeout: 500 });
  else setTimeout(startVorne, 100);
})();
