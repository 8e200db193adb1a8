// A module whose code runs on threads other modules start, as the chat plug-in's download on a
// job of the viewer: it holds its client with its own keeper named, as the plug-ins do.
#include "framework/module_threads.h"
#include "interface/module_exports.h"
#include "keeper_probe.h"

namespace {

qel::kx::utility::module_threads& own_keeper() {
    static qel::kx::utility::module_threads keeper;
    return keeper;
}

}  // namespace

QEL_MODULE_EXPORT void probe_run_transfer(probe_transfer* transfer) {
    const qel::kx::utility::cancelled_at_end<probe_transfer> held(own_keeper(), transfer);
    held->run();
}
