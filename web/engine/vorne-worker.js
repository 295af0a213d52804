// The WebAssembly engine in a Web Worker: post it UCI lines, one a message,
// and it posts back its answers, one line a message, the text that the
// native vorne-uci reads and writes. It reads while it thinks with no
// SharedArrayBuffer and no special headers: the search gives the event loop
// a turn every few milliseconds. Browsers without WebAssembly SIMD get the
// build without it, and so does a worker started as vorne-worker.js?nosimd.
'use strict';

// A module that uses a SIMD instruction: valid only where SIMD is supported.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
  65, 0, 253, 15, 253, 98, 11]);
const simd = WebAssembly.validate(SIMD_PROBE) && !/[?&]nosimd\b/.test(self.location.search);
importScripts(simd ? 'vorne-engine-simd.js' : 'vorne-engine.js');
const createEngine = simd ? createVorneEngineSimd : createVorneEngine;

// A turn of the event loop that comes after the messages already queued,
// without the 4 ms that browsers add to nested timeouts.
const channel = new MessageChannel();
const wakeUps = [];
channel.port1.onmessage = () => wakeUps.shift()();
function soon(callback) {
  wakeUps.push(callback);
  channel.port2.postMessage(0);
}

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

const input = { ...lineQueue(), ended: false, waiting: null, soon };
const encoder = new TextEncoder();
let engine = null, running = false;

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
    if (!more) close();
    else if (input.pending()) kick();
  });
}

// A message is a line; one with line ends in it is several, as on a pipe.
onmessage = (event) => {
  for (const line of String(event.data).split('\n')) input.push(encoder.encode(line));
  kick();
};

createEngine({ vorneInput: input, print: (line) => postMessage(line), printErr: () => {} }).then((instance) => {
  engine = instance;
  engine._vorne_start();
  kick();
});
