#include "async_requests.h"

#include <winport/resident_object.h>

namespace qel::curl {

async_requests& async_requests::instance() {
    // Never destroyed: the library's own end (a static made before this one, so destroyed after
    // it) ends the requests and asks whether all ended. Kept with its library for the process's
    // life, so it stays reachable (and its code mapped) after the host lets the library go.
    return winport::resident_object<async_requests>::get();
}

bool async_requests::start(std::atomic<bool>& stop, std::function<void()> work) {
    const kx::utility::keeper_token keeper = threads_.token();
    const uint64_t key = threads_.add_canceller([&stop] { stop.store(true); });
    // The mark goes out of the keeper before `work` lets the request (and with it `stop`) go; the
    // token, not the keeper, as a thread the end left running may come back after it.
    const bool started = threads_.start([keeper, key, work = std::move(work)]() mutable {
        work();
        keeper->remove_canceller(key);
        work = nullptr;
    });
    if (!started) threads_.remove_canceller(key);
    return started;
}

bool async_requests::end_all() {
    return threads_.end_all();
}

}  // namespace qel::curl
