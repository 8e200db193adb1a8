/*
 * Tests the dispatcher apart from real events, with a probe event in the enterprise module that
 * records its check, save and callback steps and gives the answers set for it. A notice first
 * needs a known event and a valid id. Then come the check, the save if the module's status allows
 * it, the version steps if the save succeeded, and the callback, which runs in each outcome past
 * that first gate. The remaining tests call parts directly: the group version step, the choice of
 * the id member by module, and the filling of the event table from the installed handlers.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "change_event_fixture.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_sync/sync_base.h"

namespace {

using change_event_test::ChangeEventTest;
using change_event_test::EnabledModules;
using change_event_test::installRecordingHandlers;
using parlo::manager::SyncVersionMgr;
using parlo::manager::sync::SyncArgs;
using parlo::manager::sync::SyncBase;

// Log lines are looked up under this name, so it has to match the dispatcher's own spelling.
constexpr char kDispatcher[] = "parlo::manager::sync::SyncBase::doSync";

class SyncDispatch : public ChangeEventTest {
protected:
    // Returns void because a fatal assertion needs that. A failure leaves this helper but not the
    // calling test.
    static void storeEnterprise(std::uint32_t enterId, int version) {
        ASSERT_EQ(exec("insert into enter_info(enter_id, version) values(" + std::to_string(enterId) + ", " +
                       std::to_string(version) + ")"),
                  1);
    }
    // "none" separates an enterprise without a row from one with version 0.
    static std::string enterVersion(std::uint32_t enterId) {
        const auto values =
            column("select version from enter_info where enter_id=" + std::to_string(enterId));
        return values.empty() ? "none" : values.front();
    }
    static int moduleVersion(int moduleType) { return syncVersionMgr().getModuleVersion(moduleType); }
    static SyncVersionMgr& syncVersionMgr() { return parlo::manager::syncVersionMgr; }
};

// Which steps run by the module's status and the event's answers, and what the version steps
// then store.
TEST_F(SyncDispatch, StepsRunByStatusAndAnswersAndOnlyASavedNoticeAdvancesVersions) {
    const struct {
        const char* name;
        // Set for all modules. Of the three values used here, 2 is the one that lets the save run;
        // with 1 or 0 the check still runs, then a status line is logged and the callback follows.
        int status;
        bool checkAnswer;
        bool saveAnswer;
        // The number behind each step is the id from the notice.
        std::vector<std::string> steps;
        // "7" is the notice's version and appears when the save succeeded; "0" is the stored
        // start.
        const char* enterVersion;
        int moduleVersion;
        const char* line;  // logged by the dispatcher ("" for none of the failure lines)
    } cases[] = {
        {"synced", 2, true, true, {"check 5", "save 5", "callback 5"}, "7", 11, ""},
        {"failed module",
         1,
         true,
         true,
         {"check 5", "callback 5"},
         "0",
         10,
         " syncStatus=1, sync status error"},
        {"pending module",
         0,
         true,
         true,
         {"check 5", "callback 5"},
         "0",
         10,
         " syncStatus=0, sync status error"},
        {"check refuses", 2, false, true, {"check 5", "callback 5"}, "0", 10, ""},
        {"save fails",
         2,
         true,
         false,
         {"check 5", "save 5", "callback 5"},
         "0",
         10,
         " args.id=5, saveToDB failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the row that an earlier case moved to 7 has to be
        // replaced by one with version 0.
        exec("delete from enter_info");
        storeEnterprise(5, 0);
        storeModuleVersions(10);
        // Empties the recorded steps, since the comparison below is against this case's steps
        // alone. The two answers are set afterwards.
        probe().reset();
        probe().answerCheck(c.checkAnswer);
        probe().answerSave(c.saveAnswer);
        log_.clear();
        syncVersionMgr().setAllModuleSyncStatus(c.status);

        // True in all five cases: a save that is skipped or fails does not turn the notice into a
        // refused one.
        EXPECT_TRUE(notice("enter", "sync_probe", R"({"enterId":5,"version":7})"));

        EXPECT_EQ(probe().steps(), c.steps);
        EXPECT_EQ(enterVersion(5), c.enterVersion);
        EXPECT_EQ(moduleVersion(SyncVersionMgr::enterprise), c.moduleVersion);
        // The counter of another module must not move with an enterprise notice.
        EXPECT_EQ(moduleVersion(SyncVersionMgr::group), 10);
        // Every text ends with the empty one, so searching for "" would prove nothing and is
        // skipped.
        if (*c.line) {
            const auto lines = linesOf(kDispatcher);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.ends_with(c.line);
            })) << c.line;
        }
    }
}

// Replays bring old notices: a stored version only rises. A version that is no 32-bit number
// or is negative fails the version step, and the module's version stays.
TEST_F(SyncDispatch, EnterpriseVersionOnlyRisesAndBadVersionsFailTheVersionStep) {
    // One enterprise goes through all the steps below, so their order matters: the module version
    // adds up from 10 to 14 and each row relies on the one before it.
    storeEnterprise(5, 0);
    storeModuleVersions(10);
    const struct {
        // Pasted into the JSON as it stands, which gives each row its own type: 7.5 is a fraction
        // and "\"9\"" a string. 4294967297 is 2^32 + 1 and would turn into 1 if it were cut to 32
        // bits.
        const char* version;
        // The highest version so far. The 5 that follows 7 is an old notice and leaves 7 in place.
        const char* stored;
        // Counts accepted notices and not versions, so the old 5 and the repeated 7 still raise
        // it, to 12 and 13. The four bad values leave it at 13.
        int moduleVersion;
        const char* line;  // under updateEnterVersion or doSync; "" for none
    } steps[] = {
        {"7", "7", 11, ""},
        {"5", "7", 12, ""},
        {"7", "7", 13, ""},
        {"-1", "7", 13, " version=-1,"},
        {"4294967297", "7", 13, "updateVersion failed. moduleName=enter, eventCode=sync_probe, args.id=5,"},
        {"7.5", "7", 13, "updateVersion failed."},
        {"\"9\"", "7", 13, "updateVersion failed."},
        {"9", "9", 14, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.version);
        log_.clear();
        EXPECT_TRUE(
            notice("enter", "sync_probe", std::string(R"({"enterId":5,"version":)") + step.version + "}"));
        EXPECT_EQ(enterVersion(5), step.stored);
        EXPECT_EQ(moduleVersion(SyncVersionMgr::enterprise), step.moduleVersion);
        if (*step.line) {
            EXPECT_TRUE(logged(step.line)) << step.line;
        }
        // The callback comes after a failed version step too. The probe is not reset between
        // steps, so just the last entry is looked at.
        EXPECT_EQ(probe().steps().back(), "callback 5");
    }
}

TEST_F(SyncDispatch, VersionStepsOfUnstoredRowsAndMissingModuleRows) {
    // No enterprise row: nothing to advance, the module version still rises.
    storeModuleVersions(10);
    // Enterprise 6 has no row and the version step does not create one, which is still a success,
    // so the module goes on to 11.
    EXPECT_TRUE(notice("enter", "sync_probe", R"({"enterId":6,"version":3})"));
    EXPECT_EQ(enterVersion(6), "none");
    EXPECT_EQ(moduleVersion(SyncVersionMgr::enterprise), 11);

    // Without a version the row stays as it is.
    storeEnterprise(6, 4);
    // A notice that carries no version is not an error, unlike one with a bad version: the row
    // keeps 4 and the module still rises.
    EXPECT_TRUE(notice("enter", "sync_probe", R"({"enterId":6})"));
    EXPECT_EQ(enterVersion(6), "4");
    EXPECT_EQ(moduleVersion(SyncVersionMgr::enterprise), 12);

    // No module row: the notice still counts.
    exec("delete from user_version");
    log_.clear();
    EXPECT_TRUE(notice("enter", "sync_probe", R"({"enterId":6,"version":8})"));
    // The enterprise's version is stored before the module's counter is touched, so it stands
    // although the module step then fails.
    EXPECT_EQ(enterVersion(6), "8");
    EXPECT_TRUE(logged("add module version failed. moduleName=enter, eventCode=sync_probe, args.id=6,"));
    EXPECT_EQ(probe().steps().back(), "callback 6");
}

// Calls the step directly with nothing but the id set, so no event or payload is involved. A lower
// version, 5 against the stored 9, is skipped and still gives true; a negative one gives false.
TEST_F(SyncDispatch, GroupVersionOnlyRises) {
    ASSERT_EQ(exec("insert into group_info(group_id, group_version) values(8, 9)"), 1);
    const auto stored = [] {
        return column("select group_version from group_info where group_id=8").front();
    };
    SyncArgs args;
    args.id = 8;
    EXPECT_TRUE(SyncBase::updateGroupVersion(args, 5));
    EXPECT_EQ(stored(), "9");
    EXPECT_TRUE(SyncBase::updateGroupVersion(args, 12));
    EXPECT_EQ(stored(), "12");
    EXPECT_FALSE(SyncBase::updateGroupVersion(args, -1));
    EXPECT_TRUE(logged(" version=-1,"));
    args.id = 9;  // not stored: nothing to advance
    EXPECT_TRUE(SyncBase::updateGroupVersion(args, 3));
    EXPECT_TRUE(column("select group_id from group_info where group_id=9").empty());
}

TEST_F(SyncDispatch, ACallbackExceptionIsLoggedAndTheNoticeStillCounts) {
    probe().throwInCallback("x");
    // The last argument, 77, comes back as time=77 in the logged line.
    EXPECT_TRUE(notice("enter", "sync_probe", R"({"enterId":5})", 0, 77));
    const auto lines = linesOf(kDispatcher);
    // Compares the complete line, which also fixes the order of its fields and puts the
    // exception's own text at the end.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        " moduleName=enter, eventCode=sync_probe, time=77, invoke callback exception. x"),
              lines.end());
    // The callback is recorded before it throws, and the save before it has already been done.
    EXPECT_EQ(probe().steps(), (std::vector<std::string>{"check 5", "save 5", "callback 5"}));
}

// Notices whose key, id or payload does not hold are refused before any step runs; none of them
// crashes or reads past its values.
TEST_F(SyncDispatch, MalformedNoticesAreRefusedBeforeAnyStep) {
    // A far longer event name than the real ones has to be refused like any other unknown event,
    // not cut or overrun.
    const std::string longCode(70, 'e');
    const struct {
        const char* name;
        std::string code;
        const char* data;
        // Null marks the single accepted case. The two id messages separate a missing member from
        // one that is no unsigned 32-bit number: 4294967301 is 2^32 + 5 and would pass as id 5 if
        // it were cut, and 2^64 does not even fit 64 bits. An id of 0 is well formed but refused
        // with its own line.
        const char* line;
    } cases[] = {
        {"data is an array", "sync_probe", "[1]", "enterId json field not exisits!!"},
        {"data is a string", "sync_probe", "\"x\"", "enterId json field not exisits!!"},
        {"data is null", "sync_probe", "null", "enterId json field not exisits!!"},
        {"no id", "sync_probe", R"({"groupNumber":5})", "enterId json field not exisits!!"},
        {"id as text", "sync_probe", R"({"enterId":"5"})",
         "enterId json field is no unsigned 32-bit integer!!"},
        {"fractional id", "sync_probe", R"({"enterId":1.5})",
         "enterId json field is no unsigned 32-bit integer!!"},
        {"id of 2^64", "sync_probe", R"({"enterId":18446744073709551616})",
         "enterId json field is no unsigned 32-bit integer!!"},
        {"id above 32 bits", "sync_probe", R"({"enterId":4294967301})",
         "enterId json field is no unsigned 32-bit integer!!"},
        {"negative id", "sync_probe", R"({"enterId":-1})",
         "enterId json field is no unsigned 32-bit integer!!"},
        {"id 0", "sync_probe", R"({"enterId":0})", " sync failed. id == 0"},
        {"key of 70 characters", longCode, R"({"enterId":5})", " sync failed. not support event!!"},
        {"unknown event", "no_such_event", R"({"enterId":5})", " sync failed. not support event!!"},
        {"member of another type", "sync_probe", R"({"enterId":5,"note":[1]})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe().reset();
        log_.clear();
        const bool refused = c.line != nullptr;
        EXPECT_EQ(notice("enter", c.code, c.data), !refused);
        if (refused) {
            // No step at all, not even the callback, which is what sets a refusal apart from a
            // failed save.
            EXPECT_TRUE(probe().steps().empty());
            EXPECT_TRUE(logged(c.line)) << c.line;
        } else {
            // An optional member of the wrong type is logged and left empty, and the notice goes
            // on with its valid id.
            EXPECT_TRUE(logged("type mismatch!!"));
            EXPECT_EQ(probe().notes(), std::vector<std::string>{""});
        }
    }
}

TEST_F(SyncDispatch, AMissingKeyNamesTheTableSize) {
    EXPECT_FALSE(notice("group", "no_such_event", R"({"groupNumber":5})"));
    // The size is taken from the table itself, so the test keeps working when events are added.
    EXPECT_TRUE(logged(
        " moduleName=group, eventCode=no_such_event, sync failed. not support event!! syncMap.size()=" +
        std::to_string(SyncBase::syncMap.size()) + ","));
    // The event exists, but not under this module: the key is made of both names.
    EXPECT_FALSE(notice("nobody", "sync_probe", R"({"enterId":5})"));
    EXPECT_TRUE(probe().steps().empty());
}

TEST_F(SyncDispatch, TheRequiredIdMemberFollowsTheModule) {
    const struct {
        int moduleType;
        // Most rows carry all three id members with different values, so the returned number shows
        // which of them was picked. Types 3 and 4 both use userNumber.
        const char* data;
        // 0 is the answer for a missing member and for the unsupported types 0 and 5. 4294967295
        // is the largest id that still passes.
        std::uint32_t id;
    } cases[] = {
        {1, R"({"enterId":5,"groupNumber":6,"userNumber":7})", 5},
        {2, R"({"enterId":5,"groupNumber":6,"userNumber":7})", 6},
        {3, R"({"enterId":5,"groupNumber":6,"userNumber":7})", 7},
        {4, R"({"enterId":5,"groupNumber":6,"userNumber":7})", 7},
        {3, R"({"friendId":7})", 0},
        {2, R"({"groupNumber":4294967295})", 4294967295u},
        {0, R"({"enterId":5})", 0},
        {5, R"({"userNumber":5})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        rapidjson::Document data;
        data.Parse(c.data);
        EXPECT_EQ(SyncBase::getRequiredId(c.moduleType, data), c.id) << c.moduleType;
    }
    // The log is not cleared in the loop, so the lines of all rows can be looked up here.
    EXPECT_TRUE(logged(" moduleType=0, not support!!!"));
    EXPECT_TRUE(logged("userNumber json field not exisits!!"));
}

// The table holds the events of the modules whose handler was given, and only those.
TEST_F(SyncDispatch, KeyTablesFollowTheGivenHandlers) {
    // The expected tables are built from the four add functions directly: one with the enterprise
    // events alone, and one that starts as its copy and takes the other three modules.
    SyncBase::SyncMap enterprise;
    SyncBase::addEnterEvents(enterprise);
    SyncBase::SyncMap all = enterprise;
    SyncBase::addFriendEvents(all);
    SyncBase::addGroupEvents(all);
    SyncBase::addUserEvents(all);
    // Sorting makes the comparison independent of the order in which the map hands out its
    // entries.
    const auto keys = [](const SyncBase::SyncMap& map) {
        std::vector<std::string> names;
        for (const auto& entry : map) names.push_back(entry.first);
        std::sort(names.begin(), names.end());
        return names;
    };

    // Has to come before initSyncMap, which decides by the handlers installed at that moment. Just
    // the first flag, enterprise, is set.
    installRecordingHandlers(calls_, EnabledModules{true, false, false, false});
    SyncBase::SyncMap onlyEnterprise;
    // Fills a local map, so the dispatcher's own table is not changed by this test.
    SyncBase::initSyncMap(onlyEnterprise);
    EXPECT_EQ(keys(onlyEnterprise), keys(enterprise));
    // Keys start with the module's name and a hyphen, which shows that no other module's event
    // slipped in.
    for (const auto& entry : onlyEnterprise) EXPECT_TRUE(entry.first.starts_with("enter-")) << entry.first;

    // Without flags the handlers of all four modules are installed, which the equal key lists
    // below confirm.
    installRecordingHandlers(calls_);
    SyncBase::SyncMap every;
    SyncBase::initSyncMap(every);
    EXPECT_EQ(keys(every), keys(all));
}

}  // namespace
