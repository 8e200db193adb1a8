#include "meeting_engine/engine_clock.h"

#include <chrono>
#include <winport/clock.h>

namespace qelconf {

std::int64_t engine_now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               winport::clock().steady_now().time_since_epoch())
        .count();
}

}  // namespace qelconf
