#include "hook_callbacks.h"

#include <sstream>

#include "parlo_core/log.h"
#include "parlo_database/sql_exception.h"
#include "sqlite_db.h"

namespace parlo::sqlite {
namespace {

int hookOp(int sqliteOp) {
    switch (sqliteOp) {
        case SQLITE_DELETE:
            return kHookDelete;
        case SQLITE_UPDATE:
            return kHookUpdate;
        default:
            return kHookInsert;
    }
}

// Runs one call of the hook object; what it throws is logged with the call's own pieces. The
// hooks run for every row written: nothing is built for the log unless a call failed.
template <class Call, class Describe>
void guarded(const char* function, Call call, Describe describe) {
    const auto report = [&](const std::string& what) {
        std::ostringstream failure;
        failure << what;
        describe(failure);
        PARLO_LOG_AS(log::error, log::qualifiedFunctionName(function)) << failure.str();
    };
    try {
        call();
    } catch (const SqlException& e) {
        report("errcode=" + std::to_string(e.getCode()) + ", message=" + e.getMessage() + ", ");
    } catch (const std::exception& e) {
        report(std::string("exception. ") + e.what() + ", ");
    } catch (...) {
        report("unknown exception. ");
    }
}

}  // namespace

void sqlitePreUpdateHook(void* userData, sqlite3*, int op, const char*, const char* table,
                         sqlite3_int64 oldRowid, sqlite3_int64 newRowid) {
    auto* database = static_cast<SQLiteDB*>(userData);
    if (database == nullptr) return;
    const int mapped = hookOp(op);
    database->oldRowid = oldRowid;
    database->op = mapped;
    SQLiteHook* hook = database->hook;
    if (hook == nullptr) return;
    guarded(
        __PRETTY_FUNCTION__, [&] { hook->onPreUpdate(database->hookApi, mapped, table, oldRowid, newRowid); },
        [&](std::ostream& record) {
            record << " op=" << op << ","
                   << " zName=" << table << ","
                   << " oldRowid=" << oldRowid << ","
                   << " newRowid=" << newRowid << ",";
        });
}

void sqliteUpdateHook(void* userData, int op, const char*, const char* table, sqlite3_int64 rowid) {
    auto* database = static_cast<SQLiteDB*>(userData);
    if (database == nullptr) return;
    const int mapped = hookOp(op);
    database->rowid = rowid;
    database->op = mapped;
    SQLiteHook* hook = database->hook;
    if (hook == nullptr) return;
    guarded(
        __PRETTY_FUNCTION__, [&] { hook->onUpdate(database->hookApi, mapped, table, rowid); },
        [&](std::ostream& record) {
            record << " op=" << op << ","
                   << " zName=" << table << ","
                   << " rowid=" << rowid << ",";
        });
}

int sqliteCommitHook(void* userData) {
    auto* database = static_cast<SQLiteDB*>(userData);
    SQLiteHook* hook = database ? database->hook.load() : nullptr;
    if (hook == nullptr) return 0;
    // A hook object that throws cannot vouch for the commit either.
    bool commit = false;
    guarded(
        __PRETTY_FUNCTION__, [&] { commit = hook->onCommit(); }, [](std::ostream&) {});
    return commit ? 0 : -1;
}

void sqliteRollbackHook(void* userData) {
    auto* database = static_cast<SQLiteDB*>(userData);
    if (database == nullptr) return;
    database->oldRowid = 0;
    database->rowid = 0;
    SQLiteHook* hook = database->hook;
    if (hook != nullptr)
        guarded(
            __PRETTY_FUNCTION__, [&] { hook->onRollback(); }, [](std::ostream&) {});
}

}  // namespace parlo::sqlite
