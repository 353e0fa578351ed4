#include "vrnchess/board/slider_attacks.h"

#include "vrnchess/board/magic_numbers.h"

#include <bit>

namespace vrnchess {

namespace {

// A rook's (first ray 0) or a bishop's (first ray 1) attacks walked ray by ray.
constexpr Bitboard walkRays(int square, Bitboard occupied, int firstRay)
{
    Bitboard result = 0;
    for (int d = firstRay; d < 8; d += 2) {
        const Bitboard ray = bitboardTables.rays[d][square];
        const Bitboard blockers = ray & occupied;
        if (!blockers) {
            result |= ray;
            continue;
        }
        const int stop =
            runsUpwards(static_cast<Ray>(d)) ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
        result |= ray & ~bitboardTables.rays[d][stop];
    }
    return result;
}

// The squares of a slider's rays that can block it: all but each ray's last.
constexpr Bitboard blockerSquares(int square, int firstRay)
{
    Bitboard result = 0;
    for (int d = firstRay; d < 8; d += 2) {
        const Bitboard ray = bitboardTables.rays[d][square];
        if (ray)
            result |= ray
                      & ~squareBit(runsUpwards(static_cast<Ray>(d)) ? 63 - std::countl_zero(ray)
                                                                     : std::countr_zero(ray));
    }
    return result;
}

} // namespace

#if defined(VRN_BIT_EXTRACTION)

constexpr ExtractionTables::ExtractionTables()
{
    std::uint32_t next = 0;
    for (int firstRay : {0, 1})
        for (int square = 0; square < 64; ++square) {
            Slot& slot = firstRay == 0 ? rook[square] : bishop[square];
            slot.blockers = blockerSquares(square, firstRay);
            slot.offset = next;
            // Each subset of the blockers in turn, in the order of its extracted index.
            Bitboard subset = 0;
            do {
                answers[next++] = walkRays(square, subset, firstRay);
                subset = (subset - slot.blockers) & slot.blockers;
            } while (subset);
        }
    if (next != SliderAnswerCount)
        throw "answer count"; // only reachable during constant evaluation
}

constexpr ExtractionTables extractionTables{};

#endif

constexpr MagicTables::MagicTables()
{
    std::uint32_t next = 0;
    for (int firstRay : {0, 1})
        for (int square = 0; square < 64; ++square) {
            Slot& slot = firstRay == 0 ? rook[square] : bishop[square];
            slot.blockers = blockerSquares(square, firstRay);
            slot.multiplier = firstRay == 0 ? rookMagics[square] : bishopMagics[square];
            slot.offset = next;
            slot.shift = static_cast<std::uint32_t>(64 - std::popcount(slot.blockers));
            // An answer is never empty (a slider always reaches a neighbour),
            // so an empty entry is one not yet written.
            Bitboard subset = 0;
            do {
                Bitboard& entry = answers[next + ((subset * slot.multiplier) >> slot.shift)];
                const Bitboard answer = walkRays(square, subset, firstRay);
                if (entry && entry != answer)
                    throw "two answers share an index"; // only reachable during constant evaluation
                entry = answer;
                subset = (subset - slot.blockers) & slot.blockers;
            } while (subset);
            next += std::uint32_t{1} << (64 - slot.shift);
        }
    if (next != SliderAnswerCount)
        throw "answer count";
}

constexpr MagicTables magicTables{};

} // namespace vrnchess
