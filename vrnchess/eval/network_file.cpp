/*
 * Turns a network into bytes and back, and reads and writes those bytes as files. The layout is a
 * magic, seven header fields, the weights and biases, then a checksum of all that comes before it.
 * Writing and parsing walk the arrays in the same order, so a change to one must be made in the
 * other and in the size constants. Parsing hands out a network only after every check has passed;
 * otherwise the result carries a reason and no network.
 */
#include "vrnchess/eval/network_file.h"

#include "vrnchess/eval/file_kind.h"
#include "vrnchess/eval/replace_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace vrnchess {

namespace {

constexpr std::array<unsigned char, 4> Magic = {'V', 'R', 'N', 'N'};
// The magic and seven 4-byte fields, 32 bytes.
constexpr std::size_t HeaderBytes = 4 + 7 * 4;
// 197,376 values of 2 bytes and the 4-byte output bias make 394,756 bytes; with the header and the
// 8-byte checksum the file takes 394,796.
constexpr std::size_t PayloadBytes = (NetworkInputs * NetworkHidden + NetworkHidden + 2 * NetworkHidden) * 2 + 4;
constexpr std::size_t FileBytes = HeaderBytes + PayloadBytes + 8;

// The header fields after the magic, in file order, as this program wants them.
struct HeaderField {
    const char* name;
    std::uint32_t wanted;
};
// One table drives both the writer and the parser, so the order here is the order in the file.
constexpr HeaderField HeaderFields[] = {
    {"version", NetworkFileVersion},
    {"inputs", NetworkInputs},
    {"hidden units", NetworkHidden},
    {"activation", SquaredClippedActivation},
    {"first-layer scale", NetworkActivationScale},
    {"output scale", NetworkOutputScale},
    {"score scale", NetworkScoreScale},
};

class Writer {
public:
    // Lowest byte first, whatever the machine's own byte order: a value of 0x0102 in 2 bytes goes
    // out as 02, 01.
    void put(std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    std::vector<unsigned char> out;
};

class Reader {
public:
    explicit Reader(std::span<const unsigned char> bytes) : in(bytes) {}
    // Checks no bounds: the caller must have made sure that the bytes are there. Each byte is
    // widened to 64 bits before the shift, which an 8-byte value needs for shifts up to 56.
    std::uint64_t get(int bytes)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t{in[at + i]} << (8 * i);
        at += bytes;
        return value;
    }
    // Goes through the unsigned type to get the sign back: 0xFFFF becomes -1.
    std::int16_t get16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(get(2))); }

private:
    std::span<const unsigned char> in;
    std::size_t at = 0;
};

NetworkRead refused(std::string reason)
{
    NetworkRead read;
    read.error = std::move(reason);
    return read;
}

} // namespace

// The 64-bit FNV-1a hash: each byte is mixed in by XOR before the multiplication, so the order of
// the bytes counts. It detects damage, not deliberate changes.
std::uint64_t networkChecksum(std::span<const unsigned char> bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char b : bytes) {
        hash ^= b;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::vector<unsigned char> networkBytes(const Network& network)
{
    Writer w;
    w.out.reserve(FileBytes);
    for (const unsigned char c : Magic)
        w.put(c, 1);
    for (const HeaderField& field : HeaderFields)
        w.put(field.wanted, 4);
    for (const auto& row : network.inputWeights)
        for (const std::int16_t weight : row)
            w.put(static_cast<std::uint16_t>(weight), 2);
    for (const std::int16_t bias : network.inputBias)
        w.put(static_cast<std::uint16_t>(bias), 2);
    for (const auto& side : network.outputWeights)
        for (const std::int16_t weight : side)
            w.put(static_cast<std::uint16_t>(weight), 2);
    w.put(static_cast<std::uint32_t>(network.outputBias), 4);
    // The checksum is computed before put appends anything, so it covers the whole file except
    // itself.
    w.put(networkChecksum(w.out), 8);
    return w.out;
}

NetworkRead parseNetwork(std::span<const unsigned char> bytes)
{
    // The checks run from the general to the particular, so that a file of another kind or shape
    // is named as such and not reported as a wrong length or a bad checksum.
    if (bytes.size() < Magic.size() || !std::equal(Magic.begin(), Magic.end(), bytes.begin()))
        return refused("not a vrnchess network (it does not begin with VRNN)");
    if (bytes.size() < HeaderBytes)
        return refused("truncated: " + std::to_string(bytes.size()) + " bytes, shorter than the header");
    Reader header(bytes.subspan(Magic.size()));
    for (const HeaderField& field : HeaderFields) {
        const std::uint64_t value = header.get(4);
        if (value != field.wanted)
            return refused(std::string(field.name) + " " + std::to_string(value) + ", where this program plays "
                           + std::to_string(field.wanted));
    }
    // The exact length is settled before the weights are read, since the reads below rely on it;
    // extra bytes at the end are refused as well.
    if (bytes.size() != FileBytes)
        return refused((bytes.size() < FileBytes ? "truncated: " : "too long: ") + std::to_string(bytes.size())
                       + " bytes, where the shape takes " + std::to_string(FileBytes));
    if (Reader(bytes.subspan(FileBytes - 8)).get(8) != networkChecksum(bytes.first(FileBytes - 8)))
        return refused("bad checksum: the file is damaged");

    auto network = std::make_shared<Network>();
    Reader r(bytes.subspan(HeaderBytes));
    for (auto& row : network->inputWeights)
        for (std::int16_t& weight : row)
            weight = r.get16();
    for (std::int16_t& bias : network->inputBias)
        bias = r.get16();
    for (auto& side : network->outputWeights)
        for (std::int16_t& weight : side) {
            weight = r.get16();
            // Two bytes can hold far more than the output arithmetic allows, so -127 and 127 pass
            // while -128 is refused. Returning here drops the partly filled network.
            if (weight < -NetworkOutputWeightLimit || weight > NetworkOutputWeightLimit)
                return refused("an output weight of " + std::to_string(weight) + ", beyond the limit of "
                               + std::to_string(NetworkOutputWeightLimit));
        }
    network->outputBias = static_cast<std::int32_t>(static_cast<std::uint32_t>(r.get(4)));
    NetworkRead read;
    read.network = std::move(network);
    return read;
}

NetworkRead readNetworkFile(const std::string& path)
{
    // Networks of this shape take about 400 kB; a file a hundred times larger is none.
    constexpr std::uintmax_t MaxNetworkFileBytes = 64u << 20;
    // Done before opening, because opening a pipe may block and reading a device may never end.
    if (std::string refusal = refusalToRead(path, MaxNetworkFileBytes); !refusal.empty())
        return refused(refusal);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return refused(path + " cannot be opened");
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return refused(path + " cannot be read");
    NetworkRead read = parseNetwork(bytes);
    // The parser knows only bytes, so the path is put in front of its reason here.
    if (!read.network)
        read.error = path + ": " + read.error;
    return read;
}

std::string writeNetworkFile(const std::string& path, const Network& network)
{
    const std::vector<unsigned char> bytes = networkBytes(network);
    return replaceFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

} // namespace vrnchess
