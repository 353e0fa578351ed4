// vrnlite: plays White against moves read from standard input, one reply per move.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "vrnlite/engine.h"
#include "vrnlite/reply_loop.h"

int main() {
    auto engine = std::make_unique<vrnlite::Engine>();
    vrnlite::ReplyLoop loop(*engine);
    std::string word;
    // End of input ends the program in either state, as does the end of a game.
    while (!loop.finished() && std::cin >> word) {
        for (const std::string& line : loop.takeWord(word)) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
