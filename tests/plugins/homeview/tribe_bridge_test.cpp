// The tribe page over a large tribe the local service's group service keeps: the page asks the
// service for what its copy lacks, shows at most the show limit of tiles (online members
// first), counts the online members in its caption and reloads a limited grid only for its
// members' presence changes.
#include <peers/loopback/group_store.h>
#include <set>
#include <uilib/label.h>
#include <uitest/ui_driver.h>

#include "bridge_fixture.h"
#include "homeview/dlg_impl.h"
#include "homeview/dlg_tribe_abstract.h"
#include "homeview/dlg_tribe_panel.h"
#include "homeview/member_item.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"

namespace {

using namespace qel::homeview;
namespace ev = qel::kx::events;
namespace shared_rpc = ::pro::ferlo::cross::shared::service;

constexpr uint32_t kBridgeTribe = 30601;
constexpr uint32_t kFirstMember = 20001;
constexpr int kMembers = 1500;

class TribeThroughTheBridge : public HomeBridgeTest {
protected:
    void SetUp() override {
        HomeBridgeTest::SetUp();
        limit_ = data().cfg_read_mgr->tribe_member_show_limit;
    }
    void TearDown() override {
        data().cfg_read_mgr->tribe_member_show_limit = limit_;
        HomeBridgeTest::TearDown();
    }

    // The tribe at the service: the signed-in user (its owner) and 1,499 others; the global data
    // knows its card only.
    static void put_tribe() {
        loopback::group_rpc::GroupInfo card;
        card.__set_groupNumber(static_cast<int32_t>(kBridgeTribe));
        card.__set_name("大型讨论组");
        card.__set_numbers(kMembers);
        std::vector<loopback::group_rpc::GroupMember> rows;
        for (int i = 0; i < kMembers; ++i) {
            loopback::group_rpc::GroupMember row;
            row.userMember = static_cast<int32_t>(i == 0 ? bridge_test::kUserId : kFirstMember + i);
            row.__set_nickName("成员" + std::to_string(i));
            if (i == 0) row.__set_memberIdentity(shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER);
            rows.push_back(row);
        }
        groups().put_group(card, rows, 1);
        qel::glb::itribe_info* tribe = nullptr;
        ASSERT_TRUE(data().root->create_tribe_info(&tribe));
        tribe->tribe_id = kBridgeTribe;
        tribe->tribe_name->assign(L"大型讨论组");
        tribe->tribe_type = 0;
        tribe->card_loaded = 1;
        ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    }
    static void set_presence(uint32_t user, int32_t presence) { data().user_status_mgr->set_status(user, presence); }
    // A presence change of these users, as the bridge announces it.
    void presence_changed(std::initializer_list<uint32_t> users) {
        auto* ids = new qel::kx::ivec_uint32_impl;
        for (uint32_t user : users) ids->push_back(user);
        qel::kx::event_param param;
        param.obj1 = ids;
        plugin().on_event(0, ev::EVT_USER_STATUS_UPDATE, reinterpret_cast<intptr_t>(static_cast<qel::kx::ivec_uint32*>(ids)),
                           0, &param);
    }
    dlg_tribe_abstract& summary() {
        auto* container = dynamic_cast<dlg_impl*>(window().GetVirtualWindow(L"right_panel"));
        return *container->tribe_page()->summary();
    }
    std::vector<CMemberItemUI*> tiles() {
        std::vector<CMemberItemUI*> found;
        CMemberLayoutUI* grid = summary().grid();
        for (int i = 1; i < grid->GetCount(); ++i) found.push_back(dynamic_cast<CMemberItemUI*>(grid->GetItemAt(i)));
        return found;
    }
    std::wstring caption() {
        return window().find<UiLib::CLabelUI>(L"label_caption")->GetText().str();
    }

    int32_t limit_ = 0;
};

TEST_F(TribeThroughTheBridge, ALargeTribeShowsItsOnlineMembersFirstUpToTheLimit) {
    put_tribe();
    std::set<uint32_t> online;
    for (int k = 0; k < 199; ++k) online.insert(kFirstMember + 1 + 7 * k);
    for (int i = 1; i < kMembers; ++i) {
        const uint32_t user = kFirstMember + i;
        set_presence(user, online.count(user) ? 0 : 4);
    }
    // The signed-in user hidden: online in his own view, the 200th online member.
    set_presence(bridge_test::kUserId, 3);
    data().cfg_read_mgr->tribe_member_show_limit = 1000;

    home().show_page(std::to_wstring(kBridgeTribe).c_str(), page_tribe);
    ASSERT_TRUE(route(ev::type_service, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
                      [](const bridge_test::HostEvent& seen) { return seen.wparam == kBridgeTribe; }));
    EXPECT_EQ(group_calls().calls_of("getGroupMembers").size(), 1u) << "the member list came from the service";
    ASSERT_EQ(tiles().size(), 1000u);
    std::set<uint32_t> shown;
    for (CMemberItemUI* tile : tiles()) shown.insert(tile->user_id());
    for (uint32_t user : online) EXPECT_TRUE(shown.count(user)) << user;
    EXPECT_TRUE(shown.count(bridge_test::kUserId));
    // Then the first 800 offline members in the member list's order.
    int offline_taken = 0;
    qel::glb::itribe_member_info_list* members = summary().tribe()->members;
    for (members->move_first(); !members->is_end() && offline_taken < 800; members->move_next()) {
        const uint32_t user = members->key();
        if (online.count(user) || user == bridge_test::kUserId) continue;
        EXPECT_TRUE(shown.count(user)) << user;
        ++offline_taken;
    }
    EXPECT_EQ(offline_taken, 800);
    EXPECT_EQ(caption(), L"大型讨论组(200/1500)");
    // The owner leads; then the online members.
    EXPECT_EQ(tiles().front()->user_id(), bridge_test::kUserId);
    EXPECT_TRUE(tiles()[199]->is_online());
    EXPECT_FALSE(tiles()[200]->is_online());

    // A limited grid restarts its reload timer for its members' changes only.
    CMemberLayoutUI* grid = summary().grid();
    presence_changed({99999});
    EXPECT_FALSE(uitest::fire_timer(*grid, dlg_tribe_abstract::reload_timer)) << "no member: no timer";
    for (int i = 1; i <= 1000; ++i) set_presence(kFirstMember + i, 0);
    presence_changed({kFirstMember + 2});
    EXPECT_TRUE(uitest::fire_timer(*grid, dlg_tribe_abstract::reload_timer));
    EXPECT_EQ(caption(), L"大型讨论组(1000+/1500)") << "the timer reloaded the grid";
    EXPECT_FALSE(uitest::fire_timer(*grid, dlg_tribe_abstract::reload_timer)) << "the tick killed it";

    // Without a limit every member has a tile.
    data().cfg_read_mgr->tribe_member_show_limit = 0;
    summary().reload_members();
    EXPECT_EQ(tiles().size(), static_cast<size_t>(kMembers));
    size_t now_online = 1;  // the signed-in user
    for (int i = 1; i < kMembers; ++i) now_online += i <= 1000 || online.count(kFirstMember + i);
    EXPECT_EQ(caption(), L"大型讨论组(" + std::to_wstring(now_online) + L"/1500)");
}

}  // namespace
