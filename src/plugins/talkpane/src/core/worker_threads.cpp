/*
 * Returns one shared module_threads object, passed to serve_ui_while_waiting inside the static's
 * initialiser, so that step happens once and before any use.
 */
#include "talkpane/worker_threads.h"

#include "framework_ui/ui_thread_waits.h"

namespace qel::talkpane {

kx::utility::module_threads& worker_threads() {
    static kx::utility::module_threads& threads = []() -> kx::utility::module_threads& {
        static kx::utility::module_threads made;
        kx::utility::serve_ui_while_waiting(made);
        return made;
    }();
    return threads;
}

}  // namespace qel::talkpane
