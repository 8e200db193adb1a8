/*
 * Drives presence_rules against a host made of plain values that logs its outgoing acts as short
 * strings, so the tests compare both the calls and their order. The numbers after "stored", "draw"
 * and "login" are client presences, those after "bridge" are bridge values: busy reads "draw 1"
 * but "bridge 2". A recorded login or bridge change does not touch `stored`, so the tests write
 * host.stored themselves where the service would confirm a change. The cases go through menu
 * choices, network loss, idle time and confirmed presences.
 */
#include "ferlo_host/presence_rules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ferlo;

namespace {

// The global data's presence and the bridge as plain values; every act is recorded in order.
class recording_presence_host : public presence_host {
public:
    bool show_all_online() override { return all_online; }
    int32_t presence() override { return stored; }
    void set_presence(int32_t value) override {
        stored = value;
        acts.push_back("stored " + std::to_string(value));
    }
    int32_t remembered_presence() override { return remembered; }
    // Leaves no entry in `acts`; the tests read `remembered` directly.
    void remember_presence(int32_t value) override { remembered = value; }
    bool bridge_ready() override { return bridge; }
    void authenticate(int32_t value) override { acts.push_back("login " + std::to_string(value)); }
    void change_bridge_presence(int32_t value) override { acts.push_back("bridge " + std::to_string(value)); }
    void draw(int32_t value) override { acts.push_back("draw " + std::to_string(value)); }
    void announce_disconnect() override { acts.push_back("disconnect"); }
    void lock_client() override { acts.push_back("lock"); }
    void ask_update_again() override { acts.push_back("update question"); }

    bool all_online = false;
    bool bridge = true;
    int32_t stored = presence_online;
    int32_t remembered = presence_online;
    std::vector<std::string> acts;
};

using acts = std::vector<std::string>;

class presence : public ::testing::Test {
protected:
    // Must stay above `rules`: members are built in declaration order and `rules` is built from
    // this host.
    recording_presence_host host;
    presence_rules rules{host};
};

constexpr uint64_t five_minutes_ms = 5 * 60000;

}  // namespace

// Client values 0 to 3 move up by one and offline, 4, becomes 0. Values outside 0 to 4, such as 5
// and -1, give -1.
TEST(presence_values, BridgeValuesFollowTheClientsPresences) {
    const int32_t expected[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, -1}, {-1, -1}};
    for (const auto& [client, bridge] : expected) EXPECT_EQ(bridge_presence(client), bridge) << client;
}

TEST_F(presence, MenuChoicesChangeThroughTheBridgeAndOnlyWhenTheyDiffer) {
    struct row {
        const char* what;
        int32_t stored;
        bool all_online;
        bool bridge;
        // A plain function pointer, so the lambdas in the table cannot capture and get the rules
        // as their argument.
        void (*choose)(presence_rules&);
        acts expected;
        int32_t remembered;
    };
    const row rows[] = {
        {"busy while online",
         0,
         false,
         true,
         [](presence_rules& r) { r.choose(presence_busy); },
         {"draw 1", "bridge 2"},
         0},
        {"busy while offline logs in",
         4,
         false,
         true,
         [](presence_rules& r) { r.choose(presence_busy); },
         {"login 1"},
         9},
        {"the same choice again", 1, false, true, [](presence_rules& r) { r.choose(presence_busy); }, {}, 9},
        {"everyone shown online", 0, true, true, [](presence_rules& r) { r.choose(presence_busy); }, {}, 9},
        {"no bridge", 0, false, false, [](presence_rules& r) { r.choose(presence_away); }, {}, 9},
        {"out of range", 0, false, true, [](presence_rules& r) { r.choose(7); }, {}, 9},
        {"offline", 2, false, true, [](presence_rules& r) { r.choose_offline(); }, {"draw 4", "bridge 0"}, 2},
        {"offline again", 4, false, true, [](presence_rules& r) { r.choose_offline(); }, {}, 9},
    };
    for (const row& each : rows) {
        SCOPED_TRACE(each.what);
        host.stored = each.stored;
        host.all_online = each.all_online;
        host.bridge = each.bridge;
        // 9 is no presence used in the table, so a row expecting 9 shows that nothing was
        // remembered. "offline" expects 2 instead, the presence held before the choice.
        host.remembered = 9;
        host.acts.clear();
        // Only the host is reset for each row. `rules` is the same object throughout, so what one
        // choice leaves in it is still there for the next row.
        each.choose(rules);
        EXPECT_EQ(host.acts, each.expected);
        EXPECT_EQ(host.remembered, each.remembered);
        EXPECT_EQ(host.stored, each.stored) << "the stored presence waits for the service";
    }
}

