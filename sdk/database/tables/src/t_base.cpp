/*
 * Ties a table object to the user or message database and prepares its statements there. The
 * constructor looks the database up, and each compile call repeats the lookup while the pointer is
 * still null.
 */
#include "parlo_tables/t_base.h"

#include "parlo_core/log.h"
#include "parlo_database/sql_exception.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/db_user.h"

namespace parlo::database {

TBase::TBase(int dbType) : dbType_(dbType) {
    initDB();
}

void TBase::initDB() {
    if (database_ != nullptr) return;
    switch (dbType_) {
        case kUserDatabase:
            database_ = user::DBUser::getInstance();
            break;
        case kMessageDatabase:
            database_ = message::DBMessage::getInstance();
            break;
        default:
            PARLO_LOGE << "unknow database. "
                       << " dbType=" << dbType_;
    }
}

std::shared_ptr<sqlite::Statement> TBase::compileSQL(const std::string& sql) {
    initDB();
    // Still null, for instance after an unknown `dbType_`: the throw reaches callers as the error
    // type that removeRows and writeRow already catch.
    if (database_ == nullptr) throw sqlite::SqlException(-1, "db is nullptr!");
    return database_->compileSQL(sql);
}

std::shared_ptr<sqlite::Statement> TBase::compileCachedSQL(const char* sql) {
    initDB();
    if (database_ == nullptr) throw sqlite::SqlException(-1, "db is nullptr!");
    return database_->compileCachedSQL(sql);
}

}  // namespace parlo::database
