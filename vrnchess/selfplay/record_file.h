#pragma once

#include <cstdint>
#include <string>

namespace vrnchess {

// Files of game records that grow by whole games (or whole pairings of
// games), so that a full disk or a kill never leaves half a game for the
// next run to read as whole, or to glue the next game's tags onto.

// Appends `text` to the file at `path` whole or not at all: a write that
// fails part of the way cuts the file back to its old length. Returns an
// empty string or the reason it failed.
std::string appendWhole(const std::string& path, const std::string& text);

// What the start of a file of records holds: a record opens with an Event
// tag at a line's start, and is whole once an empty line has closed its tags
// and its move text has ended in an empty line.
struct WholeRecords {
    long games = 0;           // whole games, in whole blocks
    std::uintmax_t length = 0; // the bytes they take, from the file's start
    std::uintmax_t dropped = 0; // the bytes after them
};

// The file at `path` read in blocks of `gamesPerBlock` games (the tuner's
// pairings are two), the last whole block ending the file's good part. A
// missing file, or one that is not a regular file (a device, a pipe), holds
// nothing and has nothing to drop.
WholeRecords readWholeRecords(const std::string& path, int gamesPerBlock);

// Cuts the file at `path` back to its whole blocks of games. Returns an
// empty string (with what is left and was dropped in `records`) or the
// reason the file could not be cut.
std::string cutToWholeRecords(const std::string& path, int gamesPerBlock, WholeRecords& records);

} // namespace vrnchess
