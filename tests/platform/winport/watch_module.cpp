// A module with a copy of the layer of its own, for the test that the copy's watcher of started
// programs ends when the module is unloaded.
#include "winport/child_watch.h"

extern "C" __attribute__((visibility("default"))) int winport_watch_module_watch(int pid) {
    return winport::watch_child(pid, [](int) {}) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int winport_watch_module_idle() {
    return winport::watcher_idle() ? 1 : 0;
}
