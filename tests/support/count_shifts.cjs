// Preloaded into a Node program (node -r): counts the work that
// Array.prototype.shift does, the elements it moves, and writes the sum to
// the file named by SHIFT_WORK_FILE at exit. A queue drained by shift costs
// the square of its length; one read from an index costs nothing here.
'use strict';
const fs = require('fs');
const shift = Array.prototype.shift;
let moved = 0;
Array.prototype.shift = function () {
  moved += Math.max(0, this.length - 1);
  return shift.call(this);
};
process.on('exit', () => fs.writeFileSync(process.env.SHIFT_WORK_FILE, `${moved}\n`));
