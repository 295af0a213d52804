#!/usr/bin/env node
// vorne-uci as a command-line UCI program under Node: the WebAssembly
// engine, reading UCI lines on standard input and writing its answers on
// standard output, as the native program does; with the argument bench it
// runs the benchmark and ends. Node 18 or later (its WebAssembly has SIMD);
// VORNE_NO_SIMD=1 runs the build without SIMD.
'use strict';
const path = require('path');

const simd = process.env.VORNE_NO_SIMD !== '1';
const createEngine = require(path.join(__dirname, simd ? 'vorne-engine-simd.js' : 'vorne-engine.js'));

// The lines that have come and are not yet taken: an array read from an
// index, cut back once the taken part is most of it, so that a line costs
// the same however many wait behind it.
function lineQueue() {
  let lines = [], first = 0;
  return {
    push(line) { lines.push(line); },
    pending: () => first < lines.length,
    take() {
      if (first === lines.length) return null;
      const line = lines[first];
      lines[first++] = undefined;
      if (first === lines.length) {
        lines = [];
        first = 0;
      } else if (first >= 1024 && 2 * first >= lines.length) {
        lines = lines.slice(first);
        first = 0;
      }
      return line;
    },
  };
}

// The input as the engine takes it: whole lines of bytes, split at '\n'.
const input = { ...lineQueue(), ended: false, waiting: null, soon: setImmediate };
let partial = [];

function takeBytes(chunk) {
  let start = 0;
  for (let end; (end = chunk.indexOf(10, start)) !== -1; start = end + 1) {
    partial.push(chunk.subarray(start, end));
    input.push(Buffer.concat(partial));
    partial = [];
  }
  if (start < chunk.length) partial.push(chunk.subarray(start));
}

// What the engine writes, gathered and written at the next turn of the
// event loop, which comes at least every few milliseconds during a search:
// a flood of answers costs one write, not one a line.
let unwritten = '';
function print(line) {
  if (!unwritten) setImmediate(writeOutput);
  unwritten += line + '\n';
}
function writeOutput() {
  const text = unwritten;
  unwritten = '';
  if (text) process.stdout.write(text);
}

// The engine has ended: exits once everything it wrote has gone out, since
// a slow reader may still have a pipe's worth and more to take.
function finish() {
  ended = true;
  process.stdin.destroy();
  writeOutput();
  process.stdout.write('', () => process.exit(0));
}

// The reader has closed the output: ends as a UNIX filter does, killed by
// SIGPIPE with nothing on stderr. Node ignores that signal; a listener
// added and removed gives it back its default action.
function outputClosed() {
  process.on('SIGPIPE', () => {});
  process.removeAllListeners('SIGPIPE');
  process.kill(process.pid, 'SIGPIPE');
  process.exit(128 + 13);
}
process.stdout.on('error', (error) => {
  if (error.code === 'EPIPE') outputClosed();
  throw error;
});

let engine = null, running = false, ended = false;

// Runs the engine on what has come: wakes it if it sleeps waiting for input,
// else starts it on the waiting lines unless it is already running.
function kick() {
  if (input.waiting) {
    const wake = input.waiting;
    input.waiting = null;
    wake();
    return;
  }
  if (!engine || running || ended) return;
  running = true;
  engine.ccall('vorne_run', 'number', [], [], { async: true }).then((more) => {
    running = false;
    if (!more) finish();
    else if (input.pending() || input.ended) kick();
  });
}

if (process.argv[2] === 'bench') {
  // "vorne-uci.js bench" runs the benchmark and ends, as the native program does.
  input.push(Buffer.from('bench'));
  input.ended = true;
} else {
  process.stdin.on('data', (chunk) => { takeBytes(chunk); kick(); });
  process.stdin.on('end', () => {
    if (partial.length > 0) input.push(Buffer.concat(partial));
    partial = [];
    input.ended = true;
    kick();
  });
}

createEngine({
  vorneInput: input,
  print,
  printErr: (line) => process.stderr.write(line + '\n'),
}).then((instance) => {
  engine = instance;
  engine._vorne_start();
  kick();
});
