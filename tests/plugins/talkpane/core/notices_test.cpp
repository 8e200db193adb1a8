// Notice texts of every packet kind and their announcement to the tray list and message centre.
#include "talkpane/notices.h"

#include <gtest/gtest.h>
#include <uilib/language.h>

#include "event_watch.h"
#include "interface/event_ids.h"
#include "interface/notice_center_interface.h"
#include "interface/talkpane_interface.h"
#include "talkpane/face_manager.h"
#include "plugin_fixture.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane_packets.h"
#include "test_folders.h"

namespace {

using namespace qel::talkpane;
using namespace talkpane_test;
namespace spm = qel::talkpane::session_pack_manager;
namespace ui = qel::kx::ui_events;

// Reads the expected wording from the language resources, so most expectations follow the resource
// texts instead of repeating them here.
std::wstring notice_text(const wchar_t* key, const wchar_t* section = L"frame_chat") {
    return UiLib::CLanguageUI::GetString(section, key).GetData();
}

class Notices : public PluginTest {
protected:
    // The language path is set before the test body runs, because notice_text looks its strings up
    // there.
    void SetUp() override {
        PluginTest::SetUp();
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
    }
};

// One row of the parsing table. make and expected are functions, so the packet is built and the
// wording looked up while that row is being checked, under its own trace name. The last three
// fields have defaults, which lets an ordinary row leave them out: no mention of the user, no
// placeholders, and success.
struct notice_case {
    const char* name;
    std::function<packet_ptr()> make;
    std::function<std::wstring()> expected;
    bool mentions_me = false;
    bool has_placeholders = false;
    // An empty text is not by itself a failure: the refused online file and the unknown meeting
    // operation render nothing and still return true, while a missing template or a null packet
    // returns false.
    bool result = true;
};

TEST_F(Notices, EachKindHasItsTextAndFlags) {
    const std::wstring long_title(66, L'x');
    const notice_case cases[] = {
        {"text with line feeds, then a mention of all members by another user",
         [] {
             // The line feed becomes a space, and the mention brings a space on either side. It
             // counts as a mention of the user because somebody else sent it, and it needs no
             // placeholder because the name for all members is a fixed text.
             return rich_text(L"7", {text_item(L"a\nb"), mention_item(everyone)});
         },
         [] { return L"a b @" + notice_text(L"total_member") + L" "; }, true, false},
        {"a mention of the signed-in user has no name", [] { return rich_text(L"7", {mention_item(1001)}); },
         [] { return std::wstring(L" @[uid=1001] "); }, true, true},
        {"a mention of a third user", [] { return rich_text(L"7", {mention_item(2002)}); },
         [] { return std::wstring(L" @[uid=2002] "); }, false, true},
        {"the user's own mention of all members", [] { return rich_text(L"1001", {mention_item(everyone)}); },
         [] { return L" @" + notice_text(L"total_member") + L" "; }},
        {"a picture and an emoticon",
         [] {
             // The picture contributes a fixed label and not its file name; the emoticon
             // contributes its remark in square brackets.
             return rich_text(L"7", {image_item(L"a.png"), face_item(L"微笑")});
         },
         [] { return notice_text(L"image_message") + L"[微笑]"; }},
        {"an emoticon without a remark reads its display text",
         [] { return rich_text(L"1001", {face_item(L"")}); },
         [] { return qel::talkpane::face_manager::display_text(1); }},
        {"a link of 70 characters is cut to 64 and \"...\"",
         [&] {
             auto link = std::make_shared<packet_link_share>();
             // The title is sized so that prefix and title together make 70 characters. With a
             // prefix of 6, for example, the title is 64 long, the cut keeps the prefix and 58 of
             // the x's, and the three dots bring the result to 67.
             link->Title = long_title.substr(0, 70 - notice_text(L"content_link_share").size());
             return packet_ptr(link);
         },
         [] { return (notice_text(L"content_link_share") + std::wstring(64, L'x')).substr(0, 64) + L"..."; }},
        {"an online file offered by the user", [] { return online_file(L"1001", 101); },
         [] { return notice_text(L"content_online_file_send"); }},
        {"a refused online file has no text", [] { return online_file(L"7", 103); },
         [] { return std::wstring(); }},
        {"a received offline file, done", [] { return offline_file(L"7", 4); },
         [] { return notice_text(L"content_offline_file_recv_success"); }},
        {"an own offline file, pending", [] { return offline_file(L"1001", 2); },
         [] { return notice_text(L"content_offline_file_send"); }},
        {"a received group file names its sender by placeholder",
         [] { return of_sender<packet_group_send_file>(L"7"); },
         [] { return std::wstring(L"[uid=7] 上传了群文件"); }, false, true},
        {"a recall by another user", [] { return of_sender<packet_revoke_msg>(L"7"); },
         [] { return std::wstring(L"[uid=7] 撤回了一条消息"); }, false, true},
        {"an own recall", [] { return of_sender<packet_revoke_msg>(L"1001"); },
         [] { return notice_text(L"me_revoke_message", L"message_cef_ctrl"); }},
        {"a meeting invitation by another user", [] { return meeting(L"7", 0); },
         [] { return notice_text(L"content_video_meeting_he_invite"); }},
        {"a meeting of an unknown operation", [] { return meeting(L"7", 5); }, [] { return std::wstring(); }},
        {"an unknown kind", [] { return packet_ptr(std::make_shared<packet_unknown>()); },
         [] { return notice_text(L"unknown_message"); }},
        {"a business message without its template", [] { return business(L"7", L"E-missing", L"{}"); },
         [] { return std::wstring(); }, false, false, false},
        {"no packet", [] { return packet_ptr(); }, [] { return std::wstring(); }, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const packet_ptr packet = c.make();
        // The outputs start with stale values, a non-empty text and two true flags, so a row
        // passes only if the parser writes all three, even when it returns false.
        std::wstring rendered = L"old";
        bool mentions_me = true;
        bool has_placeholders = true;
        EXPECT_EQ(spm::parse_notify_msg(packet, rendered, mentions_me, has_placeholders), c.result);
        EXPECT_EQ(rendered, c.expected());
        EXPECT_EQ(mentions_me, c.mentions_me);
        EXPECT_EQ(has_placeholders, c.has_placeholders);
        // The parser also stores the mention flag in the packet itself. The cast gives null for
        // the row without a packet and for a packet of another base type, and those skip the
        // check.
        if (auto* message = dynamic_cast<packet_message*>(packet.get())) {
            EXPECT_EQ(message->AtMe, c.mentions_me);
        }
    }
    // Of the two meeting rows only the one with operation 5 logs this line; the invitation must
    // not.
    EXPECT_EQ(host_.log.count(L"session_pack_manager::parse_notify_msg(): meeting opcode invalid!!"), 1);
}

TEST_F(Notices, BusinessTextsComeFromTheirTemplateAndItsFailuresLogOnlyTheDataLength) {
    // The template has to be registered before the first parse; its {{name}} is filled from the
    // JSON member of that name.
    add_event_template(L"E-apply", L"<root><text>{{name}} 提交了申请</text></root>");
    std::wstring rendered;
    bool mentions_me = false;
    bool has_placeholders = false;
    EXPECT_TRUE(spm::parse_notify_msg(business(L"7", L"E-apply", L"{\"name\":\"王五\"}"), rendered,
                                      mentions_me, has_placeholders));
    EXPECT_EQ(rendered, L"王五 提交了申请");

    // The closing brace is missing, so filling the existing template fails. The same data is then
    // sent with a type that has no template, which fails one step earlier. The text is 24
    // characters long, and that number is what both log lines must show.
    const std::wstring secret = L"{\"name\":\"secret-content\"";
    EXPECT_FALSE(
        spm::parse_notify_msg(business(L"7", L"E-apply", secret), rendered, mentions_me, has_placeholders));
    EXPECT_FALSE(
        spm::parse_notify_msg(business(L"7", L"E-none", secret), rendered, mentions_me, has_placeholders));
    // The trailing comma belongs to the match: without it 24 would also match a longer number such
    // as 240.
    EXPECT_EQ(
        host_.log.count(L"ReplaceEventTemplate failed, content=" + std::to_wstring(secret.size()) + L","), 1);
    EXPECT_EQ(
        host_.log.count(L"ReadEventTemplate failed, typeCode=T, content=" + std::to_wstring(secret.size())),
        1);
    EXPECT_EQ(host_.log.count(L"secret-content"), 0);
}

// Five notices are sent and four events expected. The first flag after the text does not settle
// the target alone: the recall passes true yet goes to the message centre, and the user's own
// business message passes false yet goes to the tray.
TEST_F(Notices, TheTrayHearsOfOthersMessagesTheMessageCentreOfTheRest) {
    event_watch global(UiLib::EventCenter::GetInstance(),
                       {ui::EVT_CHAT_TRAY_NOTIFY, ui::EVT_CHAT_RECENT_NOTIFY});
    auto& chats = chat_msg_manager::instance();
    auto received = rich_text(L"7", {text_item(L"hi")});
    // The value needs more than 32 bits and must reach the notice unchanged.
    received->MsgTime = 1700000000123456;
    // This entry is what makes the notice report an unread count of 1; notify_tray_msg is not
    // handed a count of its own for it.
    chats.add_unread(L"7", qel::e_single_chat, 0, received);
    spm::notify_tray_msg(qel::e_single_chat, L"7", L"hi", true, true, false, 0, received);
    spm::notify_tray_msg(qel::e_single_chat, L"7", L"mine", false, false, false, 0, rich_text(L"1001", {}));
    spm::notify_tray_msg(qel::e_single_chat, L"7", L"", true, false, false, 0, received);
    auto recall = of_sender<packet_revoke_msg>(L"7");
    // Minus 2 to the 40th has 32 zero low bits, so a recall value narrowed to 32 bits on its way
    // would arrive as 0 and fail the check below.
    std::static_pointer_cast<packet_revoke_msg>(recall)->RecallValue = -(int64_t{1} << 40);
    spm::notify_tray_msg(qel::e_tribe_chat, L"300", L"recalled", true, false, true, 0, recall);
    // The user's own business message is still a notice.
    spm::notify_tray_msg(qel::e_single_chat, L"8", L"biz", false, false, false, 0,
                         business(L"1001", L"E", L"{}"));

    const auto seen = global.seen();
    // The size is asserted, not just expected, because the indexing below would run past the end
    // of a shorter list.
    ASSERT_EQ(seen.size(), 4u) << "an empty text raises nothing";
    EXPECT_EQ(seen[0].id, ui::EVT_CHAT_TRAY_NOTIFY);
    // The cast is unchecked, so it relies on both watched events carrying a tray_notice as their
    // first parameter.
    const auto first = *std::static_pointer_cast<tray_notice>(seen[0].spParam1);
    EXPECT_EQ(first.sender_id, L"7");
    EXPECT_FALSE(first.business);
    EXPECT_TRUE(first.mentions_me);
    EXPECT_FALSE(first.needs_parse);
    EXPECT_EQ(first.time, 1700000000123456);
    EXPECT_FALSE(first.from_self);
    EXPECT_EQ(first.text, L"hi");
    EXPECT_EQ(first.unread_count, 1);
    EXPECT_EQ(first.session_id, L"7");
    EXPECT_EQ(first.chat_type, qel::e_single_chat);
    EXPECT_EQ(seen[1].id, ui::EVT_CHAT_RECENT_NOTIFY);
    EXPECT_TRUE(std::static_pointer_cast<tray_notice>(seen[1].spParam1)->from_self);
    EXPECT_EQ(seen[2].id, ui::EVT_CHAT_RECENT_NOTIFY) << "a recall in a chat without unread messages";
    const auto recalled = *std::static_pointer_cast<tray_notice>(seen[2].spParam1);
    EXPECT_EQ(recalled.recall_value, -(int64_t{1} << 40));
    // Sender 7 is left out of the recall's notice, and the business notice below has no sender id
    // either, unlike the plain text message.
    EXPECT_TRUE(recalled.sender_id.empty());
    EXPECT_TRUE(recalled.needs_parse);
    EXPECT_EQ(seen[3].id, ui::EVT_CHAT_TRAY_NOTIFY);
    const auto biz = *std::static_pointer_cast<tray_notice>(seen[3].spParam1);
    EXPECT_TRUE(biz.business);
    EXPECT_TRUE(biz.sender_id.empty());
    EXPECT_EQ(
        host_.log.count(L"notify tray msg. session: 7, type: e_single_chat, is tray: 1, unread count: 1"), 1);
}

// A conference's signals, which open no chat on the list (the notice says so): what the user sends
// and the members' answers; a member's invitation is what he is told of, and no other kind is one.
TEST_F(Notices, AConferencesSignalsAreTheUsersMeetingCommandsAndTheMembersAnswers) {
    // Who sent the packet decides together with the operation: operation 0 is a signal from user
    // 1001 but not from user 7, whose operations 1 and 2 are signals. Text messages are none,
    // whoever sent them.
    const struct {
        const char* name;
        packet_ptr packet;
        bool signal;
    } cases[] = {
        {"the user's invitation", meeting(L"1001", 0), true},
        {"the user's answer", meeting(L"1001", 1), true},
        {"a member's acceptance", meeting(L"7", 1), true},
        {"a member's refusal", meeting(L"7", 2), true},
        {"a member's invitation", meeting(L"7", 0), false},
        {"the user's text", rich_text(L"1001", {text_item(L"hi")}), false},
        {"a member's text", rich_text(L"7", {text_item(L"hi")}), false},
    };
    // Both events are watched because rows sent by the user and by a member may go to different
    // targets.
    event_watch global(UiLib::EventCenter::GetInstance(), {ui::EVT_CHAT_TRAY_NOTIFY, ui::EVT_CHAT_RECENT_NOTIFY});
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(spm::is_conference_signal(*each.packet), each.signal);
        // The text must not be empty, since an empty one raises no event and the rows would no
        // longer line up with what was seen.
        spm::notify_tray_msg(qel::e_single_chat, L"7", L"notice", false, false, false, 0, each.packet);
    }
    const auto seen = global.seen();
    // One event per row is what lets the loop below pair seen[i] with cases[i].
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(std::static_pointer_cast<tray_notice>(seen[i].spParam1)->conference_signal, cases[i].signal)
            << cases[i].name;
}

}  // namespace
