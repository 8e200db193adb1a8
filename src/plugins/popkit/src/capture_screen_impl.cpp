#include "popkit/capture_screen_impl.h"

#include <uilib/dispatcher.h>
#include <uilib/event_center.h>
#include <uilib/modal_loop.h>
#include <uilib/paint_manager.h>
#include <uilib/window_hiding.h>
#include <winport/module.h>

#include "framework_ui/ui_thread_waits.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

using start_capture_fn = unsigned char (*)();

}  // namespace

// Goes with the library when the host unloads it (a block kept past the unload would be lost at
// each load), after the module object's destructor has ended every worker.
capture_screen_impl& capture_screen_impl::instance() {
    static capture_screen_impl object;
    return object;
}

capture_screen_impl::capture_screen_impl() {
    // A worker may be waiting for the UI thread to run the capture.
    kx::utility::serve_ui_while_waiting(workers_);
}

bool capture_screen_impl::query_interface(void**, const wchar_t*) {
    return false;
}

void capture_screen_impl::set_library_path(std::wstring path) {
    std::lock_guard hold(lock_);
    library_path_ = std::move(path);
}

void capture_screen_impl::set_hide_bound(std::chrono::milliseconds bound) {
    std::lock_guard hold(lock_);
    hide_bound_ = bound;
}

void capture_screen_impl::start_capture(int32_t hide_flag) {
    // What the listeners hide is what was shown before them and is asked to hide after them.
    const UiLib::ShownWindows shown;
    UiLib::EventCenter::GetInstance().SendEvent(kx::events::EVT_CAPTURE_SCREEN_BEGIN, hide_flag ? 1 : 0, 0);
    std::vector<uint32_t> hiding = shown.AskedToHide();
    std::lock_guard hold(lock_);
    const std::wstring library =
        library_path_.empty()
            ? std::wstring(UiLib::CPaintManagerUI::GetInstancePath().GetData()) + L"Camera.dll"
            : library_path_;
    // Without the program folder the name alone would be looked up along the library search
    // path, where any file of that name would run inside the client.
    if (library.empty() || library.front() != L'/') {
        QEL_LOG_ERROR(L"capture_screen_impl::start_capture the capture library is not loaded: its path is not "
                      L"absolute (the program folder is unknown)");
        return;
    }
    workers_.start([library, hiding = std::move(hiding), bound = hide_bound_] { run_worker(library, hiding, bound); });
}

void capture_screen_impl::wait_until_hidden(const std::vector<uint32_t>& hiding, std::chrono::milliseconds bound) {
    if (hiding.empty()) return;
    QEL_LOG_INFO(L"capture_screen_impl: the grab waits for %zu window(s) to hide", hiding.size());
    const std::vector<uint32_t> shown = UiLib::WaitUntilUnmapped(hiding, bound);
    if (!shown.empty())
        QEL_LOG_ERROR(L"capture_screen_impl: %zu window(s) asked to hide were still shown after %lld ms; the grab "
                      L"goes on and may show them",
                      shown.size(), static_cast<long long>(bound.count()));
}

void capture_screen_impl::run_worker(std::wstring library, std::vector<uint32_t> hiding,
                                     std::chrono::milliseconds bound) {
    wait_until_hidden(hiding, bound);
    if (winport::ModuleHandle module = winport::load_module(library)) {
        if (auto start = reinterpret_cast<start_capture_fn>(winport::find_symbol(module, "StartCapture"))) {
            UiLib::Dispatcher::Invoke([start] {
                // The capture runs a loop of its own until the user takes or gives up: the
                // client's exit meanwhile closes only after it.
                const UiLib::ModalLoop capturing;
                const unsigned char taken = start();
                if (kx::imain* host = services().host)
                    host->dispatch_sys_event(3, kx::events::EVT_CAPTURE_SCREEN_END, taken, 0, nullptr);
            });
        }
        winport::free_module(module);
    }
}

void capture_screen_impl::finish() {
    workers_.join_all();
}

}  // namespace qel::popkit
