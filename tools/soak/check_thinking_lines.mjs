// Replays the referee's game transcripts (referee.mjs --log DIR) from the
// side of one engine and checks, with chess.js, every thinking line it
// printed: each move of the line must be legal in the position it is played
// in, starting from the position the engine was thinking in. Also counts the
// engine's moves that chess.js refuses.
//
//   node tools/soak/check_thinking_lines.mjs [--engine e1] [--chess PATH] DIR|FILE...
//
// PATH is chess.js's ESM entry (default: the copy bundled with the shared
// match tools, ../shared/tools/node_modules/chess.js/dist/esm/chess.js from
// the project root). Exit status 1 when anything is illegal, 2 on bad usage.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const args = process.argv.slice(2);
let engine = 'e1';
let chessPath = path.resolve('../shared/tools/node_modules/chess.js/dist/esm/chess.js');
const inputs = [];
for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--engine') engine = args[++i];
    else if (args[i] === '--chess') chessPath = path.resolve(args[++i]);
    else inputs.push(args[i]);
}
if (inputs.length === 0 || !engine) {
    console.error('usage: check_thinking_lines.mjs [--engine e1] [--chess PATH] DIR|FILE...');
    process.exit(2);
}
const { Chess } = await import(pathToFileURL(chessPath).href);

const files = inputs.flatMap((input) =>
    fs.statSync(input).isDirectory()
        ? fs.readdirSync(input).filter((f) => f.endsWith('.log')).sort().map((f) => path.join(input, f))
        : [input]);

const moveText = /^[a-h][1-8][a-h][1-8][nbrqNBRQ]?$/;
// "<ms> e1 < 5 24 3 56814 b5a4 g8f6": depth, score, centiseconds, nodes, line.
const thinking = /^(\d+) (-?\d+) (\d+) (\d+)((?: \S+)*)$/;

function play(chess, text) {
    try {
        return chess.move({ from: text.slice(0, 2), to: text.slice(2, 4),
                            promotion: text.length > 4 ? text[4].toLowerCase() : undefined });
    } catch {
        return null;
    }
}

const totals = { files: 0, lines: 0, illegalLines: 0, emptyLines: 0, moves: 0, illegalMoves: 0, lost: 0 };
const examples = [];
for (const file of files) {
    ++totals.files;
    let chess = new Chess();
    let inSync = true;
    for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
        const m = raw.match(/^\s*\d+ (\S+) ([<>]) (.*)$/);
        if (!m || m[1] !== engine) continue;
        const [, , direction, text] = m;
        if (direction === '>') {
            const word = text.trim();
            if (word === 'new') {
                chess = new Chess();
                inSync = true;
            } else if (word.startsWith('setboard ')) {
                try { chess = new Chess(word.slice(9)); inSync = true; } catch { inSync = false; }
            } else if (moveText.test(word) && inSync && !play(chess, word)) {
                // A move the engine was sent that the board refuses: the
                // transcript is not one this script understands.
                inSync = false;
                ++totals.lost;
            }
            continue;
        }
        const line = text.replace(/^(vrn> )+/, '');
        const engineMove = line.match(/^move (\S+)$/);
        if (engineMove) {
            ++totals.moves;
            if (inSync && !play(chess, engineMove[1])) {
                ++totals.illegalMoves;
                examples.push(`${file}: illegal move ${engineMove[1]} at ${chess.fen()}`);
                inSync = false;
            }
            continue;
        }
        const t = line.match(thinking);
        if (!t || !inSync) continue;
        ++totals.lines;
        const moves = t[5].trim().split(/\s+/).filter(Boolean);
        if (moves.length === 0) {
            ++totals.emptyLines;
            continue;
        }
        const probe = new Chess(chess.fen());
        const bad = moves.findIndex((word) => !play(probe, word));
        if (bad >= 0) {
            ++totals.illegalLines;
            if (examples.length < 20)
                examples.push(`${file}: "${line}": ${moves[bad]} (move ${bad + 1}) illegal at ${probe.fen()}`);
        }
    }
}
for (const e of examples) console.log(e);
console.log(JSON.stringify(totals));
process.exit(totals.illegalLines || totals.illegalMoves || totals.lost ? 1 : 0);
