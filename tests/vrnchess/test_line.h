#pragma once

#include "vrnchess/search/play_context.h"

namespace vrnchess {

// The line of play that the tests' engines, boards and draws share on the
// test thread, as the console's share one in the program: a test that seeds
// its generator, clears its history or draws from it reaches what its
// engines use. A test that plays on threads of its own gives each its own.
inline PlayContext& testLine()
{
    static PlayContext line;
    return line;
}

} // namespace vrnchess
