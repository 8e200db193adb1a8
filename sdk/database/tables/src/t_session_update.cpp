/*
 * Keeps one record in session_update, a session with its update time, and reads back the highest
 * time stored. The public insert counts the rows first and then either adds the first record or
 * overwrites the one at rowid 1, so a new session takes the place of the previous one. Both paths
 * end in write, which binds the values and reports the outcome as a bool. SQL errors are logged
 * here and do not reach the caller.
 */
#include "parlo_tables/t_session_update.h"

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "sql_error_text.h"

namespace parlo::database::message {
namespace {

std::string describe(const SessionUpdateRecord& record) {
    return " record_.sessionId=" + std::to_string(record.sessionId) +
           " record_.sessionType=" + std::to_string(record.sessionType) +
           " record_.updateTime=" + std::to_string(record.updateTime);
}

}  // namespace

TSessionUpdate* TSessionUpdate::getInstance() {
    static TSessionUpdate instance;
    return &instance;
}

// An aggregate without grouping yields one row even for an empty table, so the eof check is only a
// guard. A failed query also answers 0.
std::uint64_t TSessionUpdate::getMaxTime() {
    try {
        auto row = compileSQL("SELECT max(update_time) FROM session_update;")->query();
        return row->eof() ? 0 : row->getUInt64(0);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return 0;
    }
}

int TSessionUpdate::getRecordCount_() {
    try {
        auto row = compileSQL("SELECT count(*) FROM session_update;")->query();
        return row->eof() ? 0 : row->getInt(0);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return 0;
    }
}

bool TSessionUpdate::insert(const SessionUpdateRecord& record) {
    const bool written = getRecordCount_() != 0 ? update_(record) : insert_(record);
    if (written) PARLO_LOGI << "insert or update session_update." << describe(record);
    return written;
}

// Only the operation time is taken from the clock, in microseconds; updateTime is stored as the
// caller gives it.
bool TSessionUpdate::insert(std::uint32_t sessionId, std::uint32_t sessionType, std::uint64_t updateTime) {
    return insert(SessionUpdateRecord{sessionId, sessionType, updateTime,
                                      static_cast<std::uint64_t>(common::Utils::getNowMicroseconds())});
}

// No columns are named, so the four values must match the column order of the table.
bool TSessionUpdate::insert_(const SessionUpdateRecord& record) {
    return write("insert into session_update values(?, ?, ?, ?);", record);
}

bool TSessionUpdate::update_(const SessionUpdateRecord& record) {
    return write(
        "UPDATE session_update SET session_id=?, session_type=?, update_time=?, op_time=? WHERE rowid=1",
        record);
}

// Serves both statements because they number their parameters alike: session id, type, update
// time, operation time. A statement that runs but changes no row, such as the update when no row
// has rowid 1, counts as a failure.
bool TSessionUpdate::write(const char* sql, const SessionUpdateRecord& record) {
    try {
        auto statement = compileSQL(sql);
        statement->bind(1, static_cast<std::int64_t>(record.sessionId));
        statement->bind(2, static_cast<std::int64_t>(record.sessionType));
        statement->bind(3, record.updateTime);
        statement->bind(4, record.opTime);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "replace SessionUpdate failed. " << describe(record);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << describe(record);
    }
    return false;
}

}  // namespace parlo::database::message
