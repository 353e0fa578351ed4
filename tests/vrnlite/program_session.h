#pragma once

// Runs the real vrnlite program as a child process with its standard input
// and output on pipes, so tests can hold a conversation with it (POSIX only).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace vrnlite::testing {

class ProgramSession {
public:
    enum class Read { Line, EndOfOutput, Timeout };

    explicit ProgramSession(const char* path) {
        // A write to a program that has already ended must fail, not kill the test.
        ::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[0]);
            ::close(in[1]);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(path, path, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild = in[1];
        fromChild = out[0];
    }

    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    virtual ~ProgramSession() {
        closeInput();
        if (fromChild >= 0) ::close(fromChild);
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    bool started() const { return pid > 0 && toChild >= 0 && fromChild >= 0; }

    bool send(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(toChild, text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    void closeInput() {
        if (toChild >= 0) ::close(toChild);
        toChild = -1;
    }

    // One line without its newline. A line cut off by the end of output counts as a line.
    Read readLine(std::string& line, int timeoutMs = 60000) {
        line.clear();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const std::size_t newline = pending.find('\n');
            if (newline != std::string::npos) {
                line = pending.substr(0, newline);
                pending.erase(0, newline + 1);
                return Read::Line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return Read::Timeout;
            pollfd p{fromChild, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fromChild, buffer, sizeof buffer);
            if (n <= 0) {
                if (pending.empty()) return Read::EndOfOutput;
                line.swap(pending);
                return Read::Line;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Everything the program still prints until it closes its output.
    std::string readAll(int timeoutMs = 60000) {
        std::string all, line;
        while (readLine(line, timeoutMs) == Read::Line) all += line + "\n";
        return all;
    }

    // Exit status once the program has ended, or -1 if it did not end in time
    // or ended by a signal.
    int exitStatus(int timeoutMs = 60000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(2000);
        }
        return -1;
    }

private:
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    bool reaped = false;
    std::string pending;
};

}  // namespace vrnlite::testing
