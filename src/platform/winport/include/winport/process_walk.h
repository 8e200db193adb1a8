#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Process walks: which running processes were started from which program file.
//
// Stands in for the process snapshot and the module-file query of another process. A process's
// program is the target of /proc/<pid>/exe; a process whose link cannot be read (another user's,
// one that ended meanwhile, a kernel thread) is left out. Paths are compared exactly, byte for
// byte, after resolving links in the asked path: a program file replaced or removed since the
// process started reads "<path> (deleted)" and so matches nothing.
namespace winport {

struct ProcessImage {
    pid_t pid = 0;
    uid_t owner = 0;            // the user the process runs as
    std::wstring program_path;  // the resolved program file
};

// One process's program and owner as they are now; nothing when its program cannot be read.
std::optional<ProcessImage> process_image(pid_t pid);

// Every process whose program file can be read, this process included, by rising process id.
std::vector<ProcessImage> list_process_images();

// The processes of this user's session: this user's, started with the runtime folder this process
// was given (XDG_RUNTIME_DIR, none for none). A program looked for by its name alone is one the
// user's session would see, as a session's process snapshot does; another session's program of
// that name (a second desktop user, a checkout's test run under a runtime folder of its own) is
// not this session's updater or client. Walks by program path stay machine-wide.
std::vector<ProcessImage> session_process_images();

// The processes started from `program_path` (resolved first), except the calling process.
std::vector<ProcessImage> processes_running(const std::wstring& program_path);

}  // namespace winport
