// Reads a self-play run's standard records with chess.js in strict mode and
// checks them against the run's other outputs:
//
//   node check_records.mjs KIND STANDARD SPECIFIED CONSOLE [EXTRACTED]
//
// KIND is "test" or "evolution"; STANDARD the standard PGN file, SPECIFIED
// the coordinate-move record file of the same games, CONSOLE what the run
// printed, EXTRACTED (optional) the standard file as pgn-extract -F wrote it
// again, one final-position comment per game. Every standard game must
// replay move by move to the position that the coordinate record reaches,
// carry a PlyCount equal to its moves and a Result that agrees with the
// console's win lines (a game the move limit stopped may still end in a
// mate or stalemate on the board); a mate or stalemate must stand on the
// board; the test's closing comment must give the standard results' score
// and the record's summary the console's. Prints one line per fault and exits 1 on any, else prints a
// summary and exits 0.
import { Chess } from 'chess.js';
import { readFileSync } from 'node:fs';

const [kind, standardPath, specifiedPath, consolePath, extractedPath] = process.argv.slice(2);
if (!['test', 'evolution'].includes(kind) || !consolePath) {
    console.error('usage: node check_records.mjs test|evolution STANDARD SPECIFIED CONSOLE [EXTRACTED]');
    process.exit(2);
}

const faults = [];
const fault = (text) => faults.push(text);
const read = (path) => readFileSync(path, 'utf8');
// Board, side to move and castling rights: what both notations must agree on.
const position = (fen) => fen.split(' ').slice(0, 3).join(' ');

// Records: each starts at an [Event tag line.
const splitRecords = (text) => text.split(/^(?=\[Event )/m).filter((part) => part.startsWith('[Event '));

const standardText = read(standardPath);
const standardGames = splitRecords(standardText).map((text, index) => {
    const chess = new Chess();
    try {
        chess.loadPgn(text, { strict: true });
    } catch (error) {
        fault(`standard game ${index + 1}: chess.js refuses it: ${error.message}`);
        return null;
    }
    // The Result tag as written, and the result that ends the moves.
    const tag = /^\[Result "([^"]*)"\]$/m.exec(text)?.[1];
    const last = text.replace(/\{[^{}]*\}\s*$/, '').trim().split(/\s+/).at(-1);
    if (tag !== last)
        fault(`standard game ${index + 1}: Result tag ${tag}, the moves end with ${last}`);
    return { headers: { ...chess.header(), Result: tag }, plies: chess.history().length, fen: chess.fen(), chess };
});

// The coordinate records: tags, then "1. e2e4 e7e5 2. ..." moves.
const specifiedText = read(specifiedPath);
const specifiedGames = splitRecords(specifiedText).map((text, index) => {
    const chess = new Chess();
    const body = text.replace(/^\[.*\]$/gm, '');
    let plies = 0;
    for (const token of body.split(/\s+/)) {
        const move = /^([a-h][1-8])([a-h][1-8])([QRBN]?)$/.exec(token);
        if (!move)
            continue;
        try {
            chess.move({ from: move[1], to: move[2], promotion: move[3] ? move[3].toLowerCase() : undefined });
        } catch (error) {
            fault(`record game ${index + 1}: move ${token} is illegal`);
            break;
        }
        ++plies;
    }
    return { plies, fen: chess.fen() };
});

// The console: one header per game, then its dots and at most one result line.
const consoleText = read(consolePath);
const header = kind === 'test' ? /^game (\d+) started / : /^\S+ \S+ game (\d+) started: (Member \d+) vs\. (Member \d+)$/;
const consoleGames = [];
for (const line of consoleText.split('\n')) {
    const h = header.exec(line);
    if (h) {
        const round = consoleGames.length + 1;
        consoleGames.push(kind === 'test'
            ? { white: round % 2 === 1 ? 'Engine 1' : 'Engine 2', black: round % 2 === 1 ? 'Engine 2' : 'Engine 1', line: null }
            : { white: h[2], black: h[3], line: null });
        continue;
    }
    if (consoleGames.length > 0 && (/^(Engine \d|Member \d+) wins$/.test(line) || line === 'Draw'))
        consoleGames[consoleGames.length - 1].line = line;
}

const expectedResult = (game) => {
    if (game.line === null || game.line === 'Draw')
        return '1/2-1/2';
    const winner = game.line.slice(0, -' wins'.length);
    return winner === game.white ? '1-0' : winner === game.black ? '0-1' : '?';
};

const counts = [standardGames.length, specifiedGames.length, consoleGames.length];
if (new Set(counts).size !== 1)
    fault(`games: ${counts[0]} standard, ${counts[1]} in the record, ${counts[2]} on the console`);

