// The helper facade's prefetch in the signed-in bridge fixture: what the user and group services
// receive for a user or group the real global data knows, caches, or does not.
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <peers/loopback/group_service.h>
#include <peers/loopback/group_store.h>
#include <peers/loopback/user_account_service.h>
#include <string>
#include <thread>
#include <vector>

#include "bridge_sign_in.h"
#include "hang_guard.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/pub/ihelper.h"
#include "interface/pub/iimuser.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
namespace ev = qel::kx::events;

// The SDK keeps working after it answers: shut it down before the process ends.
class ShutDownTheBridgeLast : public ::testing::Environment {
public:
    void TearDown() override { BridgeFixture::instance().destroy_module(); }
};
const auto* const kShutDown = ::testing::AddGlobalTestEnvironment(new ShutDownTheBridgeLast);

constexpr std::uint32_t kUser = 4711;
constexpr std::uint32_t kGroup = 77;
// The user of the request each row ends with: once its answer is in, a request the prefetch
// made before it has reached the service.
constexpr std::uint32_t kLastUser = 4800;

// The user and group services' store and the group service's groups (kGroup, with the signed-in
// user and one member), installed before the bridge registers.
struct Services {
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::GroupStore> groups = std::make_shared<loopback::GroupStore>();
};

Services& services() {
    static Services installed;
    return installed;
}

loopback::group_rpc::GroupMember member(std::uint32_t user) {
    loopback::group_rpc::GroupMember row;
    row.userMember = static_cast<std::int32_t>(user);
    // Named: a member without a nickname is fetched again on its own.
    row.__set_nickName("member " + std::to_string(user));
    return row;
}

bridge_test::SignedInBridge& signedIn() {
    return bridge_test::SignedIn([](BridgeFixture& bridge) {
        loopback::install_user_account_service(bridge.rpc(), services().store,
                                               std::make_shared<loopback::SignInDesk>(),
                                               std::make_shared<loopback::RegistrationDesk>());
        loopback::group_rpc::GroupInfo card;
        card.__set_groupNumber(static_cast<std::int32_t>(kGroup));
        card.__set_name("Seventy-seven");
        services().groups->put_group(card, {member(bridge_test::kUserId), member(9)}, 1);
        loopback::install_group_service(bridge.rpc(), services().store, services().groups);
    });
}

struct Call {
    std::string method;
    std::string arguments;
    bool operator==(const Call& other) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.method << "(" << call.arguments << ")";
}

const char* const kPrefetchMethods[] = {"getPublicInfo", "getGroupInfo", "getGroupMembers"};

// How many calls of each prefetch method the services have recorded.
std::vector<std::size_t> callCounts() {
    std::vector<std::size_t> counts;
    for (const char* method : kPrefetchMethods) counts.push_back(services().store->calls_of(method).size());
    return counts;
}

// The prefetch methods' calls recorded after `counts`, in order of method, without `except`.
std::vector<Call> callsSince(const std::vector<std::size_t>& counts, const Call& except) {
    std::vector<Call> found;
    for (std::size_t index = 0; index < counts.size(); ++index) {
        const auto calls = services().store->calls_of(kPrefetchMethods[index]);
        for (std::size_t call = counts[index]; call < calls.size(); ++call) {
            const Call made{kPrefetchMethods[index], calls[call].arguments};
            if (!(made == except)) found.push_back(made);
        }
    }
    return found;
}

bool eventually(const std::function<bool()>& condition) {
    return hang_guard::poll_until(condition, 10s, 5ms);
}

// Puts the user into the user list or takes it out.
void knowUser(BridgeFixture& bridge, std::uint32_t user, bool known) {
    auto* users = bridge.manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr");
    ASSERT_NE(users, nullptr);
    users->remove_user(user);
    if (!known) return;
    auto* root = bridge.manager<qel::glb::ipemo_op>(qel::glb::ipemo_op::interface_name);
    ASSERT_NE(root, nullptr);
    qel::glb::iuser_info* record = nullptr;
    ASSERT_TRUE(root->create_user_info(&record));
    record->user_id = user;
    record->nickname->assign(L"Known");
    users->update_user(record, true);
    record->release();
}

