/*
 * Writes one game as tag lines followed by move text that is gathered word by word and broken only
 * between words.
 */
#include "vrnchess/selfplay/standard_pgn.h"

namespace vrnchess {

namespace {

constexpr std::size_t LineWidth = 79;

} // namespace

void writeStandardPgn(std::ostream& out, const PgnTags& tags, const std::vector<std::string>& moves,
                      const std::vector<std::string>& closing)
{
    for (const auto& [name, value] : tags) {
        out << '[' << name << " \"";
        for (const char c : value) {
            if (c == '"' || c == '\\')
                out << '\\';
            out << c;
        }
        out << "\"]\n";
    }
    out << '\n';

    std::string line;
    const auto put = [&](const std::string& token) {
        // The 1 counts the joining space. A token longer than the width is not split but gets a
        // line of its own.
        if (!line.empty() && line.size() + 1 + token.size() > LineWidth) {
            out << line << '\n';
            line.clear();
        }
        if (!line.empty())
            line += ' ';
        line += token;
    };
    // Number and move form one token: ply 0 gives "1. e4", ply 1 just "e5", ply 2 "2. Nf3".
    for (std::size_t ply = 0; ply < moves.size(); ++ply)
        put(ply % 2 == 0 ? std::to_string(ply / 2 + 1) + ". " + moves[ply] : moves[ply]);
    for (const std::string& word : closing)
        put(word);
    out << line << "\n\n";
}

} // namespace vrnchess
