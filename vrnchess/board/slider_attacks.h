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
// all use, as one table lookup of every answer per square. What a slider
// reaches depends only on its blocker squares (its lines without their far
// ends); their occupancy is packed into the index of the answer. Where the
// processor extracts bits in one instruction, the packing is that
// instruction; elsewhere a multiplication by a number found for the square
// (magic_numbers.h) gathers the occupancy into the product's top bits, in an
// order of its own. The line-at-a-time scheme of line_attacks.h needs no
// large table and answers where nothing else is chosen.
enum class SliderScheme { BitExtraction, Multiplication, Lines };

#if defined(VRN_BIT_EXTRACTION)
inline constexpr SliderScheme sliderScheme = SliderScheme::BitExtraction;
#elif defined(VRN_LINE_ATTACKS)
inline constexpr SliderScheme sliderScheme = SliderScheme::Lines;
#else
inline constexpr SliderScheme sliderScheme = SliderScheme::Multiplication;
#endif

// Every rook and bishop answer, indexed per square by the packed blockers:
// 2^10..2^12 rook answers and 2^5..2^9 bishop answers a square.
constexpr int SliderAnswerCount = 102400 + 5248;

struct ExtractionTables {
    struct Slot {
        Bitboard blockers = 0; // the squares whose occupancy matters
        std::uint32_t offset = 0;
    };

    Slot rook[64]{};
    Slot bishop[64]{};
    Bitboard answers[SliderAnswerCount]{};

    constexpr ExtractionTables();
};

// The same answers in the order of the multiplied indices. Building the
// table proves the numbers: two occupancies with different answers that
// share an index stop the compilation.
struct MagicTables {
    struct Slot {
        Bitboard blockers = 0;
        std::uint64_t multiplier = 0;
        std::uint32_t offset = 0;
        std::uint32_t shift = 0; // 64 less the number of blocker squares
    };

    Slot rook[64]{};
    Slot bishop[64]{};
    Bitboard answers[SliderAnswerCount]{};

    constexpr MagicTables();
};

// Built at compile time in slider_attacks.cpp, the one translation unit that
// pays for them: the extraction table only where bit extraction reads it,
// the multiplication table everywhere, so that every build tests it.
extern const ExtractionTables extractionTables;
extern const MagicTables magicTables;

inline Bitboard multipliedAttacks(const MagicTables::Slot& slot, Bitboard occupied)
{
    return magicTables.answers[slot.offset + (((occupied & slot.blockers) * slot.multiplier) >> slot.shift)];
}

inline Bitboard rookMagicAttacks(int square, Bitboard occupied)
{
    return multipliedAttacks(magicTables.rook[square], occupied);
}

inline Bitboard bishopMagicAttacks(int square, Bitboard occupied)
{
    return multipliedAttacks(magicTables.bishop[square], occupied);
}

#if defined(VRN_BIT_EXTRACTION)
inline Bitboard extractedAttacks(const ExtractionTables::Slot& slot, Bitboard occupied)
{
    return extractionTables.answers[slot.offset + _pext_u64(occupied, slot.blockers)];
}
#endif

inline Bitboard rookAttacks(int square, Bitboard occupied)
{
#if defined(VRN_BIT_EXTRACTION)
    return extractedAttacks(extractionTables.rook[square], occupied);
#else
    if constexpr (sliderScheme == SliderScheme::Lines)
        return rookLineAttacks(square, occupied);
    else
        return rookMagicAttacks(square, occupied);
#endif
}

inline Bitboard bishopAttacks(int square, Bitboard occupied)
{
#if defined(VRN_BIT_EXTRACTION)
    return extractedAttacks(extractionTables.bishop[square], occupied);
#else
    if constexpr (sliderScheme == SliderScheme::Lines)
        return bishopLineAttacks(square, occupied);
    else
        return bishopMagicAttacks(square, occupied);
#endif
}

} // namespace vrnchess
