#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace parlo::manager {

// A module's pending sync records by what its manager has to do with each object; an id is in at
// most one of the three.
struct SyncInfoSets {
    std::set<std::uint32_t> fulls;    // pull in full
    std::set<std::uint32_t> updates;  // pull the changes
    std::set<std::uint32_t> deletes;  // drop
};

// The version sync of the four contact modules (1 enterprise, 2 group, 3 friend, 4 user): each
// module's status (0 pending, 1 failed, 2 succeeded) with a lock and a condition of its own, the
// pending records of the contacts database and the stored module versions.
//
// A status of 2 replays the change notices held back for the module (BizMessageMgr), which
// writes the contacts database under the notice lock: no status may be set inside a contacts
// transaction, or a notice pass waiting for that transaction and the setter waiting for the notice
// lock would block each other.
class SyncVersionMgr {
public:
    enum Module : unsigned { enterprise = 1, group = 2, friends = 3, user = 4 };
    enum Status : int { pending = 0, failed = 1, succeeded = 2 };

    virtual ~SyncVersionMgr() = default;

    // The stored status; 2 also for a pending module while the contacts database is open and no
    // account is logged in (local data is complete before a login). Anything but 2 is logged.
    int getModuleSyncStatus(unsigned moduleType) const;
    bool isModuleSyncSucceeded(unsigned moduleType) const;
    // Waits while the module is pending, at most the engine's module-sync wait (logged when it
    // passes); the status then. 2 at once for a type outside 1..4.
    int joinModuleSyncCompleted(unsigned moduleType);
    // Stores the status and wakes the module's waiters; 2 then replays the module's held notices.
    // While the module counts completions (expectModuleCompletions) it counts one instead.
    void setModuleSyncStatus(unsigned moduleType, int status);
    // Stores the status in every module and wakes all waiters; replays nothing, ends every count.
    void setAllModuleSyncStatus(int status);
    // Every module back to pending and the held notices forgotten: a login starts afresh.
    void reinitModuleSyncStatus();
    // At shutdown: workers waiting for a module's sync go on at once, and none waits from then on,
    // so the task pool's join never waits out the sync limit.
    void stopWaits();

    // Several requests of one module settle its status together. `countModuleCompletions` comes
    // before the module's requests start: from then on their completions' setModuleSyncStatus
    // calls are counted, not stored. `expectModuleCompletions` then gives the request ids started
    // (0 for one refused, which counts as failed): once as many completions as distinct non-zero
    // ids are counted, the module's status becomes 2 when every one succeeded, else 1.
    void countModuleCompletions(unsigned moduleType);
    void expectModuleCompletions(unsigned moduleType, const std::vector<std::uint32_t>& requestIds);

    // "enter" 1, "group" 2, "friend" 3, "user" 4 (exact case); 0 and a log line otherwise.
    static int getModuleType(const std::string& moduleName);

    // The module's pending records (sync types 1 full, 2 delete, 3 update) in one transaction;
    // false, with nothing kept, when one of the three inserts fails or the type is unknown.
    bool saveSyncInfo(unsigned moduleType, int localVersion, int serverVersion,
                      const std::set<std::uint32_t>& fulls, const std::set<std::uint32_t>& deletes,
                      const std::set<std::uint32_t>& updates);
    // The module's pending records folded in local-version order: the newest record of an id
    // decides its set.
    SyncInfoSets getSyncInfo(int moduleType);
    // Runs the module's manager; a manager that fails sets the module to 1.
    void startSyncLatestVersion(unsigned moduleType);

    int getModuleVersion(int moduleType);
    bool saveModuleVersion(int moduleType, int version);
    bool addModuleVersion(int moduleType);

private:
    struct ModuleState {
        mutable std::mutex mutex;
        std::condition_variable changed;
        int status = pending;
        // Completions of several requests: counting from countModuleCompletions, with the number
        // to wait for once expectModuleCompletions gave it (-1 until then).
        bool counting = false;
        std::int64_t expected = -1;
        std::int64_t completed = 0;
        bool anyFailed = false;
    };

    ModuleState* stateOf(unsigned moduleType);
    const ModuleState* stateOf(unsigned moduleType) const;
    // Under the module's lock: stores and wakes the waiters, ending any count.
    static void store(ModuleState& state, int status);
    // Under the module's lock: the settled status once every expected completion is counted,
    // else -1.
    static int settledCount(ModuleState& state);

    std::array<ModuleState, 4> modules_;
    std::atomic<bool> waitsStopped_{false};
};

extern SyncVersionMgr syncVersionMgr;

}  // namespace parlo::manager
