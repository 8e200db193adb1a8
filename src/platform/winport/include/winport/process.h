#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace winport {

// How a started program relates to the caller's terminal.
enum class ProcessWindow {
    inherit,  // shares the caller's terminal and standard streams
    hidden,   // own session, no terminal, standard streams on /dev/null (CREATE_NEW_CONSOLE + SW_HIDE)
};

struct SpawnResult {
    pid_t pid = -1;  // the child, or -1
    int error = 0;   // errno of the failure
    bool ok() const { return pid > 0; }
};

// Starts `program` with `arguments` (argv[1...]; argv[0] is the program path) and the caller's
// environment, and of the caller's open descriptors its standard streams alone. No shell is
// involved, so no argument is ever parsed or expanded. The caller does not have to wait for the
// child; a child that is never waited for stays a zombie until the caller ends. A non-empty
// `working_folder` is the child's current folder (a folder that cannot be entered fails the
// start).
SpawnResult start_process(const std::wstring& program, const std::vector<std::wstring>& arguments,
                          ProcessWindow window = ProcessWindow::inherit,
                          const std::wstring& working_folder = {});

// Waits for `pid`, a child of the caller, on a thread of its own, so a child nobody waits for
// leaves no zombie behind it. The thread is the caller's program's: never call it from code that can
// be unloaded while the child runs.
void reap_when_ended(pid_t pid);

}  // namespace winport
