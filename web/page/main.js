// The page: a chessground board over a Game, the engine behind a UciClient,
// and the panels around them. Every change goes through changed(), which
// saves, redraws and tells the engine what to do now (sync()).
import { Chessground } from 'chessground';
import { Game, INITIAL_FEN, positionFromFen } from './game.js';
import { startEngine } from './engine.js';
import { DEFAULT_LEVEL, LEVELS, goCommand, levelById, limitText } from './levels.js';
import { pickLanguage, translate } from './i18n.js';
import * as store from './storage.js';

const $ = id => document.getElementById(id);

// --- State, as a reload finds it. ---

const saved = store.load() || {};
const state = {
  game: restoreGame(saved),
  side: saved.side === 'black' ? 'black' : 'white',
  level: levelById(saved.level || DEFAULT_LEVEL).id,
  flipped: saved.flipped === true,
  chosenLang: saved.lang || null,
  lang: pickLanguage(saved.lang, navigator.languages),
  date: typeof saved.date === 'string' ? saved.date : today(),
  view: 0,
  analysing: false,
  engine: 'loading',      // loading, ready or failed
  engineError: '',
  job: null,              // what the engine is doing: { kind, key }
  analysis: null,         // the last figures of the analysis, with the ply they are for
  note: null,             // a one-off line before the status: { key, params }
};
state.view = state.game.length;

function restoreGame(data) {
  try {
    return Game.restore(data.startFen || INITIAL_FEN, Array.isArray(data.moves) ? data.moves : [], data.resigned);
  } catch {
    return new Game();
  }
}

function today() {
  const now = new Date();
  const pad = n => String(n).padStart(2, '0');
  return `${now.getFullYear()}.${pad(now.getMonth() + 1)}.${pad(now.getDate())}`;
}

function persist() {
  store.save({
    startFen: state.game.startFen,
    moves: state.game.ucis,
    resigned: state.game.resigned,
    side: state.side,
    level: state.level,
    flipped: state.flipped,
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
    // Only the engine draws (the best move's arrow), and its drawing layer is
    // made with the first arrow (renderBoard): a phone starts faster without.
    enabled: false,
    visible: false,
    // The page's own blue, solid enough to read on both square colours.
    brushes: { best: { key: 'vb', color: '#1f5f8b', opacity: 0.75, lineWidth: 12 } },
  },
  };
}

function orientation() {
  const flip = state.flipped;
  return (state.side === 'white') !== flip ? 'white' : 'black';
}

function gameOver() {
  return state.game.outcome() !== null;
}

// Whose pieces the board lets the player move now, if any: the player's at
// the end of a game in play; either side's, anywhere in the game, while
// analysing. A finished game is only looked at.
function movableColor() {
  const { game, view } = state;
  if (gameOver()) return undefined;
  if (state.analysing) return game.turn(view);
  if (view === game.length && game.turn() === state.side) return state.side;
  return undefined;
}

function lastMoveSquares(ply) {
  if (ply === 0) return undefined;
  const uci = state.game.ucis[ply - 1];
  return [uci.slice(0, 2), uci.slice(2, 4)];
}

function renderBoard() {
  if (!cg) return;
  const { game, view } = state;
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
  const info = state.analysis;
  const best = state.analysing && info && info.ply === view && info.pv && info.pv[0];
  if (best && !cg.state.drawable.visible) {
    cg.set({ drawable: { visible: true } });
    cg.redrawAll();
  }
  cg.setAutoShapes(best ? [{ orig: best.slice(0, 2), dest: best.slice(2, 4), brush: 'best' }] : []);
  const side = t(pos.turn === 'white' ? 'White' : 'Black');
  const last = view > 0 ? ` — ${moveName(view - 1)}` : '';
  $('board').setAttribute('aria-label', t('boardLabel', { state: `${t('yourMove', { side }).replace(/\.$/, '')}${last}` }));
}

// "12. Nf3" or "12… Nf6" for the move at index I.
function moveName(index) {
  const { game } = state;
  const pos = game.position(index);
  return `${pos.fullmoves}${pos.turn === 'white' ? '.' : '…'} ${game.sans[index]}`;
}

