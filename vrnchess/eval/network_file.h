#pragma once

#include "vrnchess/eval/network.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vrnchess {

// A network file, little-endian throughout:
//
//   "VRNN"                         4 bytes
//   version                        u32, NetworkFileVersion
//   inputs, hidden                 u32 each: the shape
//   activation                     u32, 1: squared clipped
//   QA, QB, score scale            u32 each (see network.h)
//   first-layer weights            i16 [inputs][hidden]
//   first-layer biases             i16 [hidden]
//   output weights                 i16 [2][hidden], side to move first
//   output bias                    i32
//   checksum                       u64, FNV-1a of every byte before it
//
// A file that does not fit this program's network (another shape, version,
// activation or scale, too short or too long, a bad checksum, an output
// weight beyond NetworkOutputWeightLimit) is refused whole.
constexpr std::uint32_t NetworkFileVersion = 1;
constexpr std::uint32_t SquaredClippedActivation = 1;

struct NetworkRead {
    // Null when refused.
    std::shared_ptr<const Network> network;
    // Why it was refused; empty when read.
    std::string error;
};

NetworkRead parseNetwork(std::span<const unsigned char> bytes);

// The file at `path`; an error names the file.
NetworkRead readNetworkFile(const std::string& path);

std::vector<unsigned char> networkBytes(const Network& network);

// Writes next to `path` and renames over it. Returns an empty string, or
// why the file could not be written.
std::string writeNetworkFile(const std::string& path, const Network& network);

// The 64-bit FNV-1a hash the file's checksum is.
std::uint64_t networkChecksum(std::span<const unsigned char> bytes);

} // namespace vrnchess
