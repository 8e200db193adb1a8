/*
 * Records which ids changed in a module, with the kind of change and the local and server
 * versions, in `sync_version_info`. insertSyncType writes the rows, querySyncRecord reads them
 * back in local version order, and remove drops them again. Both the insert and the `select *` go
 * by column position, so the table's column order is part of this code.
 */
#include "parlo_tables/t_contact_sync_info.h"

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "sql_error_text.h"
#include "row_writes.h"

namespace parlo::database::user {

TSyncInfo* TSyncInfo::getInstance() {
    static TSyncInfo instance;
    return &instance;
}

bool TSyncInfo::insertSyncType(int moduleType, const std::set<std::uint32_t>& ids, int syncType,
                               int localVersion, int serverVersion) {
    // Taken once, so the rows of one call share the same time.
    const std::int64_t now = common::Utils::getNowMilliseconds();
    // The first id that changes no row ends the batch with false; ids written before it are not
    // undone here. An empty set gives true.
    return writeRows(
        [&] { return compileSQL("replace into sync_version_info values(?, ?, ?, ?, ?, ?)"); }, ids,
        [&](sqlite::Statement& statement, std::uint32_t id) {
            // Bound unsigned, as remove looks it up.
            statement.bind(1, static_cast<unsigned int>(id));
            statement.bind(2, moduleType);
            statement.bind(3, syncType);
            statement.bind(4, localVersion);
            statement.bind(5, serverVersion);
            statement.bind(6, now);
        },
        [](log::RecordStream& line, std::uint32_t id) { line << " id=" << id << ","; },
        {PARLO_FUNCTION_NAME(),
         " syncType=" + std::to_string(syncType) + "," + " localVersion=" + std::to_string(localVersion) + "," +
             " serverVersion=" + std::to_string(serverVersion) + ",",
         log::error, "insertSyncType failed."});
}

std::list<SyncRecord> TSyncInfo::querySyncRecord(int moduleType, int fromLocalVersion) {
    std::list<SyncRecord> records;
    // -1 asks for every local version; another value is an inclusive lower bound, so 5 returns
    // versions 5 and 6 but not 4.
    const bool all = fromLocalVersion == -1;
    try {
        auto statement = compileSQL(
            all ? "select * from sync_version_info where module_type=? and sync_type>0 order by local_version"
                : "select * from sync_version_info where module_type=? and local_version>=? and sync_type>0 order "
                  "by local_version");
        statement->bind(1, moduleType);
        // The statement for all versions has no second parameter to bind.
        if (!all) statement->bind(2, fromLocalVersion);
        for (auto row = statement->query(); !row->eof(); row->nextRow())
            records.push_back(
                SyncRecord{row->getUInt(0), row->getInt(1), row->getInt(2), row->getInt(3), row->getInt(4)});
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        // Drops rows read before the error, so a caller gets no partial list; an empty list can
        // therefore also mean a refusal.
        records.clear();
    }
    return records;
}

int TSyncInfo::remove(int moduleType, std::uint32_t id, int syncType) {
    try {
        // A `syncType` of 0 removes the id's rows of whatever type within the module.
        auto statement = compileSQL(
            syncType == 0 ? "delete from sync_version_info where id=? and module_type=?"
                          : "delete from sync_version_info where id=? and module_type=? and sync_type=?");
        statement->bind(1, static_cast<unsigned int>(id));
        statement->bind(2, moduleType);
        if (syncType != 0) statement->bind(3, syncType);
        // The same numbers as kRemoved, kNothingRemoved and, below, kRemoveRefused.
        return statement->execDML() > 0 ? 0 : 2;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " id=" << id << ","
                   << " syncType=" << syncType << ",";
        return 1;
    }
}

}  // namespace parlo::database::user