// Caches the group with a complete (1) or incomplete (0) member list, or forgets it (negative).
void cacheGroup(BridgeFixture& bridge, std::uint32_t group, int state) {
    auto* tribes = bridge.manager<qel::glb::itribe_mgr>(L"itribe_mgr");
    ASSERT_NE(tribes, nullptr);
    tribes->remove_tribe(group);
    if (state < 0) return;
    auto* record = bridge.manager<qel::glb::itribe_info>(L"itribe_info");
    ASSERT_NE(record, nullptr);
    record->tribe_id = group;
    record->set_full_flag(static_cast<std::uint8_t>(state));
    EXPECT_TRUE(tribes->update_tribe(record, true));
    record->release();
}

// What the global data holds of the row's user or group.
enum class Known { nothing, user, incompleteGroup, completeGroup };

struct PrefetchCase {
    const char* name;
    std::int32_t kind;
    std::uint32_t id;
    Known known;
    std::vector<Call> sent;
};

TEST(PrefetchRoundTrip, OnlyWhatTheGlobalDataLacksIsFetched) {
    bridge_test::SignedInBridge& bridge = signedIn();
    ASSERT_TRUE(bridge.signedIn);
    auto* helper = bridge.bridge.facade<qel::pub::IHelper>(L"IHelper");
    auto* users = bridge.bridge.facade<qel::pub::IImUser>(L"IImUser");
    ASSERT_NE(helper, nullptr);
    ASSERT_NE(users, nullptr);
    ASSERT_TRUE(bridge.bridge.real_global_data());

    const std::vector<PrefetchCase> cases = {
        {"a known user", 1, kUser, Known::user, {}},
        {"an unknown user", 1, kUser, Known::nothing, {{"getPublicInfo", "reqUserNumber=4711"}}},
        // The members follow the group's answer: the information was asked with its members.
        {"an uncached group",
         2,
         kGroup,
         Known::nothing,
         {{"getGroupInfo", "groupNumber=77"}, {"getGroupMembers", "groupNumber=77"}}},
        {"a group without its members",
         2,
         kGroup,
         Known::incompleteGroup,
         {{"getGroupMembers", "groupNumber=77"}}},
        {"a group with its members", 2, kGroup, Known::completeGroup, {}},
        {"kind 0 of an unknown user", 0, kUser, Known::nothing, {}},
        {"kind 0 of an uncached group", 0, kGroup, Known::nothing, {}},
    };
    std::uint32_t last = kLastUser;
    for (const PrefetchCase& row : cases) {
        SCOPED_TRACE(row.name);
        knowUser(bridge.bridge, kUser, row.known == Known::user);
        cacheGroup(bridge.bridge, kGroup,
                   row.known == Known::completeGroup     ? 1
                   : row.known == Known::incompleteGroup ? 0
                                                         : -1);
        bridge.bridge.host().clear_events();
        const std::vector<std::size_t> before = callCounts();
        helper->PrefetchInfo(row.id, row.kind);
        ++last;
        const std::uint32_t closing = users->GetPublicInfo(last);
        ASSERT_NE(closing, 0u);
        ASSERT_TRUE(bridge.bridge.wait_for_completion(closing));
        const Call closingCall{"getPublicInfo", "reqUserNumber=" + std::to_string(last)};
        EXPECT_TRUE(eventually([&] { return callsSince(before, closingCall).size() >= row.sent.size(); }));
        const std::vector<Call> sent = callsSince(before, closingCall);
        // Group answers are in before the next row: an open request would join that row's.
        for (const Call& call : sent) {
            if (call.method == "getPublicInfo") continue;
            EXPECT_TRUE(bridge.bridge.host().wait_for_event(
                call.method == "getGroupInfo" ? ev::EVT_GROUP_INFO_CHANGED
                                              : ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS));
        }
        EXPECT_EQ(sent, row.sent);
    }
    knowUser(bridge.bridge, kUser, false);
    cacheGroup(bridge.bridge, kGroup, -1);
}

}  // namespace
