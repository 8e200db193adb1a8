#include "sipua/worker_thread.h"

#include <system_error>

#include "sipua/debug_print.h"
#include "sipua/sip_clock.h"
#include "winport/module.h"

namespace sipua {

namespace {

// An address in the library whose copy of the agent this is.
void library_code() {}

}  // namespace

worker_thread::~worker_thread() {
    stop();
}

bool worker_thread::start(std::function<void()> body) {
    if (thread_.joinable()) return false;
    auto done = std::make_shared<winport::Event>(winport::Event::Reset::manual);
    try {
        thread_ = std::thread([body = std::move(body), done] {
            body();
            done->set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    done_ = std::move(done);
    return true;
}

bool worker_thread::stop(uint32_t bound_ms) {
    if (!thread_.joinable()) return true;
    if (thread_.get_id() == std::this_thread::get_id() || !wait_event(*done_, bound_ms)) {
        debug_print("worker_thread: a thread did not end within %u ms\n", bound_ms);
        // It comes back through this library's code: the library stays mapped when let go.
        winport::keep_module_resident(reinterpret_cast<const void*>(&library_code));
        thread_.detach();
        return false;
    }
    thread_.join();
    return true;
}

}  // namespace sipua
