#include "framework/request_throttle.h"

#include "winport/clock.h"

namespace qel::kx::utility {

bool request_throttle::due() const {
    return !last_ || winport::clock().steady_now() - *last_ > interval_;
}

void request_throttle::mark() {
    last_ = winport::clock().steady_now();
}

}  // namespace qel::kx::utility
