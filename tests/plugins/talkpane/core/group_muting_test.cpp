// A group conversation's talk state and the member list's mute commands, over the real global
// data, with the group facade recorded.
#include "interface/event_ids.h"
#include "panel_fixture.h"
#include "talkpane/event_router.h"
#include "talkpane/group_talk_guard.h"
#include "talkpane/local_events.h"
#include "talkpane/packets.h"

namespace {

using namespace qel::talkpane;
namespace ev = qel::kx::events;
using lines = panel_fakes::lines;

// The frame's controls as the guard sets them.
class recorded_controls : public talk_controls {
public:
    void set_input_shown(bool value) override { input_shown = value; }
    void set_forbid_tip(bool value, const std::wstring& text) override {
        tip_shown = value;
        tip = text;
    }
    void set_send_enabled(bool value) override { send_enabled = value; }
    void set_toolbar_enabled(bool value) override { toolbar_enabled = value; }
    void remove_message(const std::wstring& msg_id) override { removed.push_back(msg_id); }
    void show_tip(const std::wstring& text, int kind) override {
        // Text and kind are joined into one string, so a single comparison covers both.
        tips.push_back(text + L"|" + std::to_wstring(kind));
    }

    // The starting values are those of a member who may talk, so a hidden input or a disabled
    // button in a test is the guard's doing.
    bool input_shown = true;
    bool tip_shown = false;
    std::wstring tip;
    bool send_enabled = true;
    bool toolbar_enabled = true;
    std::vector<std::wstring> removed;
    std::vector<std::wstring> tips;
};

// The guard is driven through the event center alone, as in the running program. What it does
// shows up in the recorded controls and in the calls to the group facade.
class GroupMuting : public PanelTest {
protected:
    static void send(uint32_t id, uintptr_t wparam, intptr_t lparam) {
        get_event_center().SendEvent(id, wparam, lparam, nullptr);
    }
    // The event names the group and the user but not the outcome. The guard has to read the talk
    // state from the stored group, so a test changes the record first and sends this afterwards.
    static void talk_status(uint32_t group, uint32_t user) {
        send(ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT, group, user);
    }
    recorded_controls controls_;
};

TEST_F(GroupMuting, MuteAndUnmuteCommandsGoToTheGroupFacade) {
    add_group({300, 0, 0, true, {{1001, 2}, {2001, 0}}});
    group_talk_guard guard(L"300", controls_);
    // Group and member travel as the two event parameters. The guard exists by now, since an event
    // sent earlier would find no listener.
    send(events::EVT_MEMBER_MUTE, 300, 2001);
    send(events::EVT_MEMBER_UNMUTE, 300, 2001);
    send(events::EVT_MEMBER_MUTE, 301, 2001);  // another group's list
    EXPECT_EQ(group_.calls, (lines{"AddBlacklist 300 [2001] 0", "RemoveBlacklist 300 [2001]"}));
}

TEST_F(GroupMuting, TalkStatusHidesTheInputWithTheTipOfTheMute) {
    const std::wstring alone = lang(L"frame_chat", L"input_richedit_forbid_tips");
    const std::wstring everybody = lang(L"frame_chat", L"input_richedit_forbid_alltips");
    // If the texts were missing or equal, the tip comparisons below could pass without proving
    // which tip was chosen.
    ASSERT_FALSE(alone.empty());
    ASSERT_NE(alone, everybody);
    // The tip for everybody needs an ordinary member, role 0, together with forbid_type 0. A
    // forbid_type of 1 gives the tip for a single mute, and so does role 1 even with forbid_type
    // 0.
    struct row {
        const char* what;
        int32_t role;
        int32_t forbid_type;
        const std::wstring& tip;
    } const rows[] = {
        {"member, whole group muted", 0, 0, everybody},
        {"member muted alone", 0, 1, alone},
        {"manager", 1, 0, alone},
    };
    // Each row gets its own group id, so no row reads the member record left by an earlier one.
    uint32_t group = 300;
    for (const auto& r : rows) {
        add_group({group, 0, 0, true, {{1001, r.role, L"", 1, r.forbid_type}}});
        recorded_controls controls;
        group_talk_guard guard(std::to_wstring(group), controls);
        talk_status(group, 2001);  // about somebody else
        EXPECT_TRUE(controls.input_shown) << r.what;
        talk_status(group, 1001);
        EXPECT_FALSE(controls.input_shown) << r.what;
        EXPECT_TRUE(controls.tip_shown) << r.what;
        EXPECT_EQ(controls.tip, r.tip) << r.what;
        EXPECT_FALSE(controls.send_enabled) << r.what;
        EXPECT_FALSE(controls.toolbar_enabled) << r.what;

        // The record is cleared first, yet the input stays hidden: an answer about another group
        // must not make the guard read it again. The answer for this group does.
        set_talk(group, 1001, 0, -1);
        talk_status(group + 1000, 1001);  // another group's answer
        EXPECT_FALSE(controls.input_shown) << r.what;
        talk_status(group, 1001);
        EXPECT_TRUE(controls.input_shown) << r.what;
        EXPECT_FALSE(controls.tip_shown) << r.what;
        EXPECT_TRUE(controls.send_enabled) << r.what;
        EXPECT_TRUE(controls.toolbar_enabled) << r.what;
        ++group;
    }
}

TEST_F(GroupMuting, ARefusedSendRemovesItsBubbleAndAsksAgain) {
    add_group({300, 0, 0, true, {{1001, 0}}});
    group_talk_guard guard(L"300", controls_);
    // The refusal carries its chat type as an event parameter, and the session and message ids in
    // the packet. Both the type and the session must match, so of the three calls below the last
    // one alone has an effect.
    const auto refused = [](int32_t chat_type, const wchar_t* session, const wchar_t* msg_id) {
        auto packet = std::make_shared<packet_base>(1);
        packet->SessionId = session;
        packet->MsgId = msg_id;
        get_event_center().SendEvent(events::EVT_CHAT_SEND_FAILED_30409,
                                     static_cast<UiLib::WPARAM>(chat_type), 0,
                                     std::static_pointer_cast<void>(packet), nullptr);
    };
    refused(3, L"301", L"other-group");
    refused(0, L"300", L"single-chat");
    refused(3, L"300", L"m-1");
    EXPECT_EQ(controls_.removed, std::vector<std::wstring>{L"m-1"});
    EXPECT_EQ(controls_.tips,
              std::vector<std::wstring>{lang(L"frame_chat", L"send_msg_fail_forbid") + L"|3"});
    // One call for three refusals: the guard asks for the own user's state again just for the
    // refusal it accepted.
    EXPECT_EQ(group_.calls, lines{"GetUserTalkStatusGroup 300 1001"});
}

TEST_F(GroupMuting, GroupEventsAskTheServiceForThisGroupOnly) {
    add_group({300, 0, 0, true, {{1001, 1}}});
    add_group({301, 0, 0, true, {{1001, 0}}});
    recorded_controls other_controls;
    group_talk_guard guard(L"300", controls_);
    // Both guards listen to the same event center, so each event reaches the two of them and has
    // to be filtered by group id.
    group_talk_guard member_guard(L"301", other_controls);
    send(ev::EVT_GROUP_ALL_FORBID_TALK_CHANGED, 300, 0);
    send(ev::EVT_GROUP_MEMBER_FORBID_CHANGED, 300, 0);
    send(ev::EVT_GROUP_MEMBER_FORBID_CHANGED, 301, 0);  // an ordinary member asks nothing
    send(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, 301, 0);
    // The own user has role 1 in group 300 and role 0 in 301. The change for all members asks for
    // the talk status, the member change asks for the permission in 300 and for nothing in 301,
    // and the loaded member list asks for the status in 301.
    EXPECT_EQ(group_.calls, (lines{"GetUserTalkStatusGroup 300 1001", "GetGroupConversationPermission 300",
                                   "GetUserTalkStatusGroup 301 1001"}));
}

}  // namespace
