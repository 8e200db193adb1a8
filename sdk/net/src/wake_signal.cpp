#include "parlo_net/wake_signal.h"

#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace parlo::network {
namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

std::uint32_t* word(std::atomic<std::uint32_t>& state) {
    return reinterpret_cast<std::uint32_t*>(&state);
}

}  // namespace

void WakeSignal::notify() {
    if (state_.exchange(notified, std::memory_order_acq_rel) == sleeping)
        syscall(SYS_futex, word(state_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void WakeSignal::waitFor(std::chrono::nanoseconds limit) {
    std::uint32_t expected = idle;
    // A notification already given is taken at once; otherwise the kernel puts this thread to
    // sleep only while the state still says so, so a notify between the two steps is not lost.
    if (limit.count() > 0 && state_.compare_exchange_strong(expected, sleeping, std::memory_order_acq_rel)) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
        const timespec relative{static_cast<std::time_t>(seconds.count()),
                                static_cast<long>((limit - seconds).count())};
        syscall(SYS_futex, word(state_), FUTEX_WAIT_PRIVATE, sleeping, &relative, nullptr, 0);
    }
    state_.exchange(idle, std::memory_order_acq_rel);
}

}  // namespace parlo::network
