#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "change_event_fixture.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_sync/sync_base.h"

namespace {

using change_event_test::ChangeEventTest;
using change_event_test::EnabledModules;
using change_event_test::installRecordingHandlers;
using parlo::manager::sync::SyncBase;

// Enterprise 5 "Five" (short "F", fax "1", version 1, update 100, download 200) with one
// department, membership and card; group 70 belongs to it.
class EnterpriseLifecycleEvents : public ChangeEventTest {
protected:
    void SetUp() override {
        ChangeEventTest::SetUp();
        for (
            const char* sql :
            {"insert into enter_info(enter_id, enter_name, short_name, fax, version, update_time, download_time) "
             "values(5, 'Five', 'F', '1', 1, 100, 200)",
             "insert into department_info(enter_id, dept_id, parent_id) values(5, 'root', '')",
             "insert into dept_member_info(enter_id, dept_id, user_id, sort_no) values(5, 'root', 9, 1)",
             "insert into enter_user_info(enter_id, user_id) values(5, 9)",
             "insert into group_info(group_id, enter_id) values(70, 5)"})
            ASSERT_EQ(exec(sql), 1) << sql;
        storeModuleVersions(10);
        calls_->clear();
    }

    static std::string enterprise(std::uint32_t enterId) {
        const auto rows = column(
            "select enter_name || '|' || ifnull(short_name, 'null') || '|' || ifnull(fax, "
            "'null') || '|' || ifnull(website, 'null') || '|' || update_time || '|' || "
            "ifnull(download_time, 'null') || '|' || ifnull(version, 'null') from enter_info "
            "where enter_id=" +
            std::to_string(enterId));
        return rows.empty() ? "none" : rows.front();
    }
    static std::string rowsOf(const char* table) {
        return column(std::string("select count(*) from ") + table + " where enter_id=5").front();
    }
    static int moduleVersion() { return parlo::manager::syncVersionMgr.getModuleVersion(1); }
};

TEST_F(EnterpriseLifecycleEvents, CreationStoresAPlaceholderToFetch) {
    EXPECT_TRUE(notice("enter", "enter_create", R"({"enterId":6,"version":3})"));
    EXPECT_EQ(enterprise(6), "||||0|null|3");
    EXPECT_TRUE(notice("enter", "enter_create", R"({"enterId":5,"version":2})"));
    EXPECT_EQ(enterprise(5), "||||0|200|2");
    EXPECT_EQ(calls(), (std::vector<std::string>{"OnEnterAdd [6]", "OnEnterAdd [5]"}));
    EXPECT_EQ(moduleVersion(), 12);
}

TEST_F(EnterpriseLifecycleEvents, InfoChangeWritesTheTextsThatCameTogether) {
    const struct {
        const char* name;
        std::uint32_t enterId;
        const char* fields;
        bool saved;
        const char* five;
    } cases[] = {
        {"only website", 5, R"("website":"w")", true, "Five|F|1|w|100|200|2"},
        {"fax keeps the short name", 5, R"("fax":"")", true, "Five|F||null|100|200|2"},
        {"none of the texts", 5, "", true, "Five|F|1|null|100|200|2"},
        {"an enterprise not stored", 6, R"("enterName":"Six")", false, "Five|F|1|null|100|200|1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("update enter_info set fax='1', website=null, version=1 where enter_id=5");
        calls_->clear();
        EXPECT_TRUE(notice("enter", "enter_info_modify",
                           "{\"enterId\":" + std::to_string(c.enterId) + (*c.fields ? "," : "") + c.fields +
                               ",\"version\":2}"));
        EXPECT_EQ(enterprise(5), c.five);
        EXPECT_EQ(enterprise(6), "none");
        EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterInfoUpdate [" + std::to_string(c.enterId) + "]"});
    }
}

// A failing address takes the name written before it back.
TEST_F(EnterpriseLifecycleEvents, AFailedTextUndoesTheEarlierOnes) {
    exec(
        "create trigger refuse_address before update of address on enter_info "
        "begin select raise(abort, 'refused'); end");
    EXPECT_TRUE(
        notice("enter", "enter_info_modify", R"({"enterId":5,"enterName":"New","address":"a","version":2})"));
    exec("drop trigger refuse_address");
    EXPECT_EQ(enterprise(5), "Five|F|1|null|100|200|1");
    EXPECT_EQ(moduleVersion(), 10);
}

TEST_F(EnterpriseLifecycleEvents, DissolveRemovesTheDirectoryButNotTheGroups) {
    EXPECT_TRUE(notice("enter", "enter_dissolve", R"({"enterId":5,"version":2})"));
    for (const char* table : {"enter_info", "department_info", "dept_member_info", "enter_user_info"})
        EXPECT_EQ(rowsOf(table), "0") << table;
    EXPECT_EQ(rowsOf("group_info"), "1");
    EXPECT_TRUE(notice("enter", "enter_dissolve", R"({"enterId":6,"version":2})"));
    EXPECT_EQ(calls(), (std::vector<std::string>{"OnEnterRemove [5]", "OnEnterRemove [6]"}));
}

TEST_F(EnterpriseLifecycleEvents, DefaultChangeIsASettingNotAVersion) {
    EXPECT_TRUE(notice("enter", "enter_default_modify", R"({"enterId":5})"));
    EXPECT_EQ(parlo::manager::enterpriseMgr.getMasterEnter(), 5);
    EXPECT_EQ(moduleVersion(), 10);
    EXPECT_EQ(enterprise(5), "Five|F|1|null|100|200|1");
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterDefaultChange 5"});
}

TEST_F(EnterpriseLifecycleEvents, WorkbenchRefreshIsNotApplied) {
    EXPECT_FALSE(notice("enter", "workbench_page_refresh", R"({"enterId":5})"));
    EXPECT_TRUE(logged("std::exception. WorkbenchPageRefresh::doSaveToDB is not implemented."));
    setStatus(1, 1);
    EXPECT_TRUE(notice("enter", "workbench_page_refresh", R"({"enterId":5})"));
    EXPECT_TRUE(
        logged("invoke callback exception. WorkbenchPageRefresh::doInvokeCallback is not implemented."));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(moduleVersion(), 10);
}

// With only the enterprise handler the table holds the enterprise events, all 22 of them.
TEST_F(EnterpriseLifecycleEvents, TheEnterpriseTableAloneNamesItsSize) {
    installRecordingHandlers(calls_, EnabledModules{true, false, false, false});
    SyncBase::SyncMap onlyEnterprise;
    SyncBase::initSyncMap(onlyEnterprise);
    std::swap(onlyEnterprise, SyncBase::syncMap);
    EXPECT_FALSE(notice("enter", "no_such_event", R"({"enterId":5})"));
    std::swap(onlyEnterprise, SyncBase::syncMap);
    EXPECT_TRUE(logged(" syncMap.size()=22,"));
}

// With all four handlers the missing-key line names the 50 keys of the four tables.
TEST_F(EnterpriseLifecycleEvents, AllFourTablesNameFiftyKeys) {
    installRecordingHandlers(calls_, EnabledModules{true, true, true, true});
    SyncBase::SyncMap everyModule;
    SyncBase::initSyncMap(everyModule);
    std::swap(everyModule, SyncBase::syncMap);
    EXPECT_FALSE(notice("enter", "no_such_event", R"({"enterId":5})"));
    std::swap(everyModule, SyncBase::syncMap);
    EXPECT_TRUE(logged(" syncMap.size()=50,"));
}

}  // namespace
