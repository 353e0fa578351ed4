/*
 * Gives access to the network bytes linked into the program and to the one network parsed from
 * them.
 */
#include "vrnchess/eval/embedded_network.h"

#include "vrnchess/eval/network_file.h"

#include <cstddef>
#include <string>

namespace vrnchess {

// Generated at build time by cmake/embed_file.cmake.
extern const unsigned char embeddedNetworkData[];
extern const std::size_t embeddedNetworkData_size;

std::span<const unsigned char> embeddedNetworkBytes()
{
    return {embeddedNetworkData, embeddedNetworkData_size};
}

std::shared_ptr<const Network> embeddedNetwork(std::string* error)
{
    // Parsed once, even if threads race to the first call; a failure is kept too and reported
    // again on later calls.
    static const NetworkRead read = parseNetwork(embeddedNetworkBytes());
    if (error && !read.network)
        *error = "the built-in network: " + read.error;
    return read.network;
}

} // namespace vrnchess
