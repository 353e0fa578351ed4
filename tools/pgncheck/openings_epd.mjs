// Prints the positions after a file of coordinate opening lines (one a
// line, '#' lines skipped), as EPD for match runners such as cutechess-cli
// and fastchess: node tools/pgncheck/openings_epd.mjs tools/openings/balanced-8ply.txt
import { Chess } from 'chess.js';
import { readFileSync } from 'node:fs';

const lines = readFileSync(process.argv[2], 'utf8').split('\n');
let bad = 0;
for (const [number, line] of lines.entries()) {
    const words = line.trim().split(/\s+/).filter(Boolean);
    if (words.length === 0 || words[0].startsWith('#'))
        continue;
    const game = new Chess();
    try {
        for (const word of words)
            game.move({ from: word.slice(0, 2), to: word.slice(2, 4), promotion: word[4]?.toLowerCase() });
    } catch (error) {
        console.error(`line ${number + 1}: ${error.message}`);
        ++bad;
        continue;
    }
    // EPD: the FEN without its two move counters.
    console.log(game.fen().split(' ').slice(0, 4).join(' '));
}
process.exit(bad === 0 ? 0 : 1);
