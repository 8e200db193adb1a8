/*
 * Tracks whether the enterprise, group, friend and user modules have finished their version sync,
 * and lets threads wait for that. A module's outcome arrives through setModuleSyncStatus, either
 * as one final status or as one of several counted completions; store then records it and wakes
 * the waiters. A success is passed on to bizMessageMgr after the module's lock is released. The
 * rest reads and writes module versions and the ids still to be synced.
 */
#include "parlo_managers/sync_version_mgr.h"

#include "parlo_base/account_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_managers/biz_message_mgr.h"
#include "parlo_managers/domain_managers.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/clock_wait.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_contact_sync_info.h"
#include "parlo_tables/t_user_version.h"

namespace parlo::manager {
namespace {

using database::user::TSyncInfo;
using database::user::TUserVersion;

// saveSyncInfo writes these values to the table and getSyncInfo sorts by them, so changing one
// would misread rows that are already stored.
constexpr int fullSync = 1;
constexpr int deleteSync = 2;
constexpr int updateSync = 3;

const char* timeoutText(unsigned module) {
    switch (module) {
        case SyncVersionMgr::enterprise:
            return "enter sync wait_for timeout!!!";
        case SyncVersionMgr::group:
            return "group sync wait_for timeout!!!";
        case SyncVersionMgr::friends:
            return "friend sync wait_for timeout!!!";
        // joinModuleSyncCompleted rejects unknown modules before it asks for a text, so this
        // branch serves the user module.
        default:
            return "user sync wait_for timeout!!!";
    }
}

bool startModuleManager(unsigned moduleType) {
    switch (moduleType) {
        case SyncVersionMgr::enterprise:
            return enterpriseMgr.startSyncLatestVersion();
        case SyncVersionMgr::group:
            return groupMgr.startSyncLatestVersion();
        case SyncVersionMgr::friends:
            return friendMgr.startSyncLatestVersion();
        case SyncVersionMgr::user:
            return userMgr.startSyncLatestVersion();
        default:
            return false;  // no manager: the module counts as failed
    }
}

}  // namespace

SyncVersionMgr syncVersionMgr PARLO_STATIC_OBJECT(syncVersionMgr);

// Module types count from 1 and the array from 0, so type 1 is modules_[0]. Other values, such as
// the 0 that getModuleType gives for an unknown name, yield null, which callers must test.
SyncVersionMgr::ModuleState* SyncVersionMgr::stateOf(unsigned moduleType) {
    return moduleType >= enterprise && moduleType <= user ? &modules_[moduleType - 1] : nullptr;
}

const SyncVersionMgr::ModuleState* SyncVersionMgr::stateOf(unsigned moduleType) const {
    return moduleType >= enterprise && moduleType <= user ? &modules_[moduleType - 1] : nullptr;
}

// Records a status and ends a count in progress, so that leftovers cannot leak into the next one.
// The caller must hold the module's mutex. Waiters are woken for a pending status too and test it
// again themselves.
void SyncVersionMgr::store(ModuleState& state, int status) {
    state.status = status;
    state.counting = false;
    state.expected = -1;
    state.completed = 0;
    state.anyFailed = false;
    state.changed.notify_all();
}

// Gives the outcome of a count, or -1 while the expected number is unknown or not yet reached.
// With 3 expected and 2 completed the answer is -1; the third settles it, and a single failure
// makes the whole module failed. Callers take a negative value as not settled, so no status may be
// negative.
int SyncVersionMgr::settledCount(ModuleState& state) {
    if (state.expected < 0 || state.completed < state.expected) return -1;
    return state.anyFailed ? failed : succeeded;
}

int SyncVersionMgr::getModuleSyncStatus(unsigned moduleType) const {
    const bool isDbOpen = database::user::DBUser::getInstance()->isDbOpen();
    int status = pending;
    if (const ModuleState* state = stateOf(moduleType)) {
        std::lock_guard lock(state->mutex);
        status = state->status;
    }
    // Before authentication, an open user database is enough: a pending module is then reported as
    // succeeded, so that local data can be used. A failed status is never softened this way.
    if (status == succeeded || (status == pending && isDbOpen && !accountMgr.isAuthenticated()))
        return succeeded;
    PARLO_LOGE << " moduleType=" << moduleType << ","
               << " stat=" << status << ","
               << " isDbOpen=" << (isDbOpen ? "true" : "false") << ",";
    return status;
}

bool SyncVersionMgr::isModuleSyncSucceeded(unsigned moduleType) const {
    return getModuleSyncStatus(moduleType) == succeeded;
}

// Blocks until the module has a status, the configured wait runs out or stopWaits is called, and
// returns the status held at that moment. The result can therefore still be pending. An unknown
// module has nothing to wait for and reads as succeeded.
int SyncVersionMgr::joinModuleSyncCompleted(unsigned moduleType) {
    ModuleState* state = stateOf(moduleType);
    if (!state) return succeeded;
    std::unique_lock lock(state->mutex);
    if (state->status != pending) return state->status;
    waitUpTo(state->changed, lock, engineTimings().moduleSyncWait,
             [&] { return state->status == pending && !waitsStopped_; });
    if (state->status == pending && !waitsStopped_) PARLO_LOGE << timeoutText(moduleType);
    return state->status;
}

void SyncVersionMgr::setModuleSyncStatus(unsigned moduleType, int status) {
    PARLO_LOGI << " moduleType=" << moduleType << ","
               << " status=" << status << ",";
    int stored = status;
    if (ModuleState* state = stateOf(moduleType)) {
        std::lock_guard lock(state->mutex);
        // While a count is open, a call is one completion among several and does not set the
        // status by itself. Completions may come in before expectModuleCompletions names their
        // number; they are added up and the count stays unsettled until then.
        if (state->counting) {
            ++state->completed;
            state->anyFailed = state->anyFailed || status != succeeded;
            stored = settledCount(*state);
            if (stored < 0) return;  // more completions to come
        }
        store(*state, stored);
    } else {
        PARLO_LOGE << "moduleType=" << moduleType << " value is unknown!!";
    }
    // After the module's lock is released: the replay takes the notice lock, which comes first.
    if (stored == succeeded) bizMessageMgr.doSyncModuleSucceeded(moduleType);
}

// Sets the modules one after another, each under its own lock, and ends their counts. Unlike
// setModuleSyncStatus it does not tell bizMessageMgr, even when the status is succeeded.
void SyncVersionMgr::setAllModuleSyncStatus(int status) {
    PARLO_LOGI << "status=" << status;
    for (ModuleState& state : modules_) {
        std::lock_guard lock(state.mutex);
        store(state, status);
    }
}

// Puts the modules back to pending and empties the cache of bizMessageMgr. A count still open ends
// here, so a late expectModuleCompletions for it returns without effect.
void SyncVersionMgr::reinitModuleSyncStatus() {
    PARLO_FUNCTION_TRACER();
    setAllModuleSyncStatus(pending);
    bizMessageMgr.clearCache();
}

// Releases the threads in joinModuleSyncCompleted. The statuses stay as they are, so a released
// waiter may return pending, and no timeout is logged for it.
void SyncVersionMgr::stopWaits() {
    waitsStopped_ = true;
    for (ModuleState& state : modules_) {
        // Taking the lock orders the flag before a waiter's next test of it.
        { std::lock_guard lock(state.mutex); }
        state.changed.notify_all();
    }
}

// Opens a count for a module whose sync takes several requests. Call it before starting them, or
// an early completion would be stored as the final status. The current status is left alone.
void SyncVersionMgr::countModuleCompletions(unsigned moduleType) {
    ModuleState* state = stateOf(moduleType);
    if (!state) return;
    std::lock_guard lock(state->mutex);
    state->counting = true;
    state->expected = -1;
    state->completed = 0;
    state->anyFailed = false;
}

void SyncVersionMgr::expectModuleCompletions(unsigned moduleType,
                                             const std::vector<std::uint32_t>& requestIds) {
    ModuleState* state = stateOf(moduleType);
    if (!state) return;
    // The set counts a repeated id once, and 0 marks a refused request that will never complete.
    // Ids 7, 7, 0 and 9 give 2 expected completions and a module that ends as failed.
    std::set<std::uint32_t> started(requestIds.begin(), requestIds.end());
    const bool anyRefused = started.erase(0) != 0;
    int stored = pending;
    {
        std::lock_guard lock(state->mutex);
        if (!state->counting) return;  // a reset ended the count meanwhile
        state->expected = static_cast<std::int64_t>(started.size());
        state->anyFailed = state->anyFailed || anyRefused;
        // The count may settle right here, when the completions came first or when none is
        // expected. Only refused requests give failed at once; an empty list gives succeeded
        // unless a failure was already counted.
        stored = settledCount(*state);
        if (stored < 0) return;
        store(*state, stored);
    }
    PARLO_LOGI << " moduleType=" << moduleType << ","
               << " status=" << stored << ",";
    // As in setModuleSyncStatus, the replay runs outside the block that holds the module's lock.
    if (stored == succeeded) bizMessageMgr.doSyncModuleSucceeded(moduleType);
}

// The names are matched exactly; another name is logged and gives 0, which stateOf does not
// accept.
int SyncVersionMgr::getModuleType(const std::string& moduleName) {
    if (moduleName == "enter") return enterprise;
    if (moduleName == "group") return group;
    if (moduleName == "friend") return friends;
    if (moduleName == "user") return user;
    PARLO_LOGE << " moduleName=" << moduleName << ","
               << " unkown!!";
    return 0;
}

// Stores the three id sets with both versions in one transaction, so that a failure in one set
// also undoes the sets inserted before it. An unknown module is refused before the database is
// touched.
bool SyncVersionMgr::saveSyncInfo(unsigned moduleType, int localVersion, int serverVersion,
                                  const std::set<std::uint32_t>& fulls,
                                  const std::set<std::uint32_t>& deletes,
                                  const std::set<std::uint32_t>& updates) {
    PARLO_LOGI << " moduleType=" << moduleType << ","
               << " localVersion=" << localVersion << ","
               << " serverVersion=" << serverVersion << ",";
    if (!stateOf(moduleType)) {
        PARLO_LOGE << "unknow module. "
                   << " moduleType=" << moduleType << ",";
        return false;
    }
    // The sets are held by reference, which is enough because the array does not outlive the call.
    const struct {
        const std::set<std::uint32_t>& ids;
        int syncType;
        const char* failure;
    } steps[] = {{fulls, fullSync, "insertSyncType fulls failed."},
                 {deletes, deleteSync, "insertSyncType deletes failed."},
                 {updates, updateSync, "insertSyncType updates failed."}};
    TSyncInfo* table = TSyncInfo::getInstance();
    database::AutoTransaction transaction(table);
    for (const auto& step : steps) {
        if (!table->insertSyncType(static_cast<int>(moduleType), step.ids, step.syncType, localVersion,
                                   serverVersion)) {
            PARLO_LOGE << step.failure;
            PARLO_LOGE << "saveSyncInfo failed.";
            transaction.rollback();
            return false;
        }
    }
    return true;
}

// Sorts the stored records of a module into the three sets, with an id ending up in exactly one of
// them.
SyncInfoSets SyncVersionMgr::getSyncInfo(int moduleType) {
    SyncInfoSets sets;
    for (const auto& record : TSyncInfo::getInstance()->querySyncRecord(moduleType, -1)) {
        std::set<std::uint32_t>* target = nullptr;
        switch (record.syncType) {
            case fullSync:
                target = &sets.fulls;
                break;
            case deleteSync:
                target = &sets.deletes;
                break;
            case updateSync:
                target = &sets.updates;
                break;
            default:
                // Goes on to the next record before the erase below, so an unknown type does not
                // disturb where an id was placed earlier.
                continue;
        }
        // The last record read for an id decides. If id 5 comes first as an update and then as a
        // deletion, it is taken out of updates and ends in deletes.
        for (std::set<std::uint32_t>* set : {&sets.fulls, &sets.deletes, &sets.updates})
            set->erase(record.id);
        target->insert(record.id);
    }
    return sets;
}

void SyncVersionMgr::startSyncLatestVersion(unsigned moduleType) {
    PARLO_LOGI << " moduleType=" << moduleType << ",";
    // A sync that was started reports its own outcome later. One that could not start is marked
    // failed now, so that threads waiting for the module do not sit out the full wait; with a
    // count open, this is one failed completion.
    if (startModuleManager(moduleType)) return;
    setModuleSyncStatus(moduleType, failed);
    PARLO_LOGE << " moduleType=" << moduleType << ","
               << " sync failed.";
}

int SyncVersionMgr::getModuleVersion(int moduleType) {
    return TUserVersion::getInstance()->getModuleVersion(moduleType);
}

bool SyncVersionMgr::saveModuleVersion(int moduleType, int version) {
    return TUserVersion::getInstance()->saveModuleVersion(moduleType, version);
}

bool SyncVersionMgr::addModuleVersion(int moduleType) {
    return TUserVersion::getInstance()->addModuleVersion(moduleType);
}

}  // namespace parlo::manager
