#pragma once

#include <functional>
#include <sys/types.h>

// The end of programs the caller started and does not wait for. One thread per copy of the layer
// waits for all of them, while there are any, and ends with that copy (the program's exit, or the
// unloading of the module it is linked into), so no code of an unloaded module runs after it.
namespace winport {

// Hands `pid`, a child of the caller that nothing else waits for, to the watcher: once the child
// ended it is reaped and `ended` (may be empty) runs with its wait status on the watcher's thread.
// A child that still runs when the watcher ends stays unreaped, and its `ended` never runs. When the
// child cannot be watched (no process descriptor, no thread) it is reaped by `reap_when_ended`,
// `ended` never runs, and the answer is false.
bool watch_child(pid_t pid, std::function<void(int wait_status)> ended);

// True once no child is watched and no `ended` runs: the watcher's thread has ended (it is
// joined here). Every program a test's children started meanwhile has ended too, since a child an
// `ended` starts is watched before that `ended` returns. The state tests wait for.
bool watcher_idle();

}  // namespace winport
