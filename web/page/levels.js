// VORNE's strength on the page: a rating, 400 to 2200 (the highest level
// calibrated) in steps of 200, or full strength. Each rating is the engine's
// UCI_Elo; its measured rating (strength/levels.json, put in by the build) is
// shown beside it when the calibration has one.
/* global LEVEL_RATINGS */
const MEASURED = typeof LEVEL_RATINGS === 'undefined' ? {} : LEVEL_RATINGS;

export const FULL_STRENGTH = 'full';
const ELOS = [400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000, 2200];
export const LEVELS = [
  ...ELOS.map(elo => ({ id: String(elo), elo, rating: MEASURED[String(elo)] || null })),
  { id: FULL_STRENGTH, elo: null, rating: null },
];
export const DEFAULT_LEVEL = '1200';

// Without a clock a move takes at most this long; the weakened levels
// usually stop sooner, at their own depth and node limits.
const MOVE_TIME_MS = { level: 1000, full: 3000 };
// An engine without UCI_Elo plays a rating as this depth: a rough stand-in,
// shown as a depth, never as a rating.
const FALLBACK_DEPTHS = { 400: 1, 600: 1, 800: 2, 1000: 2, 1200: 3, 1400: 3, 1600: 4, 1800: 5, 2000: 6, 2200: 8 };

export function levelById(id) {
  return LEVELS.find(level => level.id === String(id)) || LEVELS.find(level => level.id === DEFAULT_LEVEL);
}

// The engine has a strength setting to give the level to.
export function engineHasLevels(client) {
  return client.options.has('UCI_LimitStrength') && client.options.has('UCI_Elo');
}

// The setoption lines that make the engine play at the level (those it has
// already are left out); none when the engine has no strength setting.
export function levelOptionLines(client, level) {
  if (!engineHasLevels(client)) return [];
  const limited = level.elo !== null;
  return [
    ...client.optionLines('UCI_LimitStrength', limited),
    ...(limited ? client.optionLines('UCI_Elo', level.elo) : []),
  ];
}

// The go command without a clock.
export function goCommand(level, hasLevels) {
  if (level.elo !== null && !hasLevels) return `go depth ${FALLBACK_DEPTHS[level.elo]}`;
  return `go movetime ${level.elo === null ? MOVE_TIME_MS.full : MOVE_TIME_MS.level}`;
}

// The depth that stands in for the level with an engine that has no
// strength setting (null at full strength).
export function fallbackDepth(level) {
  return level.elo === null ? null : FALLBACK_DEPTHS[level.elo];
}

// The level's tag in the PGN: "UCI_Elo 1200" or "full strength", and the
// depth when an engine without the setting played it.
export function levelTag(level, hasLevels) {
  if (level.elo === null) return 'full strength';
  return hasLevels ? `UCI_Elo ${level.elo}` : `depth ${FALLBACK_DEPTHS[level.elo]}`;
}
