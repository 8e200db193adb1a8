#include "uilib/modal_loop.h"

#include <utility>
#include <vector>

#include "uilib/dispatcher.h"
#include "qt_translation.h"
#include "ui_thread.h"

namespace UiLib {

namespace {

// UI thread only, like the loops themselves.
int g_depth = 0;
std::vector<std::function<void()>> g_waiting;

void run_waiting();

// Posted, so that it runs after the code that held the last loop returned to the message loop.
void post_waiting() {
    Dispatcher::Post([] { run_waiting(); });
}

void run_waiting() {
    // A new loop began before the posted call ran: the work waits for that one too.
    if (g_depth > 0) return;
    std::vector<std::function<void()>> work;
    work.swap(g_waiting);
    for (auto& each : work) each();
}

}  // namespace

ModalLoop::ModalLoop() {
    ++g_depth;
}

ModalLoop::~ModalLoop() {
    if (--g_depth == 0 && !g_waiting.empty()) post_waiting();
}

bool ModalLoop::Running() {
    return g_depth > 0;
}

void RunQtDialog(const std::function<void()>& dialog) {
    if (!dialog) return;
    struct unwatched {
        unwatched() { detail::begin_unwatched(); }
        ~unwatched() { detail::end_unwatched(); }
    };
    detail::follow_interface_language();
    ModalLoop loop;
    unwatched scope;
    dialog();
}

void AfterModalLoops(std::function<void()> work) {
    if (!work) return;
    if (g_depth == 0) {
        work();
        return;
    }
    g_waiting.push_back(std::move(work));
}

void ReleaseAfterModalLoops(std::shared_ptr<void> object) {
    if (!object) return;
    AfterModalLoops([held = std::move(object)]() mutable { held.reset(); });
}

}  // namespace UiLib
