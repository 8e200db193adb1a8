/*
 * Sorts decoded buffers by their place in the stream: each is handed out, trimmed or held back.
 */
#include "stream_order.h"

#include <algorithm>

namespace gstaudio {

void stream_order::add(std::uint64_t starts, std::optional<std::uint64_t> first, const int16_t* samples,
                       size_t count, std::vector<int16_t>& out) {
    if (starts != starts_) {
        starts_ = starts;
        held_.clear();
    }
    if (!first) {
        out.insert(out.end(), samples, samples + count);
        handed_ += count;
        return;
    }
    if (*first <= handed_ + slack_) {
        // The stream goes on from what went out: what was held ahead of it was not the stream.
        held_.clear();
        // With 1000 samples out, 300 starting at 900 lose their first 100 and bring handed_ to
        // 1200; 50 starting there are skipped whole, and the max below keeps handed_ at 1000.
        const size_t skip = *first < handed_ ? static_cast<size_t>(std::min<std::uint64_t>(handed_ - *first, count)) : 0;
        out.insert(out.end(), samples + skip, samples + count);
        handed_ = std::max<std::uint64_t>(handed_, *first + count);
        return;
    }
    held_.insert(held_.end(), samples, samples + count);
    held_end_ = *first + count;
    if (held_.size() >= max_held_) finish(out);
}

void stream_order::finish(std::vector<int16_t>& out) {
    if (held_.empty()) return;
    out.insert(out.end(), held_.begin(), held_.end());
    handed_ = held_end_;
    held_.clear();
}

}  // namespace gstaudio
