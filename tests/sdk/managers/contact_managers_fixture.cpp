/*
 * Supplies what the contact manager tests share: triggers that refuse chosen writes, pending
 * records saved through syncVersionMgr and read back by SQL, a probe notice, and a timed try at
 * opening a transaction from another thread. Those tries collect in attempts_ and may outlast the
 * call that started them.
 */
#include "contact_managers_fixture.h"

#include <chrono>

#include "hang_guard.h"
#include "parlo_managers/biz_message_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_tables/auto_transaction.h"

namespace contact_managers_test {

using parlo::manager::syncVersionMgr;

void ContactManagersTest::TearDown() {
    // An attempt may still be blocked on the connection when its test ends. It uses db(), so it
    // has to finish before the base class tears down.
    for (auto& attempt : attempts_) attempt.wait();
    ChangeEventTest::TearDown();
}

void ContactManagersTest::refuse(const std::string& event, const std::string& table,
                                 const std::string& when) {
    static int triggers = 0;
    exec("CREATE TRIGGER refuse_" + std::to_string(++triggers) + " BEFORE " + event + " ON " + table +
         " WHEN " + when + " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
}

void ContactManagersTest::pending(unsigned module, const std::set<std::uint32_t>& fulls,
                                  const std::set<std::uint32_t>& deletes,
                                  const std::set<std::uint32_t>& updates) {
    ASSERT_TRUE(syncVersionMgr.saveSyncInfo(module, 1, 2, fulls, deletes, updates));
}

std::vector<std::string> ContactManagersTest::pendingIds(unsigned module) {
    return column("SELECT id FROM sync_version_info WHERE module_type = " + std::to_string(module) +
                  " ORDER BY id");
}

bool ContactManagersTest::connectionFreeForOthers() {
    attempts_.push_back(std::async(std::launch::async, [] {
        parlo::database::AutoTransaction transaction(&db());
        transaction.commit();
    }));
    // On a timeout the future stays in attempts_: the destructor of a std::async future blocks
    // until its task ends, so dropping it here would make the short wait unbounded.
    return attempts_.back().wait_for(hang_guard::limit(std::chrono::milliseconds(500))) ==
           std::future_status::ready;
}

void ContactManagersTest::receiveProbeNotice(const std::string& module, std::uint32_t id) {
    const char* member = module == "group" ? "groupNumber" : "userNumber";
    parlo::manager::ReceivedMessages batch{change_event_test::bizMessage(
        "held " + module,
        change_event_test::noticeContent(module, "sync_probe",
                                         "{\"" + std::string(member) + "\":" + std::to_string(id) + "}"))};
    parlo::manager::bizMessageMgr.onNewMessages(batch);
}

}  // namespace contact_managers_test
