#pragma once

#include <string>

#include "popkit/watcher_list.h"

namespace qel::popkit {

// What shows a user's face in the picker: the source trees' rows, every enterprise tree and the
// chosen list.
class face_watcher {
public:
    // The entries of key `key` (a user id) show the face at `path`.
    virtual void face_changed(const std::wstring& key, const std::wstring& path) = 0;

protected:
    ~face_watcher() = default;
};

// The users' faces as they change while a picker is open: the one source its rows learn a new
// face from, whichever tree or list shows them.
class face_changes {
public:
    void watch(face_watcher& watcher) { watchers_.add(watcher); }
    void unwatch(face_watcher& watcher) { watchers_.remove(watcher); }
    void tell(const std::wstring& key, const std::wstring& path) {
        watchers_.tell([&](face_watcher& watcher) { watcher.face_changed(key, path); });
    }

private:
    watcher_list<face_watcher> watchers_;
};

}  // namespace qel::popkit
