/*
 * Keeps one factor for the whole process and applies it to timer periods as they are worked out.
 */
#include "timer_scale.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ui_thread.h"
#include "uilib/window.h"

namespace UiLib {

namespace {
std::atomic<double> g_scale{1.0};
}  // namespace

bool SetTimerScale(double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor)) {
        return false;
    }
    g_scale = factor;
    return true;
}

double GetTimerScale() {
    return g_scale;
}

namespace detail {

std::optional<int> scaled_period(UINT elapseMs) {
    if (elapseMs > kLongestWaitMs) {
        return std::nullopt;
    }
    const double scaled = std::ceil(static_cast<double>(elapseMs) * g_scale);
    // At a scale of 0.25, 10 ms gives 2.5, rounded up to 3; a nonzero period stays at least 1, and
    // a product past the longest wait is cut to it.
    return static_cast<int>(
        std::clamp(scaled, elapseMs > 0 ? 1.0 : 0.0, static_cast<double>(kLongestWaitMs)));
}

}  // namespace detail
}  // namespace UiLib
