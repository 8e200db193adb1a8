// Group muting in a group conversation of the chat window through the real bridge and SDK against
// the loopback group service: the member list's mute reaches the service, the service's muted
// list comes back into the member rows, and the talk status it answers hides and restores the
// frame's input. The service's change notices (which the bridge turns into events) are handed
// to the plug-in as the host hands them on; every request and answer goes over the wire.
#include <peers/loopback/group_service.h>
#include <peers/loopback/im_replies.h>
#include <proto/BaseDefine.pb.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/list.h>
#include <uitest/ui_driver.h>

#include "chat_window_fixture.h"
#include "recorded_delivery.h"
#include "view_rows.h"
#include "talkpane/panel_toolbar_mid.h"
#include "talkpane/panel_tribe_right.h"
#include "talkpane/plugin_services.h"

namespace {

using namespace qel::talkpane;
namespace ev = qel::kx::events;
namespace shared_rpc = ::pro::ferlo::cross::shared::service;
using Identity = shared_rpc::GroupMemberIdentity;

constexpr uint32_t kGroup = 30301;
constexpr uint32_t kSelf = bridge_test::kUserId;
constexpr uint32_t kMember = 7;

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(group, key).GetData();
}

class GroupMutingService : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        loopback::install_group_service(bridge().bridge.rpc(), store_, groups_);
        loopback::group_rpc::GroupInfo card;
        card.__set_groupNumber(static_cast<int32_t>(kGroup));
        card.__set_name("静音测试群");
        groups_->put_group(card,
                           {row(kSelf, Identity::GROUP_MEMBER_IDENTITY_ADMIN),
                            row(kMember, Identity::GROUP_MEMBER_IDENTITY_NORMAL)},
                           1);
        add_group_to_cache();
    }
    // The frame goes before its window: it unhooks itself from the window's events.
    void TearDown() override {
        group_frame_.reset();
        ChatWindowTest::TearDown();
    }

    static loopback::group_rpc::GroupMember row(uint32_t user, Identity::type role) {
        loopback::group_rpc::GroupMember member;
        member.userMember = static_cast<int32_t>(user);
        member.__set_nickName("member " + std::to_string(user));
        member.__set_memberIdentity(role);
        return member;
    }

    // The group as the bridge keeps it once its member list has come: the user manages it.
    static void add_group_to_cache() {
        auto& data = *services().global_data;
        qel::glb::itribe_info* group = nullptr;
        ASSERT_TRUE(data.root->create_tribe_info(&group));
        group->tribe_id = kGroup;
        group->tribe_name->assign(L"静音测试群");
        group->tribe_type = 0;
        for (const auto& [user, role] : {std::pair{kSelf, 1}, std::pair{kMember, 0}}) {
            qel::glb::itribe_member_info* member = nullptr;
            ASSERT_TRUE(data.root->create_tribe_member_info(&member));
            member->user_id = user;
            member->nick_name->assign(user == kSelf ? L"我" : L"张晓明");
            member->member_identity = role;
            ASSERT_TRUE(group->set_member(user, member));
        }
        group->set_full_flag(1);
        ASSERT_TRUE(data.tribe_mgr->add_tribe(group, true));
    }

    // The bridge's next event `id` about the group, handed to the plug-in as the host does.
    void route(int32_t id) {
        const auto event = bridge().bridge.host().wait_for_event(
            id, [](const bridge_test::HostEvent& seen) { return seen.wparam == kGroup; });
        ASSERT_TRUE(event) << "event " << id;
        plugin_->on_event(ev::type_service, id, event->wparam, event->lparam, nullptr);
    }
    // A change notice of the service about the group, as the bridge posts it.
    void notice(int32_t id, intptr_t lparam = 0) {
        plugin_->on_event(ev::type_service, id, kGroup, lparam, nullptr);
    }
    // Asks the service for the user's talk status through the frame and hands the answer on.
    void talk_status_round_trip(const std::function<void()>& ask) {
        bridge().bridge.host().clear_events();
        ask();
        route(ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT);
        // The frame applies the answer in a step it posts.
        ASSERT_TRUE(uitest::pump_posted());
    }

    UiLib::CControlUI* in_frame(const wchar_t* name) { return group_frame_->GetRoot()->FindControl(name); }
    std::wstring member_icon(panel_tribe_right& panel, uint32_t member) {
        for (int i = 0; i < panel.list()->GetCount(); ++i)
            if (auto* item = dynamic_cast<listitem_user_group*>(panel.list()->GetItemAt(i));
                item && item->member_id() == member)
                return static_cast<UiLib::CLabelUI*>(item->GetItemAt(0))->GetBkImage().GetData();
        return L"<no row>";
    }
    void select_member(panel_tribe_right& panel, uint32_t member) {
        for (int i = 0; i < panel.list()->GetCount(); ++i)
            if (auto* item = dynamic_cast<listitem_user_group*>(panel.list()->GetItemAt(i));
                item && item->member_id() == member)
                panel.list()->SelectItem(i);
    }

    // The talk state the frame shows, in one line.
    std::string shown() {
        auto* tips = in_frame(L"richEditTips");
        const std::wstring tip = tips->IsVisible() ? tips->GetText().GetData() : L"";
        std::string line = in_frame(L"richEditInput")->IsVisible() ? "input" : "no input";
        line += in_frame(L"btnSend")->IsEnabled() ? ", send" : ", no send";
        line += group_frame_->GetMidToolbar()->GetRoot()->FindControl(L"btnAt")->IsEnabled() ? ", toolbar"
                                                                                             : ", no toolbar";
        if (tip == lang(L"frame_chat", L"input_richedit_forbid_tips")) line += ", muted tip";
        if (tip == lang(L"frame_chat", L"input_richedit_forbid_alltips")) line += ", whole-group tip";
        return line;
    }

    std::shared_ptr<loopback::ServiceStore> store_ = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::GroupStore> groups_ = std::make_shared<loopback::GroupStore>();
    std::shared_ptr<frame_chat> group_frame_;
};

