// The message database's reads that run once per page a user turns (a chat's fetched ranges at
// each history page, its pictures at each page of the picture viewer) find their rows through an
// index: the statements the tables really run, caught on the connection, and their plans.
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "message_database_fixture.h"
#include "parlo_tables/t_message_image.h"
#include "parlo_tables/t_sync_info.h"

using namespace message_database_test;
using namespace parlo::database::message;

namespace {

using PerRowReads = MessageDatabaseTest;

// The text of every statement `call` starts on the connection.
std::vector<std::string> statementsOf(sqlite3* handle, const std::function<void()>& call) {
    std::vector<std::string> started;
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            static_cast<std::vector<std::string>*>(context)->emplace_back(sql ? sql : "");
            return 0;
        },
        &started);
    call();
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    return started;
}

// The steps of the statement's plan that read a whole table (a scan of an index reads it in
// order and is not one).
std::vector<std::string> fullScans(sqlite3* handle, const std::string& sql) {
    std::vector<std::string> scans;
    sqlite3_stmt* plan = nullptr;
    if (sqlite3_prepare_v2(handle, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr) != SQLITE_OK) {
        sqlite3_finalize(plan);
        return {std::string("<no plan> ") + sqlite3_errmsg(handle)};
    }
    while (sqlite3_step(plan) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(plan, 3);
        const std::string detail = text ? reinterpret_cast<const char*>(text) : "";
        if (detail.starts_with("SCAN ") && detail.find(" USING ") == std::string::npos &&
            detail.find("VIRTUAL TABLE") == std::string::npos)
            scans.push_back(detail);
    }
    sqlite3_finalize(plan);
    return scans;
}

TEST_F(PerRowReads, FindTheirRowsThroughAnIndex) {
    sqlite3* handle = db().getConnection()->handle();
    const struct {
        const char* read;
        std::function<void()> call;
    } reads[] = {
        {"TSyncInfo::querySyncInfo", [] { TSyncInfo::getInstance()->querySyncInfo(7, 1); }},
        {"TSyncInfo::getMaxTimeBySessionId", [] { TSyncInfo::getInstance()->getMaxTimeBySessionId(7, 1); }},
        {"TMessageImage::queryImageMessage (older)",
         [] { TMessageImage::getInstance()->queryImageMessage(7, 1, 5000, 20, true, false); }},
        {"TMessageImage::queryImageMessage (newer)",
         [] { TMessageImage::getInstance()->queryImageMessage(7, 1, 5000, 20, false, false); }},
    };
    for (const auto& read : reads) {
        const std::vector<std::string> started = statementsOf(handle, read.call);
        EXPECT_FALSE(started.empty()) << read.read << " ran nothing";
        for (const std::string& sql : started) {
            for (const std::string& scan : fullScans(handle, sql))
                ADD_FAILURE() << read.read << ": " << scan << " in " << sql;
        }
    }
}

}  // namespace
