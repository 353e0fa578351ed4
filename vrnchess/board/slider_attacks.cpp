#include "vrnchess/board/slider_attacks.h"

#include <bit>

namespace vrnchess {

#if defined(VRN_BIT_EXTRACTION)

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
    if (next != AnswerCount)
        throw "answer count"; // only reachable during constant evaluation
}

constexpr ExtractionTables extractionTables{};

#endif

} // namespace vrnchess