// A move from the board: orig and dest squares. Promotions ask first.
async function onBoardMove(orig, dest) {
  let uci = orig + dest;
  if (state.game.isPromotion(orig, dest, state.view)) {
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

// A move the player made (board or typed), in UCI form. While analysing, a
// move at an earlier point replaces what followed it.
function playerMove(text) {
  const { game } = state;
  if (!movableColor()) {
    note(gameOver() ? 'gameOverNoMoves' : 'notYourTurn');
    changed();
    return false;
  }
  const uci = game.legalUci(text, state.view);
  if (!uci) {
    note('illegal', { move: text });
    changed();
    return false;
  }
  game.truncate(state.view);
  game.play(uci);
  state.view = game.length;
  note('played', { who: t('you'), san: game.sans[game.length - 1] });
  changed();
  return true;
}

// --- The engine. ---

// Started once the board is up (starting a worker takes a while on a
// phone); nothing asks it for anything before its readyok.
let client = null;

function startVorne() {
  client = startEngine(reason => {
    state.engine = 'failed';
    state.engineError = reason;
    render();
  });
  client.onMessage = text => {
    // A refusal of a position would mean the page and the engine disagree
    // on the rules: show it rather than play on blind.
    if (text.startsWith('position:')) {
      state.engine = 'failed';
      state.engineError = text;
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

// What the engine should be doing now, or null.
function wantedJob() {
  const { game } = state;
  if (state.engine !== 'ready') return null;
  if (state.analysing) return { kind: 'analyse', ply: state.view, key: `a ${game.uciPosition(state.view)}` };
  if (gameOver() || game.turn() === state.side) return null;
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
    client.search(game.uciPosition(want.ply), 'go infinite', info => {
      if (state.job !== want) return;
      state.analysis = { ...info, ply: want.ply };
      renderAnalysis();
      renderBoard();
    }).then(() => { if (state.job === want) state.job = null; });
    return;
  }
  const level = levelById(state.level);
  client.search(game.uciPosition(), goCommand(level)).then(result => {
    if (state.job !== want) return;
    state.job = null;
    if (result.cancelled || !result.bestmove) return changed();
    const atEnd = state.view === game.length;
    if (game.play(result.bestmove)) {
      if (atEnd) state.view = game.length;
      note('played', { who: t('vorne'), san: game.sans[game.length - 1] });
    }
    changed();
  });
}

// --- The panels. ---

function note(key, params) {
  state.note = { key, params };
}

function statusText() {
  const { game, view } = state;
  const parts = [];
  if (state.note) parts.push(t(state.note.key, state.note.params));
  const outcome = game.outcome();
  if (state.engine === 'failed') parts.push(t('engineFailed', { reason: state.engineError }));
  if (view < game.length) {
    parts.push(view === 0 ? t('viewingStart') : t('viewing', { n: moveName(view - 1) }));
  } else if (outcome) {
    const winner = outcome.winner && t(outcome.winner === 'white' ? 'White' : 'Black');
    parts.push(t(outcome.reason, { winner }));
  } else {
    if (game.position().isCheck()) parts.push(t('check'));
    if (state.analysing) parts.push(t('analysing'));
    else if (game.turn() === state.side) parts.push(t('yourMove', { side: t(state.side) }));
    else if (state.engine === 'loading') parts.push(t('engineLoading'));
    else if (state.engine === 'ready') parts.push(t('engineThinking'));
  }
  return parts.join(' ');
}

function renderMoves() {
  const { game } = state;
  const list = $('move-list');
  list.textContent = '';
  let item = null;
  for (let i = 0; i < game.length; i++) {
    const pos = game.position(i);
    if (!item || pos.turn === 'white') {
      item = document.createElement('li');
      const number = document.createElement('span');
      number.className = 'number';
      number.textContent = `${pos.fullmoves}.${pos.turn === 'black' ? '…' : ''}`;
      item.append(number);
      list.append(item);
    }
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = game.sans[i];
    button.dataset.ply = String(i + 1);
    button.setAttribute('aria-label', t('moveButton', { n: pos.fullmoves, side: t(pos.turn), san: game.sans[i] }));
    if (i + 1 === state.view) button.setAttribute('aria-current', 'step');
    item.append(button);
  }
  $('no-moves').hidden = game.length > 0;
  list.hidden = game.length === 0;
  const current = list.querySelector('[aria-current]');
  if (current) current.scrollIntoView({ block: 'nearest' });
}

function formatScore(score, turn) {
  const sign = turn === 'white' ? 1 : -1;
  if (score.mate !== undefined) {
    const mate = score.mate * sign;
    return `${mate > 0 ? '+' : '−'}M${Math.abs(mate)} (${t('mateIn', { n: Math.abs(score.mate) })})`;
  }
  const pawns = (score.cp * sign) / 100;
  return `${pawns > 0 ? '+' : pawns < 0 ? '−' : ''}${Math.abs(pawns).toFixed(2)}`;
}

// A line of SAN moves with their numbers, from the position at PLY.
function sanLine(ply, sans) {
  const pos = state.game.position(ply);
  let number = pos.fullmoves;
  let white = pos.turn === 'white';
  const words = [];
  sans.forEach((san, i) => {
    if (white) words.push(`${number}.`);
    else if (i === 0) words.push(`${number}…`);
    words.push(san);
    if (!white) number++;
    white = !white;
  });
  return words.join(' ');
}

// A number with the language's digit groups. The formatter is made once
// per language, and only once there is a number: making one costs a page
// load's worth of time on a slow phone.
const formatters = {};
function formatNumber(n) {
  formatters[state.lang] ||= new Intl.NumberFormat(state.lang === 'pt' ? 'pt-PT' : 'en');
  return formatters[state.lang].format(n);
}

function renderAnalysis() {
  const button = $('analyse');
  button.setAttribute('aria-pressed', String(state.analysing));
  button.textContent = t(state.analysing ? 'stopAnalysis' : 'analyse');
  const info = state.analysis;
  if (info) {
    const turn = state.game.turn(info.ply);
    $('an-score').textContent = info.score ? formatScore(info.score, turn) : '–';
    $('an-depth').textContent = info.depth !== undefined ? String(info.depth) : '–';
    $('an-nps').textContent = info.nps !== undefined ? t('nps', { n: formatNumber(info.nps) }) : '–';
    $('an-line').textContent = info.pv ? sanLine(info.ply, state.game.sanLine(info.ply, info.pv)) || '–' : '–';
  }
  $('analysis-note').textContent = state.analysing ? '' : t(info ? 'analysisStopped' : 'analysisIdle');
}

function pgnText() {
  const level = levelById(state.level);
  const vorne = `VORNE (${t(`levels.${level.id}`)}: ${limitText(level)})`;
  const player = state.lang === 'pt' ? 'Jogador' : 'Player';
  return state.game.toPgn([
    ['Event', 'VORNE in the browser'],
    ['Site', 'VORNE web page'],
    ['Date', state.date],
    ['Round', '-'],
    ['White', state.side === 'white' ? player : vorne],
    ['Black', state.side === 'black' ? player : vorne],
    ['VorneLevel', `${level.id}, ${limitText(level)}`],
  ]);
}

function renderFiles() {
  $('fen-out').value = state.game.fen(state.view);
  $('pgn-out').value = pgnText();
}

function renderControls() {
  const { game } = state;
  $('take-back').disabled = game.length === 0;
  $('resign').disabled = gameOver();
  $('nav-first').disabled = $('nav-prev').disabled = state.view === 0;
  $('nav-last').disabled = $('nav-next').disabled = state.view === game.length;
  const level = levelById(state.level);
  $('level').value = level.id;
  const limit = level.depth ? t('depthLimit', { n: level.depth }) : t('timeLimit', { s: level.movetime / 1000 });
  $('level-note').textContent = t('levelNote', { name: t(`levels.${level.id}`), limit });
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
    const limit = level.depth ? t('depthLimit', { n: level.depth }) : t('timeLimit', { s: level.movetime / 1000 });
    option.textContent = `${t(`levels.${level.id}`)} — ${limit}`;
    select.append(option);
  }
}

function render() {
  renderBoard();
  renderMoves();
  renderAnalysis();
  renderFiles();
  renderControls();
  $('status').textContent = statusText();
}

function changed() {
  persist();
  sync();
  render();
  state.note = null;
}

// --- Controls. ---

function newGame(side, fen = INITIAL_FEN) {
  state.game = new Game(fen);
  state.side = side;
  state.view = 0;
  state.analysing = false;
  state.analysis = null;
  state.date = today();
  changed();
}

function goTo(ply) {
  state.view = Math.max(0, Math.min(state.game.length, ply));
  changed();
}

function takeBack() {
  const { game } = state;
  if (game.length === 0) return;
  // Back to the player's turn: their last move and VORNE's answer to it.
  const plies = !state.analysing && game.turn() === state.side ? 2 : 1;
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
  if (gameOver()) return;
  state.game.resigned = state.side;
  state.view = state.game.length;
  changed();
});
$('level').addEventListener('change', event => { state.level = levelById(event.target.value).id; changed(); });
$('analyse').addEventListener('click', () => { state.analysing = !state.analysing; changed(); });
$('nav-first').addEventListener('click', () => goTo(0));
$('nav-prev').addEventListener('click', () => goTo(state.view - 1));
$('nav-next').addEventListener('click', () => goTo(state.view + 1));
$('nav-last').addEventListener('click', () => goTo(state.game.length));
$('move-list').addEventListener('click', event => {
  const button = event.target.closest('button[data-ply]');
  if (button) goTo(Number(button.dataset.ply));
});

$('move-form').addEventListener('submit', async event => {
  event.preventDefault();
  const input = $('move-input');
  const text = input.value.trim();
  if (!text) return;
  const parsed = state.game.parseTyped(text, state.view);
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

$('load-pgn').addEventListener('click', () => {
  const result = Game.fromPgn($('pgn-in').value);
  if (result.error) {
    const reason = translate(state.lang, `errors.${result.error}`, result);
    const text = t('pgnError', { reason: reason.startsWith('errors.') ? t('errors.other') : reason });
    $('files-note').textContent = text;
    return;
  }
  state.game = result.game;
  state.view = result.game.length;
  state.analysing = false;
  state.analysis = null;
  $('files-note').textContent = t('pgnLoaded', { n: result.game.length });
  changed();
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
];
(function nextStep() {
  startSteps.shift()();
  if (startSteps.length) setTimeout(nextStep);
  else if (window.requestIdleCallback) requestIdleCallback(startVorne, { timeout: 500 });
  else setTimeout(startVorne, 100);
})();
