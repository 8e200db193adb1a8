#include "sipua/sip_clock.h"

#include <algorithm>
#include <cstdint>

#include "winport/clock.h"

namespace sipua {

uint32_t tick_count() {
    const auto since_start = winport::clock().steady_now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

bool wait_event(winport::Event& event, uint32_t ms) {
    constexpr uint32_t slice_ms = 20;
    const uint32_t start = tick_count();
    for (;;) {
        const uint32_t passed = ticks_since(tick_count(), start);
        if (passed >= ms) return event.wait_for(std::chrono::milliseconds(0));
        if (event.wait_for(std::chrono::milliseconds(std::min(ms - passed, slice_ms)))) return true;
    }
}

}  // namespace sipua
