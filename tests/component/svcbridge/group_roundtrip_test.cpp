// The group facade of svcbridge.dll in the bridge fixture, against the loopback group service:
// what the service receives and the events the handlers post.
#include <cwchar>
#include <gtest/gtest.h>
#include <memory>
#include <peers/loopback/group_service.h>
#include <peers/loopback/group_store.h>

#include "bridge_fixture.h"
#include "interface/event_ids.h"
#include "interface/pub/igroup_op_result.h"
#include "interface/pub/iimgroup.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
namespace ev = qel::kx::events;

// The fixture with the group service installed over a group store of its own.
struct GroupService {
    GroupService() : bridge(BridgeFixture::instance()) {
        loopback::install_group_service(bridge.rpc(), store, groups);
        loopback::group_rpc::GroupInfo card;
        card.__set_groupNumber(77);
        card.__set_name("Seventy-seven");
        groups->put_group(card, {}, 1);
        facade = bridge.facade<qel::pub::IImGroup>(L"IImGroup");
    }
    // The arguments of the service's calls of `method`, in order.
    std::vector<std::string> calls(const std::string& method) {
        std::vector<std::string> found;
        for (const auto& call : store->calls_of(method)) found.push_back(call.arguments);
        return found;
    }

    BridgeFixture& bridge;
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::GroupStore> groups = std::make_shared<loopback::GroupStore>();
    qel::pub::IImGroup* facade = nullptr;
};

// Before sign-in the SDK answers every group request with its own failure: the answering
// handlers still post their events, with the result object and the SDK's text.
TEST(GroupRoundTrip, FailedAnswersBeforeSignInStillPostTheirResultObjects) {
    GroupService service;
    ASSERT_NE(service.facade, nullptr);
    const uint32_t id = service.facade->AcceptGroupInviteUser(L" code ", 77, 9);
    ASSERT_NE(id, 0u);
    const auto answered = service.bridge.host().wait_for_event(ev::EVT_ACCEPT_GROUP_INVITE_RESULT);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->type, 0);
    EXPECT_NE(answered->wparam, 200);
    auto* outcome = static_cast<qel::pub::IGroupOpResult*>(answered->obj1.get());
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(answered->lparam, reinterpret_cast<intptr_t>(outcome));
    EXPECT_EQ(outcome->userNumber, 9u);
    EXPECT_EQ(outcome->groupNumber, 77u);
    EXPECT_GT(std::wcslen(outcome->message->c_str()), 0u);

    EXPECT_NE(service.facade->GetGroupInfo(77, 0), 0u);
    const auto failed = service.bridge.host().wait_for_event(ev::EVT_GET_GROUP_INFO_RESULT);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->lparam, 77);
    EXPECT_EQ(service.bridge.host().events(ev::EVT_GROUP_INFO_CHANGED).size(), 0u);
}

}  // namespace
