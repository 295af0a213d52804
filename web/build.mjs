// Builds the page into OUT_DIR (default build/web): page.js and page.css
// bundled by esbuild from web/page and its npm packages (the levels'
// measured ratings read from strength/levels.json), with index.html,
// the icons and the web app manifest copied; then sw.js, the service
// worker, with the list of the folder's files and their content hash. It
// writes only its own files, so the engine's files in the same folder stay
// (make web builds the engine first: the hash covers it).
// The npm packages are those that tools/build_page.sh installed into
// VORNE_WEB_MODULES (default: web-modules beside OUT_DIR), out of the source tree.
// Usage: node web/build.mjs [OUT_DIR]
import { createHash } from 'node:crypto';
import { copyFile, mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const web = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] || join(web, '..', 'build', 'web'));
await mkdir(out, { recursive: true });
const modules = resolve(process.env.VORNE_WEB_MODULES || join(out, '..', 'web-modules'));
const { build } = createRequire(join(modules, 'package.json'))('esbuild');

const common = {
  bundle: true,
  minify: true,
  sourcemap: false,
  legalComments: 'none',
  logLevel: 'warning',
  absWorkingDir: web,
  nodePaths: [join(modules, 'node_modules')],
};
// The levels' measured ratings, from the calibration (strength/levels.json:
// {"1200": {"rating", "error", "games"}, ...}); a level it has no entry for
// is shown by its name alone.
async function measuredRatings() {
  let table = {};
  try {
    table = JSON.parse(await readFile(join(web, '..', 'strength', 'levels.json'), 'utf8'));
  } catch (error) {
    if (error.code !== 'ENOENT') throw error;
  }
  const ratings = {};
  for (const [elo, entry] of Object.entries(table)) {
    const { rating, error, games } = entry || {};
    if ([rating, error, games].every(Number.isFinite)) ratings[elo] = { rating: Math.round(rating), error: Math.round(error), games };
  }
  return ratings;
}
await build({
  ...common,
  define: { LEVEL_RATINGS: JSON.stringify(await measuredRatings()) },
  entryPoints: [join(web, 'page', 'main.js')],
  outfile: join(out, 'page.js'),
  format: 'esm',
  target: ['es2020', 'chrome90', 'firefox90', 'safari15'],
});
await build({
  ...common,
  entryPoints: [join(web, 'page', 'style.css')],
  outfile: join(out, 'page.css'),
  target: ['chrome90', 'firefox90', 'safari15'],
});
for (const name of ['index.html', 'favicon.svg', 'manifest.webmanifest']) await copyFile(join(web, 'page', name), join(out, name));
await mkdir(join(out, 'icons'), { recursive: true });
for (const name of await readdir(join(web, 'page', 'icons'))) await copyFile(join(web, 'page', 'icons', name), join(out, 'icons', name));

// What a browser may fetch: every file but the worker itself and Node's
// command-line launcher, in a fixed order, hashed names and contents alike.
const NOT_SERVED = new Set(['sw.js', 'vorne-uci.js']);
async function listFiles(dir, prefix = '') {
  const names = [];
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const name = prefix + entry.name;
    if (entry.isDirectory()) names.push(...await listFiles(join(dir, entry.name), `${name}/`));
    else if (!NOT_SERVED.has(name) && !name.startsWith('.')) names.push(name);
  }
  return names.sort();
}
// Each file's own hash lets the worker tell a stale copy in the browser's
// HTTP cache from this build's file.
const names = await listFiles(out);
const hash = createHash('sha256');
const files = [];
for (const name of names) {
  const body = await readFile(join(out, name));
  hash.update(`${name}\0`).update(body).update('\0');
  files.push({ name, sha256: createHash('sha256').update(body).digest('hex') });
}
const buildInfo = { hash: hash.digest('hex').slice(0, 16), files };
const worker = await readFile(join(web, 'page', 'service-worker.js'), 'utf8');
await writeFile(join(out, 'sw.js'), `const BUILD = ${JSON.stringify(buildInfo)};\n${worker}`);
console.log(out);
