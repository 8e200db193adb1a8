/*
 * Keeps a process-wide list of the paths that receives are using, so other code can ask whether a
 * path is taken. A receive_hold owns at most one entry and gives it back on destruction.
 */
#include "talkpane/receive_holds.h"

#include <mutex>
#include <set>

namespace qel::talkpane {

namespace {

struct held_paths {
    std::mutex lock;
    // A multiset, since two holds may name the same path; it stays held until both are released.
    std::multiset<std::wstring> paths;
};

held_paths& holds() {
    static held_paths instance;
    return instance;
}

}  // namespace

bool receive_path_held(const std::wstring& path) {
    std::lock_guard guard(holds().lock);
    return holds().paths.count(path) != 0;
}

receive_hold::~receive_hold() {
    release();
}

void receive_hold::hold(const std::wstring& path) {
    // Must come before the guard below: release takes the same non-recursive mutex.
    release();
    if (path.empty()) return;
    std::lock_guard guard(holds().lock);
    holds().paths.insert(path);
    path_ = path;
}

void receive_hold::release() {
    if (path_.empty()) return;
    std::lock_guard guard(holds().lock);
    const auto found = holds().paths.find(path_);
    // Erasing by iterator removes one entry; erasing by value would drop the holds of others on
    // this path.
    if (found != holds().paths.end()) holds().paths.erase(found);
    path_.clear();
}

}  // namespace qel::talkpane
