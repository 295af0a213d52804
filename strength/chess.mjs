// chess.js, the rules of the runner, from the folder that strength/match.sh
// installed it into (npm ci, pinned by package-lock.json beside this file):
// STRENGTH_MODULES names that folder; without it, the one beside this file.
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = process.env.STRENGTH_MODULES || here;
const require = createRequire(path.join(path.resolve(folder), 'package.json'));

export const { Chess } = require('chess.js');
