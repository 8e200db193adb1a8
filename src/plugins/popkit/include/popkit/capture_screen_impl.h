#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "framework/module_threads.h"
#include "interface/popkit_interface.h"

namespace qel::popkit {

// The screen capture the chat windows start: EVT_CAPTURE_SCREEN_BEGIN on the toolkit's global
// event centre at once, then a worker that waits until the window system has taken away the
// windows the listeners asked to hide (bounded: a window manager may never do it), loads the
// capture library, runs its "StartCapture" on the UI thread and posts
// EVT_CAPTURE_SCREEN_END with its answer to the host. One process-wide object; the workers are
// the module's keeper's and joined by `finish`, which the module's unload calls: a capture is the
// user's own loop, which nothing cancels, so the unload waits for it.
class capture_screen_impl : public capture_screen_interface {
public:
    // Made on first use; goes with the library (at exit, or when the host unloads the module).
    static capture_screen_impl& instance();

    void release() override {}
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }
    void start_capture(int32_t hide_flag) override;

    // Waits until every worker ended (serving the UI thread meanwhile when called on it).
    void finish();

    // The library loaded by the workers: the program folder's "Camera.dll" unless a test set
    // another path (empty: the default again). Only an absolute path is loaded: a request with
    // any other (no program folder known) logs and starts no worker.
    void set_library_path(std::wstring path);
    // How long a worker waits at most for the windows asked to hide (2 s).
    void set_hide_bound(std::chrono::milliseconds bound);

private:
    capture_screen_impl();
    static void run_worker(std::wstring library, std::vector<uint32_t> hiding, std::chrono::milliseconds bound);
    // Until the window system shows none of `hiding` (X windows) or `bound` passed.
    static void wait_until_hidden(const std::vector<uint32_t>& hiding, std::chrono::milliseconds bound);

    std::mutex lock_;
    kx::utility::module_threads workers_;
    std::wstring library_path_;
    std::chrono::milliseconds hide_bound_{2000};
};

}  // namespace qel::popkit
