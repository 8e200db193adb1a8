#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "contact_managers_fixture.h"
#include "parlo_managers/domain_managers.h"
#include "parlo_managers/sync_version_mgr.h"

namespace {

using contact_managers_test::ContactManagersTest;
using parlo::manager::syncVersionMgr;

class ContactStatusOrderTest : public ContactManagersTest {};

// A status of 2 replays the held notices, whose writes wait for the contacts connection while
// the notice lock is held. Set inside the sync's transaction, the replay would run while the
// connection is taken: a receiver holding the notice lock and waiting for the connection would
// then block the sync for good. The replay must find the connection free.
TEST_F(ContactStatusOrderTest, HeldNoticesReplayAfterTheSyncsTransaction) {
    const struct {
        const char* module;
        unsigned type;
        std::function<bool()> sync;
    } cases[] = {
        {"group", 2, [] { return parlo::manager::groupMgr.startSyncLatestVersion(); }},
        {"friend", 3, [] { return parlo::manager::friendMgr.startSyncLatestVersion(); }},
        {"user", 4, [] { return parlo::manager::userMgr.startSyncLatestVersion(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        setStatus(c.type, 0);
        receiveProbeNotice(c.module, 5);  // applied at once without its save, and held
        probe().reset();
        bool connectionFree = false;
        probe().runInSave([&] { connectionFree = connectionFreeForOthers(); });

        EXPECT_TRUE(c.sync());
        EXPECT_EQ(syncVersionMgr.getModuleSyncStatus(c.type), 2);
        EXPECT_EQ(probe().steps(), (std::vector<std::string>{"check 5", "save 5", "callback 5"}));
        EXPECT_TRUE(connectionFree);
        probe().runInSave(nullptr);
    }
}

}  // namespace
