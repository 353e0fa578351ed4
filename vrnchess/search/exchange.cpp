#include "vrnchess/search/exchange.h"

#include "vrnchess/board/bitboards.h"
#include "vrnchess/board/slider_attacks.h"
#include "vrnchess/board/types.h"

#include <algorithm>

namespace vrnchess {

namespace {

// Every piece of either colour that attacks `square` through `occupied`.
Bitboard attackersOf(const Board& board, int square, Bitboard occupied)
{
    const BitboardTables& t = bitboardTables;
    const Bitboard straight = board.typeBitboards[Rook] | board.typeBitboards[Queen];
    const Bitboard diagonal = board.typeBitboards[Bishop] | board.typeBitboards[Queen];
    return (t.pawnAttacks[Black][square] & board.pieces(White, Pawn))
           | (t.pawnAttacks[White][square] & board.pieces(Black, Pawn))
           | (t.knightAttacks[square] & board.typeBitboards[Knight]) | (t.kingAttacks[square] & board.typeBitboards[King])
           | (rookAttacks(square, occupied) & straight) | (bishopAttacks(square, occupied) & diagonal);
}

} // namespace

int staticExchange(const Board& board, const Move& move, const std::int32_t (&values)[6])
{
    // The king's own value may be anything (the evaluation gives it 0); it
    // must outweigh every exchange so that it is never given for material.
    constexpr int KingWorth = 100000;
    auto worth = [&](int type) { return type == King ? KingWorth : values[type]; };

    const int to = move.to;
    Bitboard occupied = board.occupied & ~squareBit(move.from);
    int gain[40];
    // En passant: the victim stands beside the target square, not on it.
    const bool enPassant = move.pieceType == Pawn && move.isCapture && move.targetColor == NoColor;
    if (enPassant)
        occupied &= ~squareBit(move.color == White ? to - 8 : to + 8);
    gain[0] = move.isCapture ? worth(enPassant ? int{Pawn} : int{move.capturedType}) : 0;
    int onSquare = move.pieceType;
    if (move.isPromotion) {
        gain[0] += values[move.promotionType] - values[Pawn];
        onSquare = move.promotionType;
    }

    Bitboard attackers = attackersOf(board, to, occupied) & occupied;
    int side = move.color ^ 1;
    int d = 0;
    while (d + 1 < 40) {
        const Bitboard own = attackers & board.colorBitboards[side];
        if (!own)
            break;
        int type = Pawn;
        while (!(own & board.typeBitboards[type]))
            ++type;
        const int from = lowestSquare(own & board.typeBitboards[type]);
        // The king may take only where nothing of the other side attacks any more.
        if (type == King && (attackers & ~squareBit(from) & board.colorBitboards[side ^ 1]))
            break;
        ++d;
        gain[d] = worth(onSquare) - gain[d - 1];
        onSquare = type;
        occupied &= ~squareBit(from);
        // A capture can uncover a slider behind the piece that took.
        attackers = attackersOf(board, to, occupied) & occupied;
        side ^= 1;
    }
    // Each side may stop instead of recapturing: fold back from the end.
    while (d > 0) {
        gain[d - 1] = -std::max(-gain[d - 1], gain[d]);
        --d;
    }
    return gain[0];
}

} // namespace vrnchess
