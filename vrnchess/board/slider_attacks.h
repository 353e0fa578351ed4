#pragma once

#include "vrnchess/board/bitboards.h"
#include "vrnchess/board/line_attacks.h"

#include <cstdint>

// Where the build asks for it (see the top-level CMakeLists), the
// processor's bit extraction is left unused even if it has the instruction.
#if defined(__BMI2__) && !defined(VRN_NO_BIT_EXTRACTION)
#define VRN_BIT_EXTRACTION 1
#include <immintrin.h>
#endif

namespace vrnchess {

// The slider attacks that the attack test, the generator and the evaluation
// all use. Where the processor extracts bits in one instruction, the occupied
// squares that can block a slider (its lines without their far ends) are
// packed into an index of a table holding every answer; elsewhere the
// line-at-a-time scheme of line_attacks.h answers.
#if defined(VRN_BIT_EXTRACTION)
inline constexpr bool UsesBitExtraction = true;
#else
inline constexpr bool UsesBitExtraction = false;
#endif

// Every rook and bishop answer, indexed per square by the extracted blockers:
// 2^10..2^12 rook answers and 2^5..2^9 bishop answers a square.
struct ExtractionTables {
    struct Slot {
        Bitboard blockers = 0; // the squares whose occupancy matters
        std::uint32_t offset = 0;
    };
    static constexpr int AnswerCount = 102400 + 5248;

    Slot rook[64]{};
    Slot bishop[64]{};
    Bitboard answers[AnswerCount]{};

    constexpr ExtractionTables();
};

// Built at compile time in slider_attacks.cpp, the one translation unit that
// pays for it, and only where bit extraction reads it.
extern const ExtractionTables extractionTables;

#if defined(VRN_BIT_EXTRACTION)
inline Bitboard extractedAttacks(const ExtractionTables::Slot& slot, Bitboard occupied)
{
    return extractionTables.answers[slot.offset + _pext_u64(occupied, slot.blockers)];
}

inline Bitboard rookAttacks(int square, Bitboard occupied)
{
    return extractedAttacks(extractionTables.rook[square], occupied);
}

inline Bitboard bishopAttacks(int square, Bitboard occupied)
{
    return extractedAttacks(extractionTables.bishop[square], occupied);
}
#else
inline Bitboard rookAttacks(int square, Bitboard occupied) { return rookLineAttacks(square, occupied); }
inline Bitboard bishopAttacks(int square, Bitboard occupied) { return bishopLineAttacks(square, occupied); }
#endif

} // namespace vrnchess
