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

// The input as the engine takes it: whole lines of bytes, split at '\n'.
const input = { lines: [], ended: false, waiting: null, soon: setImmediate };
let partial = [];

function takeBytes(chunk) {
  let start = 0;
  for (let end; (end = chunk.indexOf(10, start)) !== -1; start = end + 1) {
    partial.push(chunk.subarray(start, end));
    input.lines.push(Buffer.concat(partial));
    partial = [];
  }
  if (start < chunk.length) partial.push(chunk.subarray(start));
}

let engine = null, running = false;

// Runs the engine on what has come: wakes it if it sleeps waiting for input,
// else starts it on the waiting lines unless it is already running.
function kick() {
  if (input.waiting) {
    const wake = input.waiting;
    input.waiting = null;
    wake();
    return;
  }
  if (!engine || running) return;
  running = true;
  engine.ccall('vorne_run', 'number', [], [], { async: true }).then((more) => {
    running = false;
    if (!more) process.exit(0);
    if (input.lines.length > 0 || input.ended) kick();
  });
}

if (process.argv[2] === 'bench') {
  // "vorne-uci.js bench" runs the benchmark and ends, as the native program does.
  input.lines.push(Buffer.from('bench'));
  input.ended = true;
} else {
  process.stdin.on('data', (chunk) => { takeBytes(chunk); kick(); });
  process.stdin.on('end', () => {
    if (partial.length > 0) input.lines.push(Buffer.concat(partial));
    partial = [];
    input.ended = true;
    kick();
  });
}

createEngine({
  vorneInput: input,
  print: (line) => process.stdout.write(line + '\n'),
  printErr: (line) => process.stderr.write(line + '\n'),
}).then((instance) => {
  engine = instance;
  engine._vorne_start();
  kick();
});
