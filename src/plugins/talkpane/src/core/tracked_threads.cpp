/*
 * Hands out one shared tracked_threads object, passed to serve_ui_while_waiting once, before the
 * first caller receives it.
 */
#include "talkpane/tracked_threads.h"

#include "framework_ui/ui_thread_waits.h"

namespace qel::talkpane {

tracked_threads& worker_threads() {
    static tracked_threads& threads = []() -> tracked_threads& {
        static tracked_threads made;
        kx::utility::serve_ui_while_waiting(made);
        return made;
    }();
    return threads;
}

}  // namespace qel::talkpane
