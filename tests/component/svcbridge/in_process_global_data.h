#pragma once

// The bridge's handlers over the real global data, made in this process: statebank's module
// object registered with a host that also holds the real data component and record store (user
// 1001's databases open), bound to the bridge as the module binds it. The data component's
// databases a login opens are stand-ins whose answers a test sets, and the requests a login
// starts are recorded.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "event_recorder.h"
#include "interface/isqlite3_db.h"
#include "interface/statebank_wrapper.h"
#include "statebank/pemo_op_impl.h"
#include "statebank_fixture.h"

namespace svcbridge_test {

// A database of the data component that answers its opening calls as told.
class StandInDb : public isqlite3_db {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"isqlite3_db"; }
    bool BeginTransaction() override { return false; }
    bool CommitTransaction() override { return false; }
    bool RollbackTransaction() override { return false; }
    bool create_user_db(const wchar_t* user, int32_t) override {
        opened = user ? user : L"";
        return answer;
    }
    bool done() override { return false; }
    bool init_cef_db() override { return opens(); }
    bool init_ent_db(int32_t) override { return opens(); }
    bool init_biz_db(int32_t) override { return opens(); }
    bool is_open() override { return false; }
    int32_t exec_sql_a(const char*) override { return 0; }
    int32_t execDML(const wchar_t*) override { return -1; }
    bool compileStatement(const char*, isqlite3_stmt**) override { return false; }
    int64_t execScalar(const wchar_t*) override { return -1; }
    bool getTable_a(const char*, isqlite3_table**) override { return false; }
    bool getTable(const wchar_t*, isqlite3_table**) override { return false; }

    bool answer = true;
    int calls = 0;
    std::wstring opened;

private:
    bool opens() {
        ++calls;
        return answer;
    }
};

// The global data's facade with the user database replaced by a stand-in.
class StandInPemo : public statebank::pemo_op_impl {
public:
    explicit StandInPemo(StandInDb& user) : user_(user) {}
    bool get_sqlite3_db(isqlite3_db** out) override {
        *out = &user_;
        return true;
    }

private:
    StandInDb& user_;
};

class InProcessGlobalDataTest : public StatebankTest {
protected:
    static constexpr uint32_t kUser = 1001;

    void SetUp() override;
    void TearDown() override;

    // The requests the login handler and the reconnection started, by name, in order.
    std::vector<std::string> requests;
    std::vector<int32_t> authentications;

    StandInDb userDb, entDb, bizDb, cefDb;
    StandInPemo pemo{userDb};
    qel::kx::statebank_wrapper table;
    qel::glb::iuser_mgr* users = nullptr;
    qel::glb::iuser_status_mgr* presences = nullptr;
    qel::glb::icfg_mgr* settings = nullptr;
    // The bridge's log, attached after statebank's registration (which attaches the host's).
    BridgeLog& log() { return *log_; }
    std::optional<BridgeLog> log_;
    EventRecorder* recorded = nullptr;
};

}  // namespace svcbridge_test
