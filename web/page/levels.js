// VORNE's strength on the page: each level is one limit per move, which the
// page states beside the choice.
export const LEVELS = [
  { id: 'beginner', depth: 1 },
  { id: 'easy', depth: 2 },
  { id: 'club', depth: 4 },
  { id: 'strong', movetime: 1000 },
  { id: 'master', movetime: 3000 },
];
export const DEFAULT_LEVEL = 'club';

export function levelById(id) {
  return LEVELS.find(level => level.id === id) || LEVELS.find(level => level.id === DEFAULT_LEVEL);
}

export function goCommand(level) {
  return level.depth ? `go depth ${level.depth}` : `go movetime ${level.movetime}`;
}

// "depth 4" or "1 s per move" in English, for the PGN tags.
export function limitText(level) {
  return level.depth ? `depth ${level.depth}` : `${level.movetime / 1000} s per move`;
}
