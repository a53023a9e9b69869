#pragma once
// Runs a command line through the shell and keeps what it wrote to standard output and how it
// ended: the tests that start the program itself (a command, a script, a window run) read both.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace bd::test {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit by itself (a signal) or could not start
    std::string out;
};

inline ProgramRun RunShell(const std::string& command) {
    ProgramRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace bd::test
