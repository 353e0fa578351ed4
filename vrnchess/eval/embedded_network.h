#pragma once

#include "vrnchess/eval/network.h"

#include <memory>
#include <span>
#include <string>

namespace vrnchess {

// The network file built into the program (VRN_EVALFILE at configure time,
// the Makefile's EVALFILE), as it is on disk.
std::span<const unsigned char> embeddedNetworkBytes();

// That file's network, read on first use and then shared. The build refuses
// no file, so a program built with one this program cannot play reports it
// here: null, with the reason in `error` when given.
std::shared_ptr<const Network> embeddedNetwork(std::string* error = nullptr);

} // namespace vrnchess
