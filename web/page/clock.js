// The players' clocks for a game at a time control: each side's time left
// in milliseconds, the side whose clock runs and the moment (wall-clock
// milliseconds, Date.now()) it started, so that a reload finds the clocks
// where the time has brought them. Plain data: the page stores it as it is.

// The time controls the page offers: minutes + seconds of increment.
export const TIME_CONTROLS = [
  { id: 'none' },
  { id: '3+2', baseMs: 180000, incMs: 2000 },
  { id: '5+3', baseMs: 300000, incMs: 3000 },
  { id: '10+0', baseMs: 600000, incMs: 0 },
  { id: '15+10', baseMs: 900000, incMs: 10000 },
];

// A time control from storage, or null: positive whole milliseconds, at
// most a day, an increment of at most a minute.
export function readTimeControl(data) {
  if (!data || typeof data !== 'object') return null;
  const { baseMs, incMs } = data;
  if (!Number.isInteger(baseMs) || baseMs <= 0 || baseMs > 86400000) return null;
  if (!Number.isInteger(incMs) || incMs < 0 || incMs > 60000) return null;
  return { baseMs, incMs };
}

// The preset's id for a time control ("5+3"), or "" for another one.
export function timeControlId(tc) {
  if (!tc) return 'none';
  const preset = TIME_CONTROLS.find(each => each.baseMs === tc.baseMs && each.incMs === tc.incMs);
  return preset ? preset.id : '';
}

// "5+3", or "0:20+0.2" for a control that is no whole number of minutes.
export function timeControlText(tc) {
  const minutes = tc.baseMs / 60000;
  const base = Number.isInteger(minutes) ? String(minutes) : formatClock(tc.baseMs);
  return `${base}+${tc.incMs / 1000}`;
}

// The PGN TimeControl tag's value: seconds + seconds.
export function timeControlTag(tc) {
  return `${tc.baseMs / 1000}+${tc.incMs / 1000}`;
}

export function newClock(tc) {
  return { baseMs: tc.baseMs, incMs: tc.incMs, white: tc.baseMs, black: tc.baseMs, running: null, since: 0 };
}

// A clock from storage, or null when it does not hold together.
export function readClock(data) {
  const tc = readTimeControl(data);
  if (!tc) return null;
  const clock = newClock(tc);
  for (const side of ['white', 'black']) {
    if (!Number.isFinite(data[side])) return null;
    clock[side] = data[side];
  }
  if (data.running === 'white' || data.running === 'black') {
    if (!Number.isFinite(data.since)) return null;
    clock.running = data.running;
    clock.since = data.since;
  }
  return clock;
}

// SIDE's time left at NOW.
export function timeLeft(clock, side, now) {
  return clock[side] - (clock.running === side ? now - clock.since : 0);
}

// Charges the running side with the time since its clock started.
function settle(clock, now) {
  if (clock.running) clock[clock.running] -= now - clock.since;
  clock.since = now;
}

// Runs SIDE's clock from NOW (null: stops both).
export function runClock(clock, side, now) {
  if (clock.running === side) return;
  settle(clock, now);
  clock.running = side;
}

// SIDE has moved at NOW: its time is charged and its increment added; the
// clocks stop until runClock starts the other's.
export function clockMoved(clock, side, now) {
  runClock(clock, side, now);
  settle(clock, now);
  clock[side] += clock.incMs;
  clock.running = null;
}

// The UCI go command's clock words: "wtime W btime B winc I binc I".
export function clockWords(clock, now) {
  const left = side => Math.max(1, Math.round(timeLeft(clock, side, now)));
  return `wtime ${left('white')} btime ${left('black')} winc ${clock.incMs} binc ${clock.incMs}`;
}

// "4:59", "1:02:03", and tenths under ten seconds: "0:09.3".
export function formatClock(ms) {
  const left = Math.max(0, ms);
  if (left < 10000) return `0:0${Math.floor(left / 1000)}.${Math.floor((left % 1000) / 100)}`;
  const seconds = Math.floor(left / 1000);
  const hours = Math.floor(seconds / 3600), minutes = Math.floor((seconds % 3600) / 60), rest = seconds % 60;
  const pad = n => String(n).padStart(2, '0');
  return hours ? `${hours}:${pad(minutes)}:${pad(rest)}` : `${minutes}:${pad(rest)}`;
}
