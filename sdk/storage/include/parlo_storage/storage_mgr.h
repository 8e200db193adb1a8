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
    // openMessagesFirst as a task for runAhead, to begin before the caller knows it will use the
    // databases (a login's call, whose answer comes a round trip later): the key derivations run
    // meanwhile. Empty unless neither database is open and an earlier sign-in of `uid` made its
    // files, so that a login that fails makes no files and leaves an open database alone.
    static std::packaged_task<UsersOpening()> openAhead(int32_t uid);
    // Runs such a task on a thread of its own (on the caller's when none can be started).
    static void runAhead(std::packaged_task<UsersOpening()> opening);
    // Closes what an opening ahead opened, once it has ended: the login it was begun for failed.
    static void closeOpenedAhead(std::future<UsersOpening> opening);
    // Closes every database opened here, once an opening ahead and the user database's opening
    // thread have ended.
    static void closeDB();
};

// The databases StorageMgr has opened; it never shrinks.
using RegisteredDatabases = std::unordered_set<database::DBBase*>;
extern RegisteredDatabases registeredDatabases;

}  // namespace parlo::manager
