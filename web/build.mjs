// Builds the page into OUT_DIR (default build/web): page.js and page.css
// bundled by esbuild from web/page and its npm packages, with index.html
// and the icon copied. It writes only its own files, so the engine's files
// in the same folder stay.
// Usage: node web/build.mjs [OUT_DIR]
import { build } from 'esbuild';
import { copyFile, mkdir } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] || join(web, '..', 'build', 'web'));
await mkdir(out, { recursive: true });

const common = {
  bundle: true,
  minify: true,
  sourcemap: false,
  legalComments: 'none',
  logLevel: 'warning',
  absWorkingDir: web,
};
await build({
  ...common,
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
for (const name of ['index.html', 'favicon.svg']) await copyFile(join(web, 'page', name), join(out, name));
console.log(out);
