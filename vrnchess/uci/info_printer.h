#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/engine/thinking_listener.h"
#include "vrnchess/search/hash_table.h"
#include "vrnchess/search/shared_hash_table.h"
#include "vrnchess/uci/uci_output.h"

#include <string>

namespace vrnchess {

// Per-mille of the table's slots in use, from a sample of its first slots.
int hashFullPerMille(const HashTable& table);
int hashFullPerMille(const SharedHashTable& table);

// The score as UCI writes it: "cp X", or "mate N" (negative: being mated)
// for the search's mate scores.
std::string uciScoreText(int score);

// Prints every iteration of a think as an `info` line. The line shown is
// replayed on a copy of the root position and cut before the first move that
// is not legal there, so no table entry of another position can show.
class InfoPrinter final : public ThinkingListener {
public:
    // `root` is the searched position on a board of the caller's, used only
    // while the think runs; it is left as it was after each line. The
    // shared table, when given, is the one in use and `hashfull` reads it.
    InfoPrinter(UciOutput& out, Board& rootBoard, const HashTable& hashTable,
                const SharedHashTable* sharedHashTable = nullptr)
        : output(out), root(rootBoard), table(hashTable), sharedTable(sharedHashTable)
    {
    }

    void iterationDone(const IterationReport& report) override;

private:
    UciOutput& output;
    Board& root;
    const HashTable& table;
    const SharedHashTable* sharedTable;
};

} // namespace vrnchess