TEST_F(GroupMutingService, TheMemberListMutesThroughTheServiceAndTheTalkStatusFollowsIt) {
    bridge().bridge.host().clear_events();
    ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, std::to_wstring(kGroup).c_str(), 0, L""));
    group_frame_ = frame(qel::e_tribe_chat, std::to_wstring(kGroup).c_str());
    ASSERT_NE(group_frame_, nullptr);
    // The frame asked for the user's talk status when it was made, and the manager's member list
    // for the muted list.
    route(ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT);
    route(ev::EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT);
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(shown(), "input, send, toolbar");
    auto* members = dynamic_cast<panel_tribe_right*>(group_frame_->GetSidePanel().get());
    ASSERT_NE(members, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return members->list()->GetCount() == 2; }));
    EXPECT_EQ(member_icon(*members, kMember).find(L"forbid"), std::wstring::npos);

    // The manager mutes a member from the list: the service is asked and answers.
    bridge().bridge.host().clear_events();
    select_member(*members, kMember);
    members->OnMenuItemClick(L"menu_forbid_talk");
    ASSERT_TRUE(uitest::pump_until([&] { return !store_->calls_of("addBlacklist").empty(); }));
    EXPECT_EQ(store_->calls_of("addBlacklist").front().arguments,
              "groupNumber=30301,reqUserNumberList=7,duration=0");
    ASSERT_TRUE(bridge().bridge.host().wait_for_event(ev::EVT_ADD_GROUP_BLACKLIST_SUCCESS));
    ASSERT_EQ(groups_->listed(kGroup, loopback::UserList::black).size(), 1u);

    // The service's notice of the changed mutes: the manager's frame asks for the muted list and
    // the row of the muted member shows the mute mark.
    bridge().bridge.host().clear_events();
    notice(ev::EVT_GROUP_MEMBER_FORBID_CHANGED);
    route(ev::EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT);
    ASSERT_TRUE(uitest::pump_until(
        [&] { return member_icon(*members, kMember).find(L"icon_staff_forbid.png") != std::wstring::npos; }));
    EXPECT_EQ(member_icon(*members, kSelf).find(L"forbid"), std::wstring::npos);

    // Another manager mutes the user, then lifts it; then the user, an ordinary member again,
    // is muted with the whole group, which is lifted too.
    struct step {
        const char* what;
        std::function<void()> on_service;
        std::function<void()> ask;
        const char* expected;
    };
    const auto ask_frame = [&] { group_frame_->request_talk_status(); };
    const auto all_forbid_notice = [&] { notice(ev::EVT_GROUP_ALL_FORBID_TALK_CHANGED); };
    const auto whole_group_ban = [&](shared_rpc::GroupAllForbidTalk::type value) {
        groups_->change_card(kGroup, [&](auto& card) { card.__set_allForbitTalk(value); });
    };
    const step steps[] = {
        {"muted alone", [&] { groups_->put_on_list(kGroup, loopback::UserList::black, {int32_t(kSelf)}); },
         ask_frame, "no input, no send, no toolbar, muted tip"},
        {"unmuted", [&] { groups_->take_off_list(kGroup, loopback::UserList::black, {int32_t(kSelf)}); },
         ask_frame, "input, send, toolbar"},
        {"whole group muted",
         [&] {
             groups_->change_member(kGroup, kSelf, [](auto& member) {
                 member.__set_memberIdentity(Identity::GROUP_MEMBER_IDENTITY_NORMAL);
             });
             services().global_data->tribe_mgr->set_member_role(kGroup, kSelf, 0);
             whole_group_ban(shared_rpc::GroupAllForbidTalk::GROUP_ALL_FORBID_TALK_YES);
         },
         all_forbid_notice, "no input, no send, no toolbar, whole-group tip"},
        {"whole group unmuted",
         [&] { whole_group_ban(shared_rpc::GroupAllForbidTalk::GROUP_ALL_FORBID_TALK_NO); },
         all_forbid_notice, "input, send, toolbar"},
    };
    for (const auto& s : steps) {
        s.on_service();
        talk_status_round_trip(s.ask);
        EXPECT_EQ(shown(), s.expected) << s.what;
    }
    EXPECT_EQ(store_->calls_of("getUserTalkStatusGroup").back().arguments,
              "groupNumber=30301,reqUserNumber=10086");

    // Muted on the service before the frame knew: the service refuses the message (30409), its
    // bubble goes, the tip line says why and the frame asks for the talk status again.
    groups_->put_on_list(kGroup, loopback::UserList::black, {int32_t(kSelf)});
    bridge().lc.on_request(proto::CID_SendMsg,
                           loopback::replies_in_turn({loopback::base_response_message(30409, "muted")}));
    bridge().bridge.host().clear_events();
    auto& bubbles = *group_frame_->GetBubbleView();
    const auto before = view_rows::message_ids(bubbles);
    group_frame_->SetInputText(L"还能说话吗");
    ASSERT_TRUE(group_frame_->DoSendMessage());
    EXPECT_EQ(view_rows::message_ids(bubbles).size(), before.size() + 1) << "the message was shown";
    const auto refused = bridge().bridge.host().wait_for_event(ev::EVT_SEND_MESSAGE_FAILED);
    bridge().lc.on_request(proto::CID_SendMsg, {});
    ASSERT_TRUE(refused);
    bridge_test::hand_recorded(*plugin_, *refused);
    const std::wstring why = lang(L"frame_chat", L"send_msg_fail_forbid");
    ASSERT_TRUE(uitest::pump_until([&] {
        const auto lines = view_rows::notice_texts(bubbles);
        return !lines.empty() && lines.back() == why;
    }));
    EXPECT_EQ(view_rows::message_ids(bubbles), before) << "the refused message's own bubble went";
    route(ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT);
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(shown(), "no input, no send, no toolbar, muted tip");
}

}  // namespace
