/*
 * Gives the enterprise tests builders for the records the server would send and a fixture for
 * preparing and reading the enterprise tables. Stored state goes through enterpriseMgr first and
 * is then adjusted by SQL where a test needs exact times or versions. Reads come back as lists of
 * strings in a stated order, ready to compare with expected rows.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "change_event_fixture.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_tables/contact_rpc.h"
#include "parlo_tables/t_contact_sync_info.h"

namespace enterprise_test {

namespace rpc = parlo::database::user::enterprise_rpc;
using parlo::manager::enterpriseMgr;
using parlo::manager::SyncVersionMgr;

// The __set_ calls also flag a field as present. The managers write only flagged fields of a card,
// so a plain assignment to an optional field could go unnoticed.
inline rpc::EnterInfo enterInfo(std::int32_t enterId, const std::string& name) {
    rpc::EnterInfo info;
    info.enterId = enterId;
    info.__set_enterName(name);
    return info;
}

// The enterprise comes last here and defaults to 5, unlike in the builders below, which take it
// first. The tests give a top department the parent "0".
inline rpc::DepartmentInfo department(const std::string& deptId, const std::string& parentId,
                                      std::int32_t enterId = 5) {
    rpc::DepartmentInfo info;
    info.deptId = deptId;
    info.__set_enterpriseId(enterId);
    info.__set_deptName("dept " + deptId);
    info.__set_parentId(parentId);
    return info;
}

inline rpc::DeptMemberInfo membership(std::int32_t enterId, const std::string& deptId, std::int32_t userId) {
    rpc::DeptMemberInfo member;
    member.enterId = enterId;
    member.deptId = deptId;
    member.__set_userNumber(userId);
    return member;
}

// Carries only the two ids; a test flags the other fields it wants stored.
inline rpc::EnterUserInfo card(std::int32_t enterId, std::int32_t userId) {
    rpc::EnterUserInfo info;
    info.enterId = enterId;
    info.userNumber = userId;
    return info;
}

// The contacts database of user 42 with the enterprise tables; failures are injected as triggers
// that abort one kind of statement.
class EnterpriseTest : public change_event_test::ChangeEventTest {
protected:
    // Every `operation` (INSERT, UPDATE, DELETE) on `table` fails while `when` holds (SQL over NEW/OLD).
    static void failOn(const std::string& table, const std::string& operation,
                       const std::string& when = "1") {
        // Trigger names must be unique within a database, and a test may call this twice for one
        // table, so a running number is added.
        static int count = 0;
        exec("CREATE TRIGGER injected_" + std::to_string(++count) + " BEFORE " + operation + " ON `" + table +
             "` WHEN " + when + " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    }

    // A stored enterprise whose organisation was downloaded at `downloadTime` (0: never).
    static void storeEnterprise(std::int32_t enterId, std::uint64_t downloadTime = 1000,
                                std::int32_t version = 3) {
        // A failed ASSERT in a helper returns from the helper only, so the calling test would
        // carry on without the row.
        ASSERT_TRUE(enterpriseMgr.saveEnterInfo(enterInfo(enterId, "enter " + std::to_string(enterId))));
        exec("UPDATE enter_info SET download_time = " + std::to_string(downloadTime) +
             ", version = " + std::to_string(version) + " WHERE enter_id = " + std::to_string(enterId));
    }

    // Pending records of the enterprise module, as a version query stores them.
    static void pending(const std::set<std::uint32_t>& fulls, const std::set<std::uint32_t>& deletes,
                        const std::set<std::uint32_t>& updates) {
        // The order is full pulls, deletions, updates: pending({7}, {1, 2, 3}, {}) asks for a full
        // pull of 7 and the removal of 1 to 3.
        ASSERT_TRUE(parlo::manager::syncVersionMgr.saveSyncInfo(SyncVersionMgr::enterprise, 1, 2, fulls,
                                                                deletes, updates));
    }

    static std::vector<std::string> pendingIds() {
        // The literal 1 has to match the module that pending() saves under.
        return column("SELECT id FROM sync_version_info WHERE module_type = 1 ORDER BY id");
    }

    static std::vector<std::string> rows(const std::string& table, const std::string& columns,
                                         const std::string& order) {
        // SQL promises no row order without ORDER BY, and the tests compare by position.
        return column("SELECT " + columns + " FROM `" + table + "` ORDER BY " + order);
    }
};

}  // namespace enterprise_test
