#pragma once

#include <array>
#include <mutex>

namespace parlo::manager {

// Per-module state of the contacts data's synchronisation (1 enterprise, 2 group, 3 friend,
// 4 user); 0 is pending.
class SyncVersionMgr {
public:
    enum Module { enterprise = 1, group = 2, friends = 3, user = 4 };

    virtual ~SyncVersionMgr() = default;

    // Every module back to pending.
    void reinitModuleSyncStatus();
    void setModuleSyncStatus(Module module, int status);
    int getModuleSyncStatus(Module module) const;

private:
    mutable std::mutex mutex_;
    std::array<int, 5> status_{};  // index = module
};

extern SyncVersionMgr syncVersionMgr;

}  // namespace parlo::manager
