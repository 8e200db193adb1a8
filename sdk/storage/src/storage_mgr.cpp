#include "parlo_storage/storage_mgr.h"

#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_tables/db_base.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/db_user.h"

namespace parlo::manager {

RegisteredDatabases registeredDatabases PARLO_STATIC_OBJECT(storageDatabases) = RegisteredDatabases(8);

namespace {

bool open(database::DBBase* db, int32_t uid, const std::function<void(bool)>& usable = {}) {
    // Said before a waiter hears of the failure (the database answers before it returns), so
    // the line comes before anything the waiter does next.
    bool said = false;
    const auto sayFailed = [&] {
        if (std::exchange(said, true)) return;
        PARLO_LOGF << "file " << db->getDatabaseName() << " initDB failed.!!!";
    };
    const bool opened = db->initDB(static_cast<uint32_t>(uid), [&](bool usableNow) {
        if (!usableNow) sayFailed();
        if (usable) usable(usableNow);
    });
    if (!opened) sayFailed();
    return opened;
}

// The user database's opening thread, which goes on preparing its hook's statements once it
// reported the database usable: joined before the databases open again or close.
std::mutex finishingMutex;
std::future<bool> usersFinishing;

void joinUsersFinishing() {
    std::future<bool> finishing;
    {
        std::lock_guard lock(finishingMutex);
        finishing = std::move(usersFinishing);
    }
    if (!finishing.valid()) return;
    try {
        finishing.get();
    } catch (const std::exception& e) {
        // Its hook's statements failed after the database was reported usable.
        PARLO_LOGE << "the user database's opening thread failed: " << e.what();
    }
}

// The signed-in user's databases.
std::array<database::DBBase*, 2> userDatabases() {
    return {database::message::DBMessage::getInstance(), database::user::DBUser::getInstance()};
}

// The thread of the last opening ahead: joined before the databases close and before another
// one begins. The opening's outcome goes to its task's own future.
std::future<void> aheadRunning;

void joinTheOpeningAhead() {
    std::future<void> running;
    {
        std::lock_guard lock(finishingMutex);
        running = std::move(aheadRunning);
    }
    if (running.valid()) running.wait();
}

// Whether the user's database folder holds what an earlier sign-in made.
bool madeByAnEarlierSignIn(int32_t uid) {
    std::error_code error;
    const bool empty = std::filesystem::is_empty(
        configMgr.getUserPath(static_cast<uint32_t>(uid), ConfigMgr::databaseFolder), error);
    return !error && !empty;
}

}  // namespace

StorageMgr::UsersOpening::UsersOpening(bool messagesOpen, std::future<bool> usersUsable, int32_t uid)
    : messagesOpen_(messagesOpen), usersUsable_(std::move(usersUsable)), uid_(uid) {}

bool StorageMgr::UsersOpening::wait() {
    const bool usersOpen =
        usersUsable_.valid() ? usersUsable_.get() : open(database::user::DBUser::getInstance(), uid_);
    return messagesOpen_ && usersOpen;
}

bool StorageMgr::initializeDB(int32_t uid) {
    return openMessagesFirst(uid).wait();
}

StorageMgr::UsersOpening StorageMgr::openMessagesFirst(int32_t uid) {
    if (uid == 0) uid = accountMgr.getUserId();
    const auto [messages, users] = userDatabases();
    registeredDatabases.insert(messages);
    registeredDatabases.insert(users);
    // Side by side: opening a file derives its key (tens of milliseconds of PBKDF2 each), the
    // longest step of a login.
    joinUsersFinishing();
    auto usable = std::make_shared<std::promise<bool>>();
    std::future<bool> usersUsable = usable->get_future();
    try {
        auto opening = std::async(std::launch::async, [users = users, uid, usable] {
            bool told = false;
            try {
                return open(users, uid, [&](bool open) {
                    told = true;
                    usable->set_value(open);
                });
            } catch (...) {
                // The waiter hears of it through its future, as from the open's own before.
                if (!told) usable->set_exception(std::current_exception());
                throw;
            }
        });
        std::lock_guard lock(finishingMutex);
        usersFinishing = std::move(opening);
    } catch (const std::system_error& e) {
        PARLO_LOGW << "no thread to open the user database beside the messages: " << e.what();
        usersUsable = {};
    }
    const bool messagesOpen = open(messages, uid);
    return UsersOpening(messagesOpen, std::move(usersUsable), uid);
}

std::packaged_task<StorageMgr::UsersOpening()> StorageMgr::openAhead(int32_t uid) {
    const auto [messages, users] = userDatabases();
    if (messages->isDbOpen() || users->isDbOpen() || !madeByAnEarlierSignIn(uid)) return {};
    return std::packaged_task<UsersOpening()>([uid] { return openMessagesFirst(uid); });
}

void StorageMgr::runAhead(std::packaged_task<UsersOpening()> opening) {
    if (!opening.valid()) return;
    auto task = std::make_shared<std::packaged_task<UsersOpening()>>(std::move(opening));
    joinTheOpeningAhead();
    try {
        auto running = std::async(std::launch::async, [task] { (*task)(); });
        std::lock_guard lock(finishingMutex);
        aheadRunning = std::move(running);
    } catch (const std::system_error& e) {
        PARLO_LOGW << "no thread to open the databases ahead: " << e.what();
        (*task)();
    }
}

void StorageMgr::closeOpenedAhead(std::future<UsersOpening> opening) {
    if (!opening.valid()) return;
    try {
        opening.get().wait();
    } catch (const std::exception& e) {
        PARLO_LOGE << "the databases' opening ahead failed: " << e.what();
    }
    PARLO_LOGI << "the login did not succeed: the databases opened ahead close";
    closeDB();
}

void StorageMgr::closeDB() {
    joinTheOpeningAhead();
    joinUsersFinishing();
    for (database::DBBase* db : registeredDatabases) {
        PARLO_LOGI << "close db " << db->getDatabaseName();
        db->closeDB();
    }
}

}  // namespace parlo::manager