const extractedFens = extractedPath ? [...read(extractedPath).matchAll(/\{ "([^"]+)" \}/g)].map((m) => m[1]) : null;
if (extractedFens && extractedFens.length !== standardGames.length)
    fault(`pgn-extract kept ${extractedFens.length} games of ${standardGames.length}`);

const tally = { '1-0': 0, '0-1': 0, '1/2-1/2': 0 };
let engine1Wins = 0;
let engine2Wins = 0;
standardGames.forEach((game, index) => {
    if (!game)
        return;
    const n = index + 1;
    const tags = game.headers;
    const record = specifiedGames[index];
    const shown = consoleGames[index];
    if (record && position(record.fen) !== position(game.fen))
        fault(`game ${n}: standard moves end at ${game.fen}, the record's at ${record.fen}`);
    if (record && record.plies !== game.plies)
        fault(`game ${n}: ${game.plies} standard moves, ${record.plies} in the record`);
    if (String(game.plies) !== tags.PlyCount)
        fault(`game ${n}: PlyCount ${tags.PlyCount} for ${game.plies} moves`);
    if (extractedFens && extractedFens[index] !== undefined && position(extractedFens[index]) !== position(game.fen))
        fault(`game ${n}: pgn-extract ends at ${extractedFens[index]}, chess.js at ${game.fen}`);
    // A game the move limit stopped has no console line; its last move may
    // still have mated or stalemated, which the standard record tells.
    const stoppedOnBoard = shown && shown.line === null && ['mate', 'stalemate'].includes(tags.Termination);
    if (shown && !stoppedOnBoard) {
        if (expectedResult(shown) !== tags.Result)
            fault(`game ${n}: Result ${tags.Result}, console "${shown.line ?? '(no line)'}"`);
        if ((shown.line === null) !== (tags.Termination === 'move limit'))
            fault(`game ${n}: Termination ${tags.Termination}, console "${shown.line ?? '(no line)'}"`);
    }
    if (tags.Termination === 'mate' && !/#$/.test(game.chess.history().at(-1) ?? ''))
        fault(`game ${n}: Termination mate, but the last move is no mate`);
    if (shown) {
        const shownWhite = kind === 'test' ? (shown.white === 'Engine 1' ? 'Population average' : 'Default weights') : shown.white;
        if (tags.White !== shownWhite)
            fault(`game ${n}: White ${tags.White}, the console names ${shown.white}`);
    }
    if (tags.Termination === 'mate' && !game.chess.isCheckmate())
        fault(`game ${n}: Termination mate, but no mate on the board`);
    if (tags.Termination === 'stalemate' && !game.chess.isStalemate())
        fault(`game ${n}: Termination stalemate, but no stalemate on the board`);
    if (tally[tags.Result] === undefined)
        fault(`game ${n}: Result ${tags.Result}`);
    else
        ++tally[tags.Result];
    if (tags.Result !== '1/2-1/2') {
        const engine1White = kind === 'test' ? tags.White === 'Population average' : null;
        if (engine1White !== null && (tags.Result === '1-0') === engine1White)
            ++engine1Wins;
        else if (engine1White !== null)
            ++engine2Wins;
    }
});

if (kind === 'test') {
    const summary = /Engine 1 wins: (\d+)\nEngine 2 wins: (\d+)\nDraws: (-?\d+)\n$/.exec(specifiedText);
    const comment = /\{[^{}]*: \+(\d+) -(\d+) =(\d+) of (\d+) games, Elo difference [^{}]*\}\n$/.exec(standardText);
    if (!summary)
        fault('the record has no summary at its end');
    if (!comment)
        fault('the standard file does not end with the match comment');
    const draws = standardGames.length - engine1Wins - engine2Wins;
    if (comment && (Number(comment[1]) !== engine1Wins || Number(comment[2]) !== engine2Wins || Number(comment[3]) !== draws))
        fault(`comment +${comment[1]} -${comment[2]} =${comment[3]}, standard results +${engine1Wins} -${engine2Wins} =${draws}`);
    const shownWins = (line) => consoleGames.filter((game) => game.line === line).length;
    if (summary && (Number(summary[1]) !== shownWins('Engine 1 wins') || Number(summary[2]) !== shownWins('Engine 2 wins')))
        fault(`summary +${summary[1]} -${summary[2]}, console +${shownWins('Engine 1 wins')} -${shownWins('Engine 2 wins')}`);
}

for (const text of faults)
    console.log(text);
if (faults.length > 0)
    process.exit(1);
console.log(`${kind}: ${standardGames.length} games read strictly, ` +
    `${tally['1-0']} white wins, ${tally['0-1']} black wins, ${tally['1/2-1/2']} draws, all agreeing`);
