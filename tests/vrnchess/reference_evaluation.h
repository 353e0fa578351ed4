#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/movegen/precalculated_move_generation.h"

#include <array>
#include <cstdint>

namespace vrnchess::reference {

// The first evaluation of the engine, kept as the oracle the bitboard one
// must match score for score: it walks the mailbox square by square and
// records the attackers of every piece's square as a product of codes, the
// way the terms are defined. Material, piece-square tables, pawn structure,
// king shelter and piece terms that rest on that record.
class ReferenceEvaluation {
public:
    explicit ReferenceEvaluation(const EvaluationParameters& weights);
    virtual ~ReferenceEvaluation() = default;

    // Score in centipawns for the side to move. Knows nothing of mate,
    // stalemate or repetition. Allocates nothing; reads the board and its move
    // tables and writes only the work arrays below.
    // Precondition: one king of each colour, kingSquare right.
    int evaluate(const Board& board);

    // Work arrays, refilled by every call; nothing reads them between calls.
    // Per colour and file index f + 1 (indices 0 and 9 are guards standing for
    // missing files): the rank of the rearmost pawn, White the lowest (7 when
    // none), Black the highest (0 when none).
    std::int32_t pawnRank[2][10];
    std::int32_t pieceMaterial[2]; // knights, bishops, rooks, queens and the king
    std::int32_t pawnMaterial[2];

    std::int32_t isolatedByFile[8];

    // Per attacking colour and square, the product of the attacker codes
    // (pawn 3, knight 5, bishop 7, rook 9, queen 11, king 13) of that colour's
    // pieces attacking the square; 1 = no attacker. Filled for the squares of
    // the pieces that use it (all but pawns) as the piece pass reaches them.
    // 64 bits: a square can have up to 16 attackers, and with promoted queens
    // the product outgrows 32 bits.
    std::int64_t attackProduct[2][64];

    EvaluationParameters parameters;
    std::int32_t pieceValues[6]; // by piece type; the search reads it too

private:
    void recordAttackers(const PrecalculatedMoveGeneration& tables, int square);
    bool clearBetween(const PrecalculatedMoveGeneration& tables, int from, int to, int direction) const;
    bool isPinned(const Board& board, int square, int color) const;
    int threatAndPin(const Board& board, int square, int color, int type, bool weak) const;
    int mobility(const PrecalculatedMoveGeneration& tables, int square, int firstDirection,
                 const std::array<std::int8_t, 16>& steps, int bonus) const;
    int pawnTerms(int square, int color) const;
    int knightTerms(const Board& board, int square, int color, bool weak, bool opening) const;
    int bishopTerms(const Board& board, int square, int color, bool weak) const;
    int rookTerms(const Board& board, int square, int color, bool weak) const;
    int kingTerms(int square, int color, bool weak) const;
    int shelter(int color, int file) const;

    // The board's squares as piece codes (type + 8 * colour, 7 empty) for
    // the ray walks, with a stopper at ListEnd; filled by the material pass.
    std::int8_t occupant[ListEnd + 1];
};

} // namespace vrnchess::reference
