// What a reload brings back: the game (its start and moves), the player's
// side, the level, the board's orientation and a chosen language, in the
// browser's local storage under one key.
const KEY = 'vorne.page.v1';

export function load(storage = globalThis.localStorage) {
  try {
    const data = JSON.parse(storage?.getItem(KEY) ?? 'null');
    return data && typeof data === 'object' ? data : null;
  } catch {
    return null;  // storage refused (private mode) or a damaged entry: start afresh
  }
}

export function save(data, storage = globalThis.localStorage) {
  try {
    storage?.setItem(KEY, JSON.stringify(data));
  } catch {
    // Full or refused: the page plays on, it just will not remember.
  }
}
