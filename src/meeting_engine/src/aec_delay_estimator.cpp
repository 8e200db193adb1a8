/*
 * Estimates how many blocks the capture signal trails the render signal by comparing 32-bit
 * patterns of the bins that stand above their running mean. Index i in the pattern, weight and
 * cost arrays stands for a delay of i blocks, so there must be one call per block pair. Smoothed
 * mismatch costs then go to the decision step, which keeps the old delay unless another is clearly
 * better.
 */
#include "meeting_engine/aec_delay_estimator.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace qelconf {
namespace {

constexpr int first_bin = 4;
constexpr int bit_count = 32;
constexpr int min_run = 6;
constexpr int max_threshold = 81920;

}  // namespace

aec_delay_estimator::aec_delay_estimator() {
    std::fill(std::begin(cost_), std::end(cost_), initial_cost);
}

int aec_delay_estimator::process(const float* capture_magnitude, const float* render_magnitude) {
    std::uint32_t render_bits = 0;
    int longest_run = 0;
    for (int i = 0; i < bit_count; ++i) {
        const float magnitude = render_magnitude[i + first_bin];
        if (magnitude > render_threshold_[i]) {
            render_bits |= 1u << i;
            ++run_[i];
        } else {
            run_[i] = 0;
        }
        render_threshold_[i] += 0.2f * (magnitude - render_threshold_[i]);
        longest_run = std::max(longest_run, run_[i]);
    }
    // Patterns and weights age by one slot per block. cost_ stays in place because it belongs to a
    // delay, not to a block.
    std::copy_backward(std::begin(bits_), std::end(bits_) - 1, std::end(bits_));
    std::copy_backward(std::begin(weight_), std::end(weight_) - 1, std::end(weight_));
    // A render block only counts once some bin has stood out for a while: a single loud block
    // would match any capture.
    const bool steady = longest_run >= min_run;
    bits_[0] = steady ? render_bits : 0;
    // Patterns with more bits count for more: 2 bits give 1, 10 give 3 and 32 give 8, while a
    // single bit rounds down to 0.
    weight_[0] = steady ? (std::popcount(render_bits) + 2) / 4 : 0;

    std::uint32_t capture_bits = 0;
    for (int j = 0; j < bit_count; ++j) {
        const float magnitude = capture_magnitude[j + first_bin];
        if (magnitude - capture_threshold_[j] > 1.0f) capture_bits |= 1u << j;
        capture_threshold_[j] += 0.2f * (magnitude - capture_threshold_[j]);
    }

    for (int i = 0; i < history; ++i) {
        if (weight_[i] <= 0) continue;
        const std::int64_t distance = std::popcount(capture_bits ^ bits_[i]) * 16384;
        // Moves the cost by weight / 2048 of the gap, so even the top weight of 8 covers just
        // 1/256 per block. Slots of weight 0 keep their cost.
        cost_[i] += static_cast<std::int32_t>((weight_[i] * (distance - cost_[i])) >> 11);
    }
    const decision next = decide(delay_, threshold_, cost_, weight_);
    delay_ = next.delay;
    threshold_ = next.threshold;
    return delay_;
}

aec_delay_estimator::decision aec_delay_estimator::decide(int delay, int threshold, const std::int32_t* costs,
                                                          const int* weights) {
    const std::int32_t* lowest = std::min_element(costs, costs + history);
    const std::int32_t highest = *std::max_element(costs, costs + history);
    // Until some cost has dropped below its starting value there is no evidence, and the delay
    // stays as it is.
    const int best = *lowest < initial_cost ? static_cast<int>(lowest - costs) : -1;
    if (best < 0 || best == delay) return {delay, threshold};
    const int spread = highest - *lowest;
    if (spread > threshold) {
        // A wide spread raises the bar for later changes by 1/64 of the excess: threshold 60000
        // and spread 66400 give 60100.
        threshold = std::min(threshold + (spread - threshold) / 64, max_threshold);
        if (delay < 1) return {best, threshold};
        std::int64_t candidate = costs[best];
        std::int64_t current = costs[delay];
        // Including the next shorter delay on both sides keeps one lucky slot from winning. Delay
        // is at least 1 here, so delay - 1 is a valid index.
        if (best > 0) {
            candidate += costs[best - 1];
            current += costs[delay - 1];
        }
        return {candidate < current ? best : delay, threshold};
    }
    if (spread > (threshold + initial_threshold) / 2) threshold -= 32 * weights[best];
    return {delay, threshold};
}

}  // namespace qelconf
