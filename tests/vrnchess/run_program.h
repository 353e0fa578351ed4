#pragma once

#include <string>
#include <vector>

namespace vrnchess::testing_support {

struct ProgramResult {
    std::string output; // everything written to standard output
    std::string errors; // everything written to standard error
    int exitStatus = -1; // -1 when the program did not exit normally
};

// Runs `program` with `arguments` and `input` on standard input, in
// `workingDirectory` (created when missing), and waits at most
// `timeoutSeconds` for it.
ProgramResult runProgram(const std::string& program, const std::string& input,
                         const std::string& workingDirectory, int timeoutSeconds = 60,
                         const std::vector<std::string>& arguments = {});

// A program driven as a person at a terminal would: input written a piece at
// a time, output watched as it comes, signals sent while it runs. The
// program is killed, if still running, when the object goes.
class InteractiveProgram {
public:
    InteractiveProgram(const std::string& program, const std::string& workingDirectory);
    ~InteractiveProgram();
    InteractiveProgram(const InteractiveProgram&) = delete;
    InteractiveProgram& operator=(const InteractiveProgram&) = delete;

    bool started() const { return pid > 0; }
    void write(const std::string& text);
    void closeInput();
    void signal(int number);
    // Waits until the output holds `text` `times` times; false on the timeout.
    bool waitFor(const std::string& text, int times = 1, int timeoutSeconds = 60);
    // The exit status once the program ends, -1 when it did not end normally
    // or was still running after the timeout (it is then killed).
    int wait(int timeoutSeconds = 60);
    std::string output() const;

private:
    int pid = -1;
    int input = -1;
    std::string outPath;
};

// A fresh, empty directory under the system's temporary directory.
std::string makeTemporaryDirectory(const std::string& name);

} // namespace vrnchess::testing_support
