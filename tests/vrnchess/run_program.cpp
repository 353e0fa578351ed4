/*
 * Runs other programs for the tests, either in one go with their input ready beforehand or
 * interactively through a pipe. Standard output goes to a file in the working directory in both
 * cases, so a program can write any amount without blocking while the test merely polls for its
 * end. A run in one go is reaped before its files are read back. An interactive one keeps a
 * process id and a pipe end that are set to -1 once given up, and its other methods check these
 * before acting.
 */
#include "run_program.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vrnchess::testing_support {

namespace {

// Removes the directories the tests made when the test process ends (not
// when a forked child of it does).
struct TemporaryDirectories {
    ~TemporaryDirectories()
    {
        if (::getpid() != owner)
            return;
        // The overload taking an error code keeps a failed removal from throwing out of a
        // destructor, which would terminate the process.
        std::error_code ignored;
        for (const auto& dir : made)
            std::filesystem::remove_all(dir, ignored);
    }
    // Taken when the object is built at program start; a forked child inherits the value, so its
    // own getpid() differs and it leaves the directories alone.
    pid_t owner = ::getpid();
    std::vector<std::filesystem::path> made;
};

TemporaryDirectories temporaryDirectories;

} // namespace

std::string makeTemporaryDirectory(const std::string& name)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side apart. Within one process the same
    // name gives the same path, so a second call empties the first call's directory.
    const fs::path dir = fs::temp_directory_path() / ("vrnchess-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    temporaryDirectories.made.push_back(dir);
    return dir.string();
}

ProgramResult runProgram(const std::string& program, const std::string& input,
                         const std::string& workingDirectory, int timeoutSeconds,
                         const std::vector<std::string>& arguments)
{
    namespace fs = std::filesystem;
    fs::create_directories(workingDirectory);
    const std::string inPath = workingDirectory + "/.stdin";
    const std::string outPath = workingDirectory + "/.stdout";
    const std::string errorPath = workingDirectory + "/.stderr";
    // The temporary stream is flushed and closed at the end of this statement, so the input is
    // complete before the program starts.
    std::ofstream(inPath, std::ios::binary) << input;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order added: the three opens come before the change of directory, so
    // a relative working directory still resolves from the caller's own.
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument list must end in a null pointer. The others point into the caller's strings,
    // which outlive the spawn.
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProgramResult result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        // Checked only after a poll that found the program running, so one that has already ended
        // is never counted as late. The blocking waitpid after the kill reaps it, leaving no
        // zombie.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (status != -1 && WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    // A file that cannot be opened reads as an empty string.
    const auto contents = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    result.output = contents(outPath);
    result.errors = contents(errorPath);
    return result;
}

InteractiveProgram::InteractiveProgram(const std::string& program, const std::string& workingDirectory)
{
    std::filesystem::create_directories(workingDirectory);
    outPath = workingDirectory + "/.stdout";
    int fds[2];
    // Without a pipe both descriptors stay -1, so started() is false and the other methods do
    // nothing to a process.
    if (::pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // The child must not keep the write end: holding it, the program would never see the end of
    // its own input after closeInput().
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ) == 0)
        pid = child;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    input = fds[1];
}

InteractiveProgram::~InteractiveProgram()
{
    // Closed before the kill, and harmless if the test has closed it already.
    closeInput();
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

// The ignored signal applies to the whole test process and stays so after the call. With it
// ignored, writing to an ended program returns an error, and the rest of the text is dropped.
void InteractiveProgram::write(const std::string& text)
{
    // A program that has ended must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // A pipe may take only part of the text: if 4 of 10 bytes go through, the next round sends the
    // remaining 6 from offset 4.
    for (size_t done = 0; input >= 0 && done < text.size();) {
        const ssize_t n = ::write(input, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
}

void InteractiveProgram::closeInput()
{
    if (input >= 0)
        ::close(input);
    input = -1;
}

void InteractiveProgram::signal(int number)
{
    if (pid > 0)
        ::kill(pid, number);
}

std::string InteractiveProgram::output() const
{
    std::ifstream out(outPath, std::ios::binary);
    std::stringstream text;
    text << out.rdbuf();
    return text.str();
}

// Rereads the whole output every 10 ms. It does not notice the program ending, so text that never
// comes costs the full timeout.
bool InteractiveProgram::waitFor(const std::string& text, int times, int timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string out = output();
        int found = 0;
        // Stepping by one character counts overlapping matches: "aa" is found twice in "aaa".
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++found;
        if (found >= times)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Leaves the input open, so a program that reads to the end of its input needs closeInput() first.
int InteractiveProgram::wait(int timeoutSeconds)
{
    if (pid <= 0)
        return -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Once reaped, the id may be reused by the system; -1 keeps signal() and the destructor from
    // reaching another process, and makes a second wait() return -1.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace vrnchess::testing_support
