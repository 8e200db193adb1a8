#pragma once

#include <cstdint>
#include <list>
#include <set>

#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// Module types of the contact sync: 1 enterprise, 2 group, 3 friend, 4 user.
// Sync types of a pending record: 1 full pull, 2 delete, 3 incremental pull.

// One pending record of `sync_version_info`.
struct SyncRecord {
    std::uint32_t id = 0;  // unsigned like every id, so ids of 2^31 and above read back as stored
    std::int32_t moduleType = 0;
    std::int32_t syncType = 0;
    std::int32_t localVersion = 0;
    std::int32_t serverVersion = 0;
};

// Table `sync_version_info`: objects the version sync of their module still has to pull or drop.
// (Unrelated to the message database's class of the same short name.)
class TSyncInfo final : public TBase {
public:
    static TSyncInfo* getInstance();

    // One record per id, all stamped with one current time; false at the first id not written.
    bool insertSyncType(int moduleType, const std::set<std::uint32_t>& ids, int syncType, int localVersion,
                        int serverVersion);
    // The module's pending records (sync_type > 0), ascending local_version; from -1 gives all,
    // another value those at or above it.
    std::list<SyncRecord> querySyncRecord(int moduleType, int fromLocalVersion);
    // Sync type 0 removes every record of the id in the module. 0 deleted, 2 none, 1 SQL error.
    int remove(int moduleType, std::uint32_t id, int syncType);

private:
    TSyncInfo() : TBase(kUserDatabase) {}
};

}  // namespace parlo::database::user
