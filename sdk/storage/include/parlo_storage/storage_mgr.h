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
        UsersOpening(bool messagesOpen, std::future<bool> usersOpen, int32_t uid);
        // Until the user database is open (or has failed); true when both are open.
        bool wait();

    private:
        bool messagesOpen_;
        std::future<bool> usersOpen_;
        int32_t uid_;
    };

    // True when both databases are open for `uid` (0: the account manager's user id); they open
    // side by side, the user database on a thread of its own, and each that fails is logged.
    static bool initializeDB(int32_t uid);
    // The same for a caller with work of its own on the message database meanwhile (the login's):
    // the message database is open (or has failed) on return, the user database once `wait` returns.
    static UsersOpening openMessagesFirst(int32_t uid);
    // Derives the page keys of `uid`'s two databases on threads of their own, for the opens of
    // initializeDB to take: a login starts them as it asks, so they run during its round trip.
    static void deriveKeysAhead(int32_t uid);
    // Lets go of keys derived ahead that no open took (a refused login's), once derived.
    static void dropKeysAhead();
    // Closes every database opened here, and lets go of keys derived ahead.
    static void closeDB();
};

// The databases StorageMgr has opened; it never shrinks.
using RegisteredDatabases = std::unordered_set<database::DBBase*>;
extern RegisteredDatabases registeredDatabases;

}  // namespace parlo::manager
