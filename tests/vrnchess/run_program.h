#pragma once

#include <string>

namespace vrnchess::testing_support {

struct ProgramResult {
    std::string output; // everything written to standard output
    int exitStatus = -1; // -1 when the program did not exit normally
};

// Runs `program` with `input` on standard input, in `workingDirectory`
// (created when missing), and waits at most `timeoutSeconds` for it.
ProgramResult runProgram(const std::string& program, const std::string& input,
                         const std::string& workingDirectory, int timeoutSeconds = 60);

// A fresh, empty directory under the system's temporary directory.
std::string makeTemporaryDirectory(const std::string& name);

} // namespace vrnchess::testing_support
