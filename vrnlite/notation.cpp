/*
 * Turns moves into printed text and coordinate words into squares. Printing may need the engine,
 * because a piece move is checked against the other legal moves of the position, which regenerates
 * the engine's move lists; parsing looks at the characters alone and leaves it to the caller to
 * find a matching move.
 */
#include "vrnlite/notation.h"

namespace vrnlite {

namespace {

// Square 52 gives file 4 and rank 6, hence 'e' and '7'.
char fileLetter(Square s) { return static_cast<char>('a' + s % 8); }
char rankDigit(Square s) { return static_cast<char>('1' + s / 8); }

char pieceLetter(std::int32_t type) {
    switch (type) {
    case Knight:
        return 'N';
    case Bishop:
        return 'B';
    case Rook:
        return 'R';
    case Queen:
        return 'Q';
    default:
        return 'K';
    }
}

// Another legal move of the same piece type from the same file to the same square.
bool originFileIsAmbiguous(Engine& engine, const Move& m) {
    if (m.pieceType < Knight || m.pieceType > Queen) return false;
    GeneratedMoves moves;
    engine.orderedMoves(moves);
    for (std::int32_t i = 0; i < moves.count; ++i) {
        const Move& other = moves.moves[i];
        // The legality test comes last because it makes and unmakes the move. It also keeps a
        // pinned piece from forcing a longer text.
        if (other.to == m.to && other.from != m.from && other.pieceType == m.pieceType &&
            other.from % 8 == m.from % 8 && engine.isLegal(other))
            return true;
    }
    return false;
}

bool fileFromChar(char c, int& file) {
    if (c < 'a' || c > 'h') return false;
    file = c - 'a';
    return true;
}

bool rankFromChar(char c, int& rank) {
    if (c < '1' || c > '8') return false;
    rank = c - '1';
    return true;
}

}  // namespace

std::string printMove(Engine& engine, const Move& m) {
    // Castling is stored as a king move, so without this early return it would print as "Keg1".
    if (m.castlingKind == WhiteKingSide || m.castlingKind == BlackKingSide) return "0-0";
    if (m.castlingKind == WhiteQueenSide || m.castlingKind == BlackQueenSide) return "0-0-0";
    std::string text;
    if (m.pieceType == Pawn) {
        if (m.isCapture) {
            text += fileLetter(m.from);
            text += 'x';
        }
        text += fileLetter(m.to);
        text += rankDigit(m.to);
        if (m.isPromotion) {
            text += '=';
            text += pieceLetter(m.promotionType);
        }
        return text;
    }
    text += pieceLetter(m.pieceType);
    text += fileLetter(m.from);
    // This has to run before m is made, while its rivals can still be generated.
    if (originFileIsAmbiguous(engine, m)) text += rankDigit(m.from);
    if (m.isCapture) text += 'x';
    text += fileLetter(m.to);
    text += rankDigit(m.to);
    return text;
}

bool parseMoveWord(const std::string& word, Square& from, Square& to) {
    if (word.size() < 4) return false;
    int fromFile = 0, fromRank = 0, toFile = 0, toRank = 0;
    // Results go to local variables first, so a bad fourth character cannot leave from half set.
    if (!fileFromChar(word[0], fromFile) || !rankFromChar(word[1], fromRank) || !fileFromChar(word[2], toFile) ||
        !rankFromChar(word[3], toRank))
        return false;
    from = squareAt(fromFile, fromRank);
    to = squareAt(toFile, toRank);
    return true;
}

}  // namespace vrnlite
