// vrnmagic: finds the multipliers of vrnchess/board/magic_numbers.h and
// prints that header. For every square and slider a candidate multiplier
// must send each occupancy of the square's blocker squares to an index (the
// top bits of the product) that no occupancy with a different answer also
// reaches; the candidates are sparse pseudo-random numbers from a fixed
// seed, so the same table comes out on every run and every machine.
//
//   build/bin/vrnmagic > vrnchess/board/magic_numbers.h
#include "vrnchess/board/bitboards.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using vrnchess::Bitboard;
using vrnchess::bitboardTables;

// splitmix64: plenty for drawing candidates, and the same everywhere.
struct Candidates {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // About one bit in eight set: sparse multipliers spread the blockers best.
    std::uint64_t sparse() { return next() & next() & next(); }
};

// A rook's (first ray 0) or a bishop's (first ray 1) attacks walked ray by ray.
Bitboard walkRays(int square, Bitboard occupied, int firstRay)
{
    Bitboard result = 0;
    for (int d = firstRay; d < 8; d += 2) {
        for (Bitboard ray = bitboardTables.rays[d][square]; ray;) {
            const int to = vrnchess::runsUpwards(static_cast<vrnchess::Ray>(d)) ? std::countr_zero(ray)
                                                                                 : 63 - std::countl_zero(ray);
            result |= vrnchess::squareBit(to);
            if (occupied & vrnchess::squareBit(to))
                break;
            ray ^= vrnchess::squareBit(to);
        }
    }
    return result;
}

// The squares of a slider's rays that can block it: all but each ray's last.
Bitboard blockerSquares(int square, int firstRay)
{
    Bitboard result = 0;
    for (int d = firstRay; d < 8; d += 2) {
        const Bitboard ray = bitboardTables.rays[d][square];
        if (ray)
            result |= ray & ~vrnchess::squareBit(vrnchess::runsUpwards(static_cast<vrnchess::Ray>(d))
                                                     ? 63 - std::countl_zero(ray)
                                                     : std::countr_zero(ray));
    }
    return result;
}

std::uint64_t findMagic(int square, int firstRay, Candidates& candidates, long& tries)
{
    const Bitboard mask = blockerSquares(square, firstRay);
    const int bits = std::popcount(mask);
    std::vector<Bitboard> occupancy, answer;
    Bitboard subset = 0;
    do {
        occupancy.push_back(subset);
        answer.push_back(walkRays(square, subset, firstRay));
        subset = (subset - mask) & mask;
    } while (subset);
    // A slot belongs to the try that wrote it last: no clearing between tries.
    std::vector<Bitboard> slot(std::size_t{1} << bits);
    std::vector<long> writtenBy(slot.size(), -1);
    for (;;) {
        const std::uint64_t magic = candidates.sparse();
        ++tries;
        // The top byte must draw on several blocker squares to stand a chance.
        if (std::popcount((mask * magic) >> 56) < 6)
            continue;
        bool fits = true;
        for (std::size_t i = 0; fits && i < occupancy.size(); ++i) {
            const std::size_t index = (occupancy[i] * magic) >> (64 - bits);
            if (writtenBy[index] != tries) {
                writtenBy[index] = tries;
                slot[index] = answer[i];
            } else if (slot[index] != answer[i]) {
                fits = false;
            }
        }
        if (fits)
            return magic;
    }
}

} // namespace

int main()
{
    Candidates candidates{20240611};
    long tries = 0;
    std::uint64_t magics[2][64];
    for (int firstRay : {0, 1})
        for (int square = 0; square < 64; ++square)
            magics[firstRay][square] = findMagic(square, firstRay, candidates, tries);

    std::printf("#pragma once\n\n#include <cstdint>\n\nnamespace vrnchess {\n\n");
    std::printf("// Written by tools/vrnmagic (%ld candidates drawn): for each square the\n", tries);
    std::printf("// multiplier that packs a slider's blocker squares into the index of\n");
    std::printf("// its answer. The table built from them checks them as it is built.\n");
    const char* names[2] = {"rookMagics", "bishopMagics"};
    for (int firstRay : {0, 1}) {
        std::printf("inline constexpr std::uint64_t %s[64] = {\n", names[firstRay]);
        for (int square = 0; square < 64; square += 4)
            std::printf("    0x%016llXULL, 0x%016llXULL, 0x%016llXULL, 0x%016llXULL,\n",
                        static_cast<unsigned long long>(magics[firstRay][square]),
                        static_cast<unsigned long long>(magics[firstRay][square + 1]),
                        static_cast<unsigned long long>(magics[firstRay][square + 2]),
                        static_cast<unsigned long long>(magics[firstRay][square + 3]));
        std::printf("};\n");
    }
    std::printf("\n} // namespace vrnchess\n");
    return 0;
}
