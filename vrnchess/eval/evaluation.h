#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/eval/evaluation_rules.h"

#include <cstdint>
#include <vector>

namespace vrnchess {

// Static evaluation: material, piece-square tables, pawn structure, king
// shelter and piece terms that rest on the attackers of each piece's square.
// Every Search owns one, built from its Engine's weights; two Engines built
// from different weights share all code and differ only in `parameters`,
// and the terms beyond the weighted ones are chosen by `rules`.
//
// alignas: starts and ends on cache lines of its own. Each thread of a
// parallel think writes its own Evaluation all the time; two of them sharing a
// line with their neighbours on the heap ran a third slower.
class alignas(64) Evaluation {
public:
    explicit Evaluation(const EvaluationParameters& weights);

    // Score in centipawns for the side to move. Knows nothing of mate,
    // stalemate or repetition. Allocates nothing; reads the board's square
    // sets and piece placement and writes only the work arrays below and
    // the pawn-structure entries.
    // Precondition: one king of each colour, kingSquare right, the square
    // sets in step with the mailbox, no pawn on the first or last rank (as
    // loadFen and makeMove guarantee).
    int evaluate(const Board& board);

    // Work arrays, refilled by every call; nothing reads them between calls.
    std::int32_t pieceMaterial[2]; // knights, bishops, rooks, queens and the king
    std::int32_t pawnMaterial[2];

    std::int32_t isolatedByFile[8];

    EvaluationParameters parameters;
    EvaluationRules rules;
    std::int32_t pieceValues[6]; // by piece type; the search reads it too

private:
    // The king shelter weights by the rank of a file's rearmost own and enemy
    // pawn, counted from the king's side of the board; filled by the constructor.
    std::int32_t ownShelter[8];
    std::int32_t enemyShelter[8];

    // What one colour's pieces attack, by kind of attacker; sliders are
    // stopped by the first piece of either colour.
    struct AttackMaps {
        Bitboard pawns, knights, bishops, rooks, queens, king;
        Bitboard all;
    };

    // What the pass over one colour's pieces leaves for the terms that need
    // the phase or the other colour's attacks.
    struct Side {
        AttackMaps attacks;
        int pawns, knights, bishops, rooks, queens;
        int outposts; // knights that no enemy pawn can ever attack
        int terms;    // the piece terms that need neither
        // The extended terms only: the pieces attacking the enemy king's
        // zone, the weighted count of their attacks there, and the pieces'
        // mobility.
        int kingAttackers, kingAttackUnits, mobility;
    };

    // What the pawns alone decide, per colour, kept for the pawn structures
    // met lately: the search meets the same few again and again. An entry
    // is computed in full from the structure it stands for and found by
    // comparing that structure, so what it answers is exact.
    struct PawnEntry {
        Bitboard pawns[2]; // the structure; an unused entry has a white pawn on a1, which no position has
        Bitboard passed[2];
        std::int32_t rows[2];      // the pawn table's sum times 64 plus the count, as PawnRows gives it
        std::int32_t structure[2]; // doubled, backward, isolated and passed pawns; not the free path
        std::int32_t queenSideShelter[2]; // for a castled king on files a to c
        std::int32_t kingSideShelter[2];  // and f to h
    };
    static constexpr int PawnEntryBits = 12;
    std::vector<PawnEntry> pawnEntries;

    const PawnEntry& pawnEntry(const Board& board);
    template <int Color>
    void fillPawnEntry(PawnEntry& entry) const;

    // The whole evaluation with or without the extended terms; the classic
    // one is compiled without a trace of them.
    template <bool Extended>
    int evaluateBy(const Board& board);

    // The per-colour parts, for White or Black.
    template <int Color, bool Extended>
    void scorePieces(const Board& board, bool opening, const PawnEntry& pawns, Side& side) const;
    template <int Color, bool Extended>
    int sideScore(const Board& board, const PawnEntry& pawns, const Side (&sides)[2]) const;
    template <int Color>
    int extendedTerms(const Board& board, const PawnEntry& pawns, const Side (&sides)[2]) const;
    template <int Color>
    int hangingAndPinned(const Board& board, const AttackMaps& own, const AttackMaps& enemy, bool weak) const;
    template <int Color>
    int pawnTerms(const Board& board, const PawnEntry& pawns) const;
    template <int Color>
    int kingTerms(const Board& board, const PawnEntry& pawns, bool weak, const AttackMaps& enemy) const;
    template <int Color>
    int shelter(Bitboard own, Bitboard enemy, int file) const;
};

} // namespace vrnchess
