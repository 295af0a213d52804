// The JavaScript half of the WebAssembly engine's input (linked with
// --js-library). The page's worker or the Node launcher puts the input in
// Module.vorneInput: `take()` (the next line as a Uint8Array of its bytes,
// without its end, or null when none has come), `pending()` (whether one
// has), `ended` (the end of input), `waiting` (set here: the wake-up of an
// engine that sleeps until input comes) and `soon(callback)`, which runs
// the callback in a later turn of the event loop, after the messages and
// input that are already there. Taking a line costs the same however many
// wait behind it: a flood of short lines must not delay the stop behind it.
mergeInto(LibraryManager.library, {
  // The next line into line (at most size - 1 bytes, then a NUL): its full
  // length, -1 when none has come yet, -2 at the end of input. A NUL byte
  // ends a line's text, as in the native program.
  web_take_line: function(line, size) {
    var input = Module['vorneInput'];
    var bytes = input.take();
    if (bytes === null) return input.ended ? -2 : -1;
    var end = bytes.indexOf(0);
    if (end >= 0) bytes = bytes.subarray(0, end);
    var copied = Math.min(bytes.length, size - 1);
    HEAPU8.set(bytes.subarray(0, copied), line);
    HEAPU8[line + copied] = 0;
    return bytes.length;
  },

  // One turn of the event loop, during a search.
  web_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['vorneInput'].soon(wakeUp);
    });
  },

  // Sleeps until a line or the end of input has come.
  web_wait_for_input: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var input = Module['vorneInput'];
      if (input.pending() || input.ended) input.soon(wakeUp);
      else input.waiting = wakeUp;
    });
  },
});
