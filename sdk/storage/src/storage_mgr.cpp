#include "parlo_storage/storage_mgr.h"

#include <array>
#include <future>
#include <system_error>

#include "parlo_base/account_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_tables/db_base.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/db_user.h"

namespace parlo::manager {

RegisteredDatabases registeredDatabases PARLO_STATIC_OBJECT(storageDatabases) = RegisteredDatabases(8);

namespace {

bool open(database::DBBase* db, int32_t uid) {
    if (db->initDB(static_cast<uint32_t>(uid))) return true;
    PARLO_LOGF << "file " << db->getDatabaseName() << " initDB failed.!!!";
    return false;
}

// The signed-in user's databases.
std::array<database::DBBase*, 2> userDatabases() {
    return {database::message::DBMessage::getInstance(), database::user::DBUser::getInstance()};
}

}  // namespace

StorageMgr::UsersOpening::UsersOpening(bool messagesOpen, std::future<bool> usersOpen, int32_t uid)
    : messagesOpen_(messagesOpen), usersOpen_(std::move(usersOpen)), uid_(uid) {}

bool StorageMgr::UsersOpening::wait() {
    const bool usersOpen =
        usersOpen_.valid() ? usersOpen_.get() : open(database::user::DBUser::getInstance(), uid_);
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
    std::future<bool> usersOpened;
    try {
        usersOpened = std::async(std::launch::async, open, users, uid);
    } catch (const std::system_error& e) {
        PARLO_LOGW << "no thread to open the user database beside the messages: " << e.what();
    }
    const bool messagesOpen = open(messages, uid);
    return UsersOpening(messagesOpen, std::move(usersOpened), uid);
}

void StorageMgr::closeDB() {
    for (database::DBBase* db : registeredDatabases) {
        PARLO_LOGI << "close db " << db->getDatabaseName();
        db->closeDB();
    }
}

}  // namespace parlo::manager
