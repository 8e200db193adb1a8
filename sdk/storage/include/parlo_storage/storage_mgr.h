#pragma once

#include <cstdint>
#include <future>
#include <unordered_set>

namespace parlo::database {
class DBBase;
}

namespace parlo::manager {

// Opens the signed-in user's two databases at login and closes them at logout and shutdown.
class StorageMgr {
public:
    // The user database opening on a thread of its own beside the caller's work.
    class UsersOpening {
    public:
        UsersOpening(bool messagesOpen, std::future<bool> usersUsable, int32_t uid);
        // Until the user database is usable (its tables checked; a write waits for the hook's
        // statements that its thread still prepares) or has failed; true when both are open.
        bool wait();

    private:
        bool messagesOpen_;
        std::future<bool> usersUsable_;
        int32_t uid_;
    };

    // True when both databases are open for `uid` (0: the account manager's user id); they open
    // side by side, the user database on a thread of its own, and each that fails is logged.
    static bool initializeDB(int32_t uid);
    // The same for a caller with work of its own on the message database meanwhile (the login's):
    // the message database is open (or has failed) on return, the user database once `wait` returns.
    static UsersOpening openMessagesFirst(int32_t uid);
    // Closes every database opened here, once the user database's opening thread has ended.
    static void closeDB();
};

// The databases StorageMgr has opened; it never shrinks.
using RegisteredDatabases = std::unordered_set<database::DBBase*>;
extern RegisteredDatabases registeredDatabases;

}  // namespace parlo::manager
