/*
 * Saves and restores a training run as one text line followed by three blocks of raw floats.
 * readCheckpoint checks the text line first, then the float count, then the file's length, and
 * replaces the caller's state only after the last check has passed.
 */
#include "tools/vrntrain/checkpoint.h"

#include "vrnchess/eval/replace_file.h"

#include <fstream>
#include <sstream>

namespace vrntrain {

namespace {

constexpr const char* Header = "vrntrain checkpoint 1";

void append(std::string& out, const std::vector<float>& values)
{
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
}

} // namespace

std::string writeCheckpoint(const std::string& path, const TrainingState& state)
{
    std::string out = std::string(Header) + " " + std::to_string(state.epochsDone) + " " + std::to_string(state.steps)
                      + " " + std::to_string(FloatNetwork::Size) + "\n";
    // readCheckpoint loads the blocks in this same order, and nothing in the file labels them, so
    // both sides have to change together.
    append(out, state.network.parameters);
    append(out, state.firstMoment);
    append(out, state.secondMoment);
    return vrnchess::replaceFile(path, out);
}

bool readCheckpoint(const std::string& path, TrainingState& state, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + " cannot be opened";
        return false;
    }
    std::string line;
    std::getline(file, line);
    std::istringstream words(line);
    std::string a, b;
    int version = 0, epochs = -1;
    long long steps = -1;
    std::size_t size = 0;
    // Once an extraction fails, the later variables keep their starting values: a line that ends
    // after the epoch count leaves steps at -1 and is refused.
    words >> a >> b >> version >> epochs >> steps >> size;
    if (a + " " + b + " " + std::to_string(version) != Header || epochs < 0 || steps < 0) {
        error = path + " is not a vrntrain checkpoint";
        return false;
    }
    if (size != FloatNetwork::Size) {
        error = path + " holds " + std::to_string(size) + " parameters, this network " + std::to_string(FloatNetwork::Size);
        return false;
    }
    TrainingState read;
    for (std::vector<float>* values : {&read.network.parameters, &read.firstMoment, &read.secondMoment})
        file.read(reinterpret_cast<char*>(values->data()), static_cast<std::streamsize>(size * sizeof(float)));
    // A short read puts the stream in a failed state, and peek notices even one byte beyond the
    // last float.
    if (!file || file.peek() != std::char_traits<char>::eof()) {
        error = path + " is truncated or too long";
        return false;
    }
    read.epochsDone = epochs;
    read.steps = steps;
    state = std::move(read);
    return true;
}

} // namespace vrntrain
