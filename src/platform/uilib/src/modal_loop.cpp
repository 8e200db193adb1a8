#include "uilib/modal_loop.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "uilib/dispatcher.h"
#include "qt_translation.h"
#include "ui_thread.h"

namespace UiLib {

namespace {

// One piece of work waiting for the loops, but those `window` runs itself.
struct waiting_work {
    const void* window;
    std::function<void()> work;
};

// UI thread only, like the loops themselves. The running loops, outermost first.
std::vector<ModalLoop*> g_running;
std::vector<waiting_work> g_waiting;

void run_waiting();

// Posted, so that it runs after the code that held the loop returned to the loop below it.
void post_waiting() {
    Dispatcher::Post([] { run_waiting(); });
}

void run_waiting() {
    // A loop that began before the posted call ran is waited for too.
    std::vector<waiting_work> due;
    for (auto it = g_waiting.begin(); it != g_waiting.end();) {
        if (ModalLoop::RunningBesides(it->window)) {
            ++it;
        } else {
            due.push_back(std::move(*it));
            it = g_waiting.erase(it);
        }
    }
    for (auto& each : due) each.work();
}

}  // namespace

ModalLoop::ModalLoop() : ModalLoop(nullptr) {}

ModalLoop::ModalLoop(std::function<void()> end, const void* window) : end_(std::move(end)), window_(window) {
    g_running.push_back(this);
}

ModalLoop::~ModalLoop() {
    std::erase(g_running, this);
    if (!g_waiting.empty()) post_waiting();
}

bool ModalLoop::Running() {
    return !g_running.empty();
}

bool ModalLoop::RunningBesides(const void* window) {
    return std::any_of(g_running.begin(), g_running.end(),
                       [window](const ModalLoop* loop) { return window == nullptr || loop->window_ != window; });
}

void ModalLoop::EndAll(const void* besides) {
    // An ending may run code that starts or ends loops: each is looked up again.
    const std::vector<ModalLoop*> running = g_running;
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        if (std::find(g_running.begin(), g_running.end(), *it) == g_running.end()) continue;
        if (besides != nullptr && (*it)->window_ == besides) continue;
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
    AfterModalLoopsBesides(nullptr, std::move(work));
}

void AfterModalLoopsBesides(const void* window, std::function<void()> work) {
    if (!work) return;
    if (!ModalLoop::RunningBesides(window)) {
        work();
        return;
    }
    g_waiting.push_back({window, std::move(work)});
}

void ReleaseAfterModalLoops(std::shared_ptr<void> object) {
    if (!object) return;
    AfterModalLoops([held = std::move(object)]() mutable { held.reset(); });
}

}  // namespace UiLib
