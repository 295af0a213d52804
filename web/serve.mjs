// A plain static server for the built page: files as they are, gzipped
// when the browser accepts it (as most static hosts do), with no headers a
// static host would not send. Listens on 127.0.0.1, on PORT or any free
// port, and prints the page's address.
// Usage: node web/serve.mjs DIR [PORT]
// VORNE_SERVE_LOG=1 adds a line per file sent: "sent PATH BYTES" (the body
// as sent, compressed or not), which the page's measurements add up.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const root = resolve(process.argv[2] || 'build/web');
const port = Number(process.argv[3] || process.env.PORT || 0);
const log = process.env.VORNE_SERVE_LOG === '1';
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.svg', '.wasm', '.json', '.txt', '.webmanifest']);
const gzipped = new Map();  // path -> { mtime, body }

async function gzipOf(path, mtime, body) {
  const cached = gzipped.get(path);
  if (cached && cached.mtime === mtime) return cached.body;
  const packed = gzipSync(body, { level: 9 });
  gzipped.set(path, { mtime, body: packed });
  return packed;
}

const server = createServer(async (request, response) => {
  try {
    const url = new URL(request.url, 'http://localhost');
    let path = normalize(join(root, decodeURIComponent(url.pathname)));
    if (path !== root && !path.startsWith(root + sep)) throw Object.assign(new Error('outside'), { code: 'ENOENT' });
    let info = await stat(path);
    if (info.isDirectory()) { path = join(path, 'index.html'); info = await stat(path); }
    const type = types[extname(path)] || 'application/octet-stream';
    let body = await readFile(path);
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', 'Last-Modified': info.mtime.toUTCString() };
    if (compressible.has(extname(path)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = await gzipOf(path, info.mtimeMs, body);
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
    if (log) console.log(`sent ${url.pathname} ${body.length}`);
  } catch (error) {
    response.writeHead(error.code === 'ENOENT' || error.code === 'ENOTDIR' ? 404 : 500, { 'Content-Type': 'text/plain' });
    response.end('not found\n');
  }
});

server.listen(port, '127.0.0.1', () => {
  console.log(`VORNE's page is served at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
