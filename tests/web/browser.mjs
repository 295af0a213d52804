// What the browser test and the measurements share: the page's server (the
// one `make serve` runs), Debian's Chromium started headless with no
// network of its own, and a few player's actions on the board.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
// The page's npm packages, where tools/build_page.sh installed them: beside
// the web folder that each script of this folder takes first.
const webArgument = resolve(process.argv[2] || join(root, 'build', 'web'));
// web/build.mjs, when a test runs it on a scratch folder, finds them too.
process.env.VORNE_WEB_MODULES = resolve(process.env.VORNE_WEB_MODULES || join(webArgument, '..', 'web-modules'));
export const modules = join(process.env.VORNE_WEB_MODULES, 'node_modules');
export const puppeteer = (await import(join(modules, 'puppeteer-core', 'lib', 'esm', 'puppeteer', 'puppeteer-core.js'))).default;
export const chessops = {
  ...(await import(join(modules, 'chessops', 'dist', 'esm', 'index.js'))),
  ...(await import(join(modules, 'chessops', 'dist', 'esm', 'fen.js'))),
  ...(await import(join(modules, 'chessops', 'dist', 'esm', 'san.js'))),
  ...(await import(join(modules, 'chessops', 'dist', 'esm', 'pgn.js'))),
};

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// Starts web/serve.mjs on DIR at a free port; resolves to { url, stop,
// sent }, where sent lists the files served ({ path, bytes }).
export async function startServer(dir) {
  const server = spawn(process.execPath, [join(root, 'web', 'serve.mjs'), dir, '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
    env: { ...process.env, VORNE_SERVE_LOG: '1' },
  });
  const lines = createInterface({ input: server.stdout });
  const sent = [];
  lines.on('line', line => {
    const [word, path, bytes] = line.split(' ');
    if (word === 'sent') sent.push({ path, bytes: Number(bytes) });
  });
  const url = await new Promise((ok, fail) => {
    server.once('exit', code => fail(new Error(`the server ended (${code}) before it said where it listens`)));
    lines.once('line', line => {
      const found = line.match(/http:\/\/[\d.]+:\d+\//);
      found ? ok(found[0]) : fail(new Error(`no address in: ${line}`));
    });
  });
  return { url, sent, stop: () => server.kill() };
}

// Chromium as the project runs it: headless, no sandbox (root in CI), and
// none of its own traffic (it would try the network, which is closed).
export async function launchChromium(extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), 'vorne-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`, ...extraArgs],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); rmSync(profile, { recursive: true, force: true }); };
  return browser;
}

export const sleep = ms => new Promise(done => setTimeout(done, ms));

// The centre of SQUARE ("e2") on the page's board, as the board is turned.
export async function squarePoint(page, square) {
  return page.$eval('#board', async (board, sq) => {
    // In view first, as a player would scroll it; the board learns of the
    // scroll from its event, a frame later.
    board.scrollIntoView({ block: 'nearest' });
    await new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)));
    const box = board.querySelector('cg-board').getBoundingClientRect();
    const white = board.classList.contains('orientation-white');
    let file = sq.charCodeAt(0) - 97, rank = Number(sq[1]) - 1;
    if (!white) { file = 7 - file; rank = 7 - rank; }
    return { x: box.left + (file + 0.5) * box.width / 8, y: box.top + (7 - rank + 0.5) * box.height / 8 };
  }, square);
}

// A move by two clicks: the piece, then its square.
export async function clickMove(page, uci) {
  for (const square of [uci.slice(0, 2), uci.slice(2, 4)]) {
    const { x, y } = await squarePoint(page, square);
    await page.mouse.click(x, y);
    await sleep(60);
  }
}

export async function text(page, selector) {
  return page.$eval(selector, element => element.textContent.trim());
}

export async function value(page, selector) {
  return page.$eval(selector, element => element.value);
}

// The moves in the list, in SAN.
export async function moveList(page) {
  return page.$$eval('#move-list button[data-ply]', buttons => buttons.map(button => button.textContent));
}

// Waits until the status line matches PATTERN; fails with what it says.
export async function waitForStatus(page, pattern, timeout = 30000) {
  try {
    await page.waitForFunction(source => new RegExp(source).test(document.getElementById('status').textContent),
      { timeout, polling: 50 }, pattern.source);
  } catch (error) {
    throw new Error(`status never matched ${pattern}: "${await text(page, '#status')}"`, { cause: error });
  }
}

// Waits until the move list has N moves.
export async function waitForMoves(page, count, timeout = 30000) {
  try {
    await page.waitForFunction(n => document.querySelectorAll('#move-list button[data-ply]').length === n,
      { timeout, polling: 50 }, count);
  } catch (error) {
    throw new Error(`the move list never had ${count} moves: ${(await moveList(page)).join(' ')}`, { cause: error });
  }
}

// The position the page shows, read from its FEN field, as chessops sees it.
export async function shownPosition(page) {
  const fen = await value(page, '#fen-out');
  return chessops.Chess.fromSetup(chessops.parseFen(fen).unwrap()).unwrap();
}
