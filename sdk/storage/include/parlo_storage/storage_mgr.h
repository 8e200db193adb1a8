#pragma once

#include <cstdint>
#include <unordered_set>

namespace parlo::database {
class DBBase;
}

namespace parlo::manager {

// Opens the signed-in user's two databases at login and closes them at logout and shutdown.
class StorageMgr {
public:
    // True when both databases are open for `uid` (0: the account manager's user id); they open
    // side by side, the user database on a thread of its own, and each that fails is logged.
    static bool initializeDB(int32_t uid);
    // Closes every database opened here.
    static void closeDB();
};

// The databases StorageMgr has opened; it never shrinks.
using RegisteredDatabases = std::unordered_set<database::DBBase*>;
extern RegisteredDatabases registeredDatabases;

}  // namespace parlo::manager
