/*
 * Resolves a written move by elimination: the text is peeled from both ends into piece, promotion,
 * destination and origin hints, which then filter the generated legal moves. Castling is matched
 * separately, by the whole word. A move comes back only if exactly one survives, so ambiguous text
 * fails just as illegal text does.
 */
#include "vrnchess/movegen/move_from_standard_text.h"

#include "vrnchess/movegen/move_generator.h"

namespace vrnchess {

namespace {

int pieceOfLetter(char letter)
{
    switch (letter) {
    case 'N': return Knight;
    case 'B': return Bishop;
    case 'R': return Rook;
    case 'Q': return Queen;
    case 'K': return King;
    default: return -1;
    }
}

constexpr bool isFile(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool isRank(char c) { return c >= '1' && c <= '8'; }

} // namespace

Move moveFromStandardText(Board& board, std::string_view word)
{
    while (!word.empty() && (word.back() == '+' || word.back() == '#' || word.back() == '!' || word.back() == '?'))
        word.remove_suffix(1);
    // The generator assumes a legal position, so one where the enemy king could be taken is turned
    // away first.
    if (word.empty() || board.opponentInCheck())
        return Move{};

    MoveList list;
    generateMoves(board, list);

    int castling = 0;
    if (word == "O-O" || word == "0-0")
        castling = KingSideRight;
    else if (word == "O-O-O" || word == "0-0-0")
        castling = QueenSideRight;
    if (castling) {
        // Matches the kind the generator stores, 1 for king side and 2 for queen side, so the
        // rights constants must keep those values.
        for (int i = 0; i < list.count; ++i)
            if (list.moves[i].castling == castling)
                return list.moves[i];
        return Move{};
    }

    int piece = Pawn;
    // Only capitals name pieces, so "bxc3" stays a pawn move from the b-file.
    if (pieceOfLetter(word.front()) >= 0) {
        piece = pieceOfLetter(word.front());
        word.remove_prefix(1);
    }
    int promotion = 0;
    if (piece == Pawn && !word.empty() && pieceOfLetter(word.back()) > Pawn && pieceOfLetter(word.back()) < King) {
        promotion = pieceOfLetter(word.back());
        word.remove_suffix(1);
        if (!word.empty() && word.back() == '=')
            word.remove_suffix(1);
    }
    // What is left: [file][rank][x]square.
    if (word.size() < 2 || !isFile(word[word.size() - 2]) || !isRank(word.back()))
        return Move{};
    const int to = makeSquare(word[word.size() - 2] - 'a', word.back() - '1');
    word.remove_suffix(2);
    if (!word.empty() && (word.back() == 'x' || word.back() == ':'))
        word.remove_suffix(1);
    int fromFile = -1;
    int fromRank = -1;
    // For "R1a3" only "1" is left, giving fromRank 0; a second file or rank is refused.
    for (const char c : word) {
        if (isFile(c) && fromFile < 0)
            fromFile = c - 'a';
        else if (isRank(c) && fromRank < 0)
            fromRank = c - '1';
        else
            return Move{};
    }

    Move found{};
    int matches = 0;
    for (int i = 0; i < list.count; ++i) {
        const Move& m = list.moves[i];
        if (m.to != to || m.pieceType != piece || m.castling)
            continue;
        if ((fromFile >= 0 && fileOf(m.from) != fromFile) || (fromRank >= 0 && rankOf(m.from) != fromRank))
            continue;
        // A promotion must name its piece: plain "e8" matches none of the four, and "e4=Q" matches
        // nothing either.
        if (m.isPromotion ? m.promotionType != promotion : promotion != 0)
            continue;
        found = m;
        ++matches;
    }
    return matches == 1 ? found : Move{};
}

} // namespace vrnchess
