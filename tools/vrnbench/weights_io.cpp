// TEMPORARY until the engine's weights file lands: name value lines.
#include "tools/vrnbench/weights_io.h"

#include <fstream>
#include <sstream>

namespace vrnbench {

using namespace vrnchess;

bool loadWeightsFile(const std::string& path, EvaluationParameters& weights, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    EvaluationParameters read;
    for (std::string name; in >> name;) {
        double value = 0;
        in >> value;
        bool found = false;
        for (int i = 0; i < TunableCount; ++i)
            if (tunables[i].name == name) {
                read.setTunable(i, value);
                found = true;
            }
        if (!found) {
            error = "unknown weight " + name;
            return false;
        }
    }
    weights = read;
    return true;
}

bool saveWeightsFile(const std::string& path, const EvaluationParameters& weights, std::string& error)
{
    std::ofstream out(path + ".tmp");
    for (int i = 0; i < TunableCount; ++i)
        out << tunables[i].name << ' ' << weights.getTunable(i) << '\n';
    out.close();
    if (!out || std::rename((path + ".tmp").c_str(), path.c_str()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace vrnbench
