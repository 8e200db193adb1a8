#pragma once

#include <array>
#include <condition_variable>
#include <mutex>

namespace parlo::manager {

// Per-module state of the contacts data's synchronisation (1 enterprise, 2 group, 3 friend,
// 4 user): 0 pending, 1 failed, 2 succeeded.
class SyncVersionMgr {
public:
    enum Module { enterprise = 1, group = 2, friends = 3, user = 4 };

    virtual ~SyncVersionMgr() = default;

    // Every module back to pending.
    void reinitModuleSyncStatus();
    // Both wake every thread waiting for the module.
    void setModuleSyncStatus(Module module, int status);
    void setAllModuleSyncStatus(int status);
    int getModuleSyncStatus(Module module) const;

    bool isModuleSyncSucceeded(Module module) const;
    // The module's status once it is no longer pending, or when the engine's module-sync wait
    // has passed (logged); another module number gives 2 at once.
    int joinModuleSyncCompleted(unsigned module);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::array<int, 5> status_{};  // index = module
};

extern SyncVersionMgr syncVersionMgr;

}  // namespace parlo::manager