TEST_F(presence, OnlineIsRefusedAfterAForcedLogoutAndOfflineByUserIsRemembered) {
    host.stored = presence_away;
    rules.force_out = true;
    rules.choose_online();
    EXPECT_EQ(host.acts, (acts{"update question"}));
    host.acts.clear();
    rules.force_out = false;
    rules.choose_offline();
    EXPECT_TRUE(rules.offline_by_user);
    // choose_offline left `stored` at away, so the test confirms offline in its place. Without
    // this the network's return would meet a presence that is still online and prove nothing about
    // the user's choice.
    host.stored = presence_offline;
    rules.on_network(true);
    EXPECT_EQ(host.acts, (acts{"draw 4", "bridge 0"})) << "no login on return after the user chose offline";
    rules.choose_online();
    EXPECT_FALSE(rules.offline_by_user);
    // Offline is stored at this point, so going online takes a login with presence 0 and not a
    // bridge change.
    EXPECT_EQ(host.acts.back(), "login 0");
}

TEST_F(presence, NetworkLossRemembersThePresenceAndItsReturnLogsInWithIt) {
    host.stored = presence_busy;
    rules.on_network(false);
    EXPECT_EQ(host.acts, (acts{"stored 4", "draw 4", "disconnect"}));
    EXPECT_EQ(host.remembered, presence_busy);
    rules.on_network(false);
    EXPECT_EQ(host.acts.size(), 3u) << "already offline";
    // The loss stored 4 and remembered 1, and the login on return uses the remembered value.
    rules.on_network(true);
    EXPECT_EQ(host.acts.back(), "login 1");

    host.acts.clear();
    // The login above was only recorded, so `stored` is still 4. The remembered value alone makes
    // this return differ from the previous one.
    host.remembered = presence_offline;
    rules.on_network(true);
    EXPECT_TRUE(host.acts.empty()) << "an offline presence to restore does not log in";
    host.stored = presence_online;
    rules.on_network(true);
    EXPECT_TRUE(host.acts.empty()) << "still online";
}

TEST_F(presence, IdleBeyondTheLimitSetsAwayAndInputBringsOnlineBack) {
    rules.settings.state_unctrl_cancle_leave = 1;
    // A delay of 1 means a limit of 5 * 60000 = 300000 ms here: a tick at 300000 does nothing, one
    // at 301000 sets away.
    rules.settings.state_delay = 1;
    rules.on_idle_tick(five_minutes_ms);
    EXPECT_TRUE(host.acts.empty()) << "exactly the limit is not beyond it";
    rules.on_idle_tick(five_minutes_ms + 1000);
    EXPECT_EQ(host.acts, (acts{"draw 2", "bridge 3"}));
    EXPECT_EQ(rules.away_by_idle, 1);
    host.stored = presence_away;  // the service confirmed
    rules.on_idle_tick(five_minutes_ms + 2000);
    EXPECT_EQ(host.acts.size(), 2u) << "only an online presence goes away";
    // An idle time of 10 ms means that input has just arrived. The rule then asks the bridge for
    // online, value 1, and clears its idle flag.
    rules.on_idle_tick(10);
    EXPECT_EQ(host.acts.back(), "bridge 1");
    EXPECT_FALSE(rules.idle_away);
}

TEST_F(presence, IdleRuleIsOffWithoutItsSwitchesAndLocksOnlyWhenAsked) {
    // Each round leaves one of the two switches at 0. Twice the limit is well past the threshold,
    // so only the switch can explain the silence.
    for (const auto& [leave, delay] : {std::pair{0, 1}, std::pair{1, 0}}) {
        rules.settings.state_unctrl_cancle_leave = leave;
        rules.settings.state_delay = delay;
        rules.on_idle_tick(five_minutes_ms * 2);
        EXPECT_TRUE(host.acts.empty()) << leave << delay;
    }
    rules.settings.state_unctrl_cancle_leave = 1;
    rules.settings.state_delay = 1;
    rules.settings.lock_by_unctrl = 1;
    // Selects the presence that idling sets: busy gives "draw 1" and "bridge 2" where the previous
    // test got "draw 2" and "bridge 3".
    rules.settings.state_display_busy = presence_busy;
    rules.on_idle_tick(five_minutes_ms * 2);
    host.stored = presence_busy;  // the service confirmed
    // The two ticks give one presence change but two locks: once busy is stored the presence is
    // left alone, while locking does not depend on an online presence.
    rules.on_idle_tick(five_minutes_ms * 2);
    EXPECT_EQ(host.acts, (acts{"draw 1", "bridge 2", "lock", "lock"}));
}

TEST_F(presence, ConfirmedPresenceIsDrawnAndAnIdleAwaySetElsewhereReturnsToOnline) {
    host.stored = presence_busy;
    rules.idle_away = true;
    // Idle away is on, but the counter says that this copy did not set it. The update then stores
    // and draws online, 0, over the busy that was stored.
    rules.away_by_idle = 0;
    rules.on_own_presence_update();
    EXPECT_EQ(host.acts, (acts{"stored 0", "draw 0"}));
    host.acts.clear();
    rules.away_by_idle = 1;
    // A login stores and draws the presence it is given and resets the idle counter, so an earlier
    // idle away does not carry into the new session.
    rules.on_login(presence_online);
    EXPECT_EQ(host.acts, (acts{"stored 0", "draw 0"}));
    EXPECT_EQ(rules.away_by_idle, 0);
}
