#include "uilib/modal_loop.h"

#include <algorithm>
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
// The running loops, outermost first.
std::vector<ModalLoop*> g_running;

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

ModalLoop::ModalLoop() : ModalLoop(nullptr) {}

ModalLoop::ModalLoop(std::function<void()> end) : end_(std::move(end)) {
    ++g_depth;
    g_running.push_back(this);
}

ModalLoop::~ModalLoop() {
    std::erase(g_running, this);
    if (--g_depth == 0 && !g_waiting.empty()) post_waiting();
}

bool ModalLoop::Running() {
    return g_depth > 0;
}

void ModalLoop::EndAll() {
    // An ending may run code that starts or ends loops: each is looked up again.
    const std::vector<ModalLoop*> running = g_running;
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        if (std::find(g_running.begin(), g_running.end(), *it) == g_running.end()) continue;
        if (std::function<void()> end = (*it)->end_) end();
    }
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
