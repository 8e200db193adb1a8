#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace uitest {

// Another program (xclip, xdotool) run while the UI loop keeps serving this process's windows.
// Started with posix_spawn, not QProcess: Qt starts its children by a clone that shares this
// process's memory, in which ThreadSanitizer's fork handler then marks this process itself as a
// child of a multi-threaded fork, and the next thread it starts ends the test program.
class ChildProgram {
public:
    // Starts `program` (looked up in PATH) with `arguments`; its standard input, then closed, gets
    // `input`. `started()` tells whether it runs.
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& input = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Pumps the UI loop until the program ended (true) or `timeoutMs` passed (false).
    bool wait(int timeoutMs = 10000);
    // What the program wrote to its standard output so far.
    const std::string& output();
    // Ends the program if it still runs.
    void kill();

private:
    void read_output();
    bool reap(bool block);

    pid_t pid_ = -1;
    int output_fd_ = -1;
    std::string output_;
};

}  // namespace uitest
