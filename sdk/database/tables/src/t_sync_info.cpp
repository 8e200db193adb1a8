/*
 * Stores time ranges per session in sync_info, each with a begin, an end and a flag for more data.
 * Rows are added by session, but changed and deleted by their own id, which a caller learns from
 * the SyncInfo values that the queries return. Reads go through toSyncInfo, either for one session
 * or for the whole table grouped by session, and two further queries give the latest end time.
 * Every method catches SQL errors, logs them and answers with a fallback value.
 */
#include "parlo_tables/t_sync_info.h"

#include <chrono>
#include <sstream>

#include "parlo_core/log.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "sql_error_text.h"

namespace parlo::database::message {
namespace {

// Both callers select *, so the positions follow the table: id, session id, session type, begin,
// end, and the flag stored as an integer, where anything but 0 means true.
SyncInfo toSyncInfo(const sqlite::SqlResult& row) {
    return SyncInfo{row.getUInt(0),   row.getUInt(1),   row.getUInt(2),
                    row.getUInt64(3), row.getUInt64(4), row.getInt(5) != 0};
}

}  // namespace

TSyncInfo* TSyncInfo::getInstance() {
    static TSyncInfo instance;
    return &instance;
}

// Adds a row without looking for ranges of the same session that it overlaps or repeats; merging
// is left to the caller. The id is not among the inserted columns.
bool TSyncInfo::insertSyncInfo(std::uint32_t sessionId, std::uint32_t sessionType, std::uint64_t beginTime,
                               std::uint64_t endTime, bool hasMore) {
    // Builds the log text from the arguments when called, so the debug line and both failure lines
    // show the same values.
    const auto values = [&] {
        std::ostringstream text;
        text << " sessionId=" << sessionId << " sessionType=" << sessionType << " beginTime=" << beginTime
             << " endTime=" << endTime << " hasMore=" << hasMore;
        return text.str();
    };
    PARLO_LOGD << values();
    try {
        auto statement = compileCachedSQL(
            "insert into sync_info(session_id, session_type, begin_time, end_time, has_more) values(?, ?, ?, ?, ?);");
        statement->bind(1, static_cast<std::int64_t>(sessionId));
        statement->bind(2, static_cast<std::int64_t>(sessionType));
        statement->bind(3, beginTime);
        statement->bind(4, endTime);
        statement->bind(5, hasMore ? 1 : 0);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "insertSyncInfo failed. " << values();
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << values();
    }
    return false;
}

// Finds the row by id alone and rewrites only its bounds and flag. The sessionId and sessionType
// in syncInfo are ignored, so a range cannot be moved to another session this way.
bool TSyncInfo::updateSyncInfo(const SyncInfo& syncInfo) {
    const auto values = [&] {
        std::ostringstream text;
        text << " syncInfo.id=" << syncInfo.id << " syncInfo.beginTime=" << syncInfo.beginTime
             << " syncInfo.endTime=" << syncInfo.endTime << " syncInfo.hasMore=" << syncInfo.hasMore;
        return text.str();
    };
    PARLO_LOGD << values();
    try {
        auto statement = compileCachedSQL("update sync_info set begin_time=?, end_time=?, has_more=? where id=?;");
        statement->bind(1, syncInfo.beginTime);
        statement->bind(2, syncInfo.endTime);
        statement->bind(3, syncInfo.hasMore ? 1 : 0);
        statement->bind(4, static_cast<std::int64_t>(syncInfo.id));
        // No changed row means that no row has this id, which is reported as a failure.
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << values();
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << values();
    }
    return false;
}

bool TSyncInfo::deleteSyncInfo(std::uint32_t id) {
    PARLO_LOGD << " dbId=" << id;
    try {
        auto statement = compileCachedSQL("delete from sync_info where id=?");
        statement->bind(1, static_cast<std::int64_t>(id));
        // Deleting an id that is not stored changes no row and returns false, so a second delete
        // of the same id fails.
        if (statement->execDML() == 1) return true;
        PARLO_LOGE << "dbId: " << id << " not exsits!!!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    return false;
}

// Returns the ranges of one session in ascending begin time. An empty list stands both for a
// session without ranges and for a failed query; only the log tells them apart.
std::list<SyncInfo> TSyncInfo::querySyncInfo(std::uint32_t sessionId, std::uint32_t sessionType) {
    PARLO_LOGI << "enter......";
    const auto start = std::chrono::steady_clock::now();
    std::list<SyncInfo> ranges;
    try {
        auto statement =
            compileCachedSQL("select * from sync_info where session_id=? and session_type=? order by begin_time;");
        statement->bind(1, static_cast<std::int64_t>(sessionId));
        statement->bind(2, static_cast<std::int64_t>(sessionType));
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            // emplace_back returns a reference to the element in the list, and list elements stay
            // in place as more are added, so the log line needs no copy.
            const SyncInfo& sync = ranges.emplace_back(toSyncInfo(*row));
            PARLO_LOGD << " sync.id=" << sync.id << " sync.sessionId=" << sync.sessionId
                       << " sync.sessionType=" << sync.sessionType << " sync.beginTime=" << sync.beginTime
                       << " sync.endTime=" << sync.endTime << " sync.hasMore=" << sync.hasMore;
        }
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " sessionId=" << sessionId << " sessionType=" << sessionType;
        // Drops the rows read before the error, so a caller never takes part of the ranges for all
        // of them.
        ranges.clear();
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    PARLO_LOGI << "leave...... " << elapsed.count() << "ms";
    return ranges;
}

// Clears out first, so nothing from an earlier call survives. When false is returned, out may hold
// the rows read before the error.
bool TSyncInfo::readAllSyncInfo(std::map<std::string, std::list<SyncInfo>>& out) {
    out.clear();
    try {
        auto statement = compileSQL("select * from sync_info order by session_id, begin_time;");
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            SyncInfo sync = toSyncInfo(*row);
            // The key is type, underscore, id: type 2 and session 15 give "2_15". Rows arrive by
            // session id and then begin time, so each list is in ascending begin time even where
            // two types share an id.
            out[std::to_string(sync.sessionType) + "_" + std::to_string(sync.sessionId)].push_back(sync);
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// Looks across all sessions; a failed query answers 0.
std::uint64_t TSyncInfo::getMaxTime() {
    try {
        auto row = compileSQL("select max(end_time) from sync_info;")->query();
        return row->eof() ? 0 : row->getUInt64(0);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return 0;
    }
}

std::uint64_t TSyncInfo::getMaxTimeBySessionId(std::uint32_t sessionId, std::uint32_t sessionType) {
    try {
        auto statement =
            compileSQL("select max(end_time) from sync_info where session_id=? and session_type=?;");
        statement->bind(1, static_cast<std::int64_t>(sessionId));
        statement->bind(2, static_cast<std::int64_t>(sessionType));
        auto row = statement->query();
        return row->eof() ? 0 : row->getUInt64(0);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        // A failed query answers 1 here, whereas getMaxTime answers 0.
        return 1;
    }
}

}  // namespace parlo::database::message
