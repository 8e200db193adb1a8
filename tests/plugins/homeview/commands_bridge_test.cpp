// Command buttons of a tribe page through the real bridge: the member list an opening waits for
// is asked of the local service's group service, and the page opens once the bridge announces it.
#include <filesystem>
#include <fstream>
#include <peers/loopback/group_store.h>
#include <uilib/button.h>
#include <uitest/ui_driver.h>

#include "bridge_fixture.h"
#include "homeview/command_base.h"
#include "homeview/command_button.h"
#include "interface/event_ids.h"

namespace {

using namespace qel::homeview;
namespace ev = qel::kx::events;

// Has to fit a signed 32-bit field, because the service's record carries it as one.
constexpr uint32_t kTribe = 30501;

// In Thrift the __set_ functions also mark an optional field as present; plain assignment of the
// name would leave it out of the message.
loopback::group_rpc::GroupMember member_row(uint32_t user, const char* name) {
    loopback::group_rpc::GroupMember row;
    row.userMember = static_cast<int32_t>(user);
    row.__set_nickName(name);
    return row;
}

class CommandsThroughTheBridge : public HomeBridgeTest {
protected:
    // The bridge's folder tree exists once the base has run. The skin is written before a test
    // adds the command window that reads it.
    void SetUp() override {
        HomeBridgeTest::SetUp();
        const std::filesystem::path folder = bridge().bridge.tree() / "data" / "ui_manager";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "command_tribe.xml")
            << R"(<Window><CommandLayout name="cmd"><CommandButton name="b_url" command="open_url" )"
               R"(param="https://s.example/members" add_member="1" text="网页"/></CommandLayout></Window>)";
    }
    // The window was given a bare pointer, so the command is taken out of it before being
    // destroyed. A test that stopped early has no command to remove.
    void TearDown() override {
        if (command_) window().RemoveVirtualWindow(command_.get());
        command_.reset();
        HomeBridgeTest::TearDown();
    }

    // The tribe as the global data knows it before its member list came: its card, no members.
    static void cache_without_members(uint32_t id) {
        qel::glb::itribe_info* tribe = nullptr;
        ASSERT_TRUE(data().root->create_tribe_info(&tribe));
        tribe->tribe_id = id;
        tribe->tribe_name->assign(L"成员待取群");
        tribe->tribe_type = 0;
        // Flag 0 marks the member list as incomplete; this is what makes the button wait instead
        // of opening.
        tribe->set_full_flag(0);
        ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    }

    std::unique_ptr<command_base> command_;
};

// The service knows two members while the cache has none. The click therefore queues the page and
// asks the service, and the announcement releases it.
TEST_F(CommandsThroughTheBridge, AnOpeningWaitsForTheMemberListTheServiceSends) {
    loopback::group_rpc::GroupInfo card;
    card.__set_groupNumber(static_cast<int32_t>(kTribe));
    card.__set_name("成员待取群");
    groups().put_group(card, {member_row(bridge_test::kUserId, "我"), member_row(7, "张晓明")}, 1);
    cache_without_members(kTribe);

    command_ = std::make_unique<command_tribe>();
    command_->set_target(0, std::to_wstring(kTribe).c_str());
    ASSERT_NE(window().AddVirtualWindow(L"commands", command_.get()), nullptr);
    auto* button = window().find<CCommandButtonUI>(L"b_url");
    ASSERT_NE(button, nullptr);
    button->inner()->Activate();
    EXPECT_EQ(record_.count("open_url"), 0u) << "nothing opens before the member list";

    // The condition compares the tribe's number, so an announcement for another one does not end
    // the wait.
    ASSERT_TRUE(route(ev::type_service, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
                      [](const bridge_test::HostEvent& seen) { return seen.wparam == kTribe; }));
    // One click leads to one request; opening from the queue must not ask again.
    EXPECT_EQ(group_calls().calls_of("getGroupMembers").size(), 1u);
    EXPECT_EQ(record_.count("open_url https://s.example/members 2"), 1u);
    EXPECT_EQ(button->deferred_count(), 0u);
}

}  // namespace
