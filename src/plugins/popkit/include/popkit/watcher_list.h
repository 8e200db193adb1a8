#pragma once

#include <algorithm>
#include <vector>

namespace qel::popkit {

// The watchers of one observed source, told in the order they began watching. A watcher may
// begin or stop watching while the others are told: each is read by its place.
template <class Watcher>
class watcher_list {
public:
    void add(Watcher& watcher) { watchers_.push_back(&watcher); }
    void remove(Watcher& watcher) { watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), &watcher), watchers_.end()); }
    template <class Tell>
    void tell(Tell&& told) {
        for (size_t i = 0; i < watchers_.size(); ++i) told(*watchers_[i]);
    }

private:
    std::vector<Watcher*> watchers_;
};

}  // namespace qel::popkit
