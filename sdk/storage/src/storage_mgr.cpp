#include "parlo_storage/storage_mgr.h"

#include "parlo_base/account_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_tables/db_base.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/db_user.h"

namespace parlo::manager {

RegisteredDatabases registeredDatabases PARLO_STATIC_OBJECT(storageDatabases) = RegisteredDatabases(8);

bool StorageMgr::initializeDB(int32_t uid) {
    if (uid == 0) uid = accountMgr.getUserId();
    registeredDatabases.insert(database::message::DBMessage::getInstance());
    registeredDatabases.insert(database::user::DBUser::getInstance());
    for (database::DBBase* db : registeredDatabases) {
        if (!db->initDB(static_cast<uint32_t>(uid))) {
            PARLO_LOGF << "file " << db->getDatabaseName() << " initDB failed.!!!";
            return false;
        }
    }
    return true;
}

void StorageMgr::closeDB() {
    for (database::DBBase* db : registeredDatabases) {
        PARLO_LOGI << "close db " << db->getDatabaseName();
        db->closeDB();
    }
}

}  // namespace parlo::manager
