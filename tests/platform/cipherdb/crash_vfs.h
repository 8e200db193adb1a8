#pragma once

#include <string>
#include <vector>

// A VFS for crash tests that lies below cipherdb: it wraps the default VFS and becomes the default
// itself when the test program starts, before cipherdb wraps whatever is the default. It passes
// every call on, counting writes, syncs and deletes, and can kill the process at one of them.
namespace cipherdb_test::crash_vfs {

enum class Action { Write, Sync, Delete };
enum class File { Database, Journal };

struct Step {
    Action action;
    File file;
};

// Keeps every write, sync and delete from now on (until stopRecording) for `recorded`.
void startRecording();
std::vector<Step> stopRecording();

// Kills the process with SIGKILL at the n-th write, sync or delete from now on (counting from 1),
// before it reaches the file.
void killAt(int n);

std::string describe(const Step& step);

}  // namespace cipherdb_test::crash_vfs
