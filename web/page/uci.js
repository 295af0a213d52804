// A UCI client over any line transport: { send(line), onLine(callback) }.
// The page gives it the engine's Web Worker, the Node test a vorne-uci
// process. Searches run one at a time: a new one first stops the one that
// runs and waits for its bestmove, so that no bestmove is taken for the
// wrong position.

// One "info" line as an object, or null for lines that carry no search
// figures (info string, ...). Unknown words are skipped.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info' || words[1] === 'string') return null;
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === 'pv') { info.pv = words.slice(i + 1); break; }
    if (word === 'score') {
      const kind = words[i + 1], value = Number(words[i + 2]);
      if ((kind === 'cp' || kind === 'mate') && Number.isFinite(value)) info.score = { [kind]: value };
      i += 2;
      while (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') i++;
    } else if (['depth', 'seldepth', 'nodes', 'nps', 'time', 'multipv', 'hashfull'].includes(word)) {
      const value = Number(words[i + 1]);
      if (Number.isFinite(value)) info[word] = value;
      i++;
    }
  }
  return info;
}

export class UciClient {
  constructor(transport) {
    this.transport = transport;
    this.current = null;      // the search that runs: { resolve, onInfo, info }
    this.generation = 0;      // bumped by stop(): queued searches from before it are dropped
    this.waiters = [];        // [{ test, resolve }] for uciok and readyok
    this.onMessage = null;    // info string lines, for the page to show
    this.name = '';
    this.options = new Map();  // the engine's options, by name: { type, default, min, max }
    transport.onLine(line => this.receive(line));
    this.idle = this.handshake();
  }

  send(line) { this.transport.send(line); }

  receive(line) {
    for (const waiter of [...this.waiters]) {
      if (waiter.test(line)) {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        waiter.resolve(line);
      }
    }
    if (line.startsWith('id name ')) this.name = line.slice(8).trim();
    const option = line.match(/^option name (.+?) type (\w+)(?: default (\S*))?(?: min (-?\d+))?(?: max (-?\d+))?/);
    if (option) this.options.set(option[1], { type: option[2], default: option[3], min: Number(option[4]), max: Number(option[5]) });
    if (line.startsWith('info string ')) { this.onMessage?.(line.slice(12)); return; }
    const search = this.current;
    if (!search) return;
    if (line.startsWith('bestmove')) {
      this.current = null;
      const move = line.split(/\s+/)[1];
      search.resolve({ bestmove: move && move !== '0000' && move !== '(none)' ? move : null, info: search.info, stopped: search.stopping });
      return;
    }
    const info = parseInfo(line);
    if (info) {
      // The last line of a search may carry only totals: keep its line and
      // score. With MultiPV each line has its number; without, it is line 1.
      const index = Math.max(1, info.multipv || 1) - 1;
      search.lines[index] = { ...search.lines[index], ...info };
      search.info = { ...search.info, ...info, lines: search.lines.filter(Boolean) };
      search.onInfo?.(search.info);
    }
  }

  expect(test) {
    return new Promise(resolve => this.waiters.push({ test, resolve }));
  }

  async handshake() {
    const uciok = this.expect(line => line === 'uciok');
    this.send('uci');
    await uciok;
    await this.isReady();
  }

  // Resolves once the engine has answered isready.
  async isReady() {
    const ready = this.expect(line => line === 'readyok');
    this.send('isready');
    await ready;
  }

  // Searches POSITION (a "position ..." command) with GO ("go depth 5",
  // ...), SETUP's lines (setoption, say; or a function that gives them
  // when the search starts) sent first, between searches:
  // "go infinite", ...). onInfo gets the figures so far, with info.lines,
  // one for each line the engine reports (MultiPV), best first. Resolves
  // to { bestmove, info, stopped }, or to
  // { cancelled: true } when a later search or stop() came first.
  search(position, go, onInfo, setup = []) {
    this.stop();
    const generation = this.generation;
    const result = this.idle.then(() => {
      if (generation !== this.generation) return { cancelled: true };
      return new Promise(resolve => {
        this.current = { resolve, onInfo, info: {}, lines: [], stopping: false };
        for (const line of typeof setup === 'function' ? setup() : setup) this.send(line);
        this.send(position);
        this.send(go);
      });
    });
    this.idle = result.then(() => {}, () => {});
    return result;
  }

  // The setoption line that sets NAME to VALUE (a spin's clamped to its
  // range, a check's true or false), or none when the engine has no such
  // option or has it so already.
  optionLines(name, value) {
    const option = this.options.get(name);
    if (!option) return [];
    let wanted;
    if (option.type === 'spin') wanted = Math.max(option.min, Math.min(option.max, value));
    else if (option.type === 'check') wanted = value ? 'true' : 'false';
    else return [];
    if (Number.isNaN(wanted) || (option.current ?? option.default) === String(wanted)) return [];
    option.current = String(wanted);
    return [`setoption name ${name} value ${wanted}`];
  }

  // Stops the search that runs (its promise resolves with its bestmove) and
  // drops those still queued. Resolves once the engine is idle.
  stop() {
    this.generation++;
    if (this.current && !this.current.stopping) {
      this.current.stopping = true;
      this.send('stop');
    }
    return this.idle;
  }
}
