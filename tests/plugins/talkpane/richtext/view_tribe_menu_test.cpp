// The conversation view in a tribe with the real global data: the head menu's forbid entries
// follow the signed-in user's role and the member's, and choosing one asks the frame to mute; a
// message the view cannot show names its sender as the tribe does.
#include <gtest/gtest.h>
#include <uilib/menu.h>

#include "event_watch.h"
#include "panel_fixture.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/message_placement.h"
#include "talkpane/richtext/notice_items.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
namespace local = qel::talkpane::events;

// Drives the head menu without a user: a message is inserted for the sender, its item event is
// handed to the view, and the view is asked about each entry. The view remembers the member of the
// last menu, so a later OnMenuItemClick acts on the last sender passed to forbid_entries.
class ViewTribeMenu : public PanelTest {
protected:
    // The forbid entries the head menu of `sender`'s message shows.
    std::vector<std::wstring> forbid_entries(CBubbleChatCtl& chat, const std::wstring& sender) {
        auto packet = std::make_shared<qel::talkpane::packet_message>();
        packet->MsgId = L"m" + sender;
        packet->SenderId = sender;
        packet->SessionId = L"300";
        packet->MsgTime = 1;
        packet->Elements.push_back(parlo::types::RichTextElement(L"你好"));
        chat.InsertMessage(packet, false, true, false, true, false);
        RichItemNotify notify;
        notify.sender = dynamic_cast<CControlUI*>(FindMsgItem(chat, packet->MsgId));
        notify.action = 1;
        notify.hit_kind = 0;
        chat.OnItemEvent(notify);
        // The event opens a real menu window. It is closed at once so that none is left over for
        // the next call; the view still knows the member afterwards.
        for (HWND menu : FindWindows(L"MenuWnd")) CWindowWnd::FromHandle(menu)->Close();
        std::vector<std::wstring> shown;
        for (const wchar_t* name : {L"menu_forbid_talk", L"menu_unforbid_talk"}) {
            // A bare element with the right name is enough: OnMenuItemInit decides by name and
            // sets the visibility, which is all that is read back.
            CMenuElementUI entry;
            entry.SetName(name);
            chat.OnMenuItemInit(&entry);
            if (entry.IsVisible()) shown.push_back(name);
        }
        return shown;
    }
};

TEST_F(ViewTribeMenu, AManagerForbidsOnlyMembersOfRoleZeroAndTheChoiceAsksForTheMute) {
    // Each member is an id and a role. The signed-in user 1001 has role 1, as has 2002, while 2001
    // and 2003 have role 0 and only 2003 is muted, so each sender below meets a different case.
    add_group({300, 0, 0, true, {{1001, 1}, {2001, 0}, {2002, 1}, {2003, 0}}});
    mute_list(300, {2003});
    CBubbleChatCtl chat;
    chat.SetChatSession(3, L"300");
    using names = std::vector<std::wstring>;
    EXPECT_EQ(forbid_entries(chat, L"2001"), names{L"menu_forbid_talk"});
    EXPECT_EQ(forbid_entries(chat, L"2002"), names{}) << "another manager";
    EXPECT_EQ(forbid_entries(chat, L"1001"), names{}) << "the own head";
    EXPECT_EQ(forbid_entries(chat, L"2003"), names{L"menu_unforbid_talk"});

    event_watch asked{qel::talkpane::get_event_center(), {local::EVT_MEMBER_MUTE, local::EVT_MEMBER_UNMUTE}};
    // Acts on 2003, the sender of the last menu opened above. The next menu has to be opened for
    // 2001 before the forbid click.
    chat.OnMenuItemClick(L"menu_unforbid_talk");
    forbid_entries(chat, L"2001");
    chat.OnMenuItemClick(L"menu_forbid_talk");
    // The mute was only asked for and the mute list still holds just 2003, so this click on 2001
    // sends nothing: three clicks give two events.
    chat.OnMenuItemClick(L"menu_unforbid_talk");
    drain();
    const auto seen = asked.seen();
    ASSERT_EQ(seen.size(), 2u) << "unforbidding a member who may talk only logs";
    EXPECT_EQ(seen[0].id, local::EVT_MEMBER_UNMUTE);
    EXPECT_EQ(seen[0].lParam, 2003);
    EXPECT_EQ(seen[1].id, local::EVT_MEMBER_MUTE);
    EXPECT_EQ(seen[1].wParam, 300u);
    EXPECT_EQ(seen[1].lParam, 2001);
}

TEST_F(ViewTribeMenu, AMemberOfRoleZeroNeverSeesTheForbidEntries) {
    // The user now has role 0, and the same sender 2001 who could be forbidden by a manager gets
    // neither entry.
    add_group({300, 0, 0, true, {{1001, 0}, {2001, 0}}});
    CBubbleChatCtl chat;
    chat.SetChatSession(3, L"300");
    EXPECT_TRUE(forbid_entries(chat, L"2001").empty());
}

TEST_F(ViewTribeMenu, AMessageTheViewCannotShowNamesItsSenderByTheTribesName) {
    add_group({300, 0, 0, true, {{1001, 0}, {2001, 0, L"小王"}}});
    CBubbleChatCtl chat;
    chat.SetChatSession(3, L"300");
    auto packet = std::make_shared<qel::talkpane::packet_unknown>();
    packet->PacketType = 3000;
    packet->MsgId = L"later";
    packet->SenderId = L"2001";
    packet->SessionId = L"300";
    packet->MsgTime = 1;
    ASSERT_TRUE(chat.InsertMessage(packet, false, true, false, true, false));
    // The line is taken from the end of the list, as other rows may stand before it.
    auto* line = dynamic_cast<CSysMsgItem*>(chat.GetItemAt(chat.GetCount() - 1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::wstring(line->GetText().GetData()), L"小王 发来一条当前版本无法显示的消息");
}

}  // namespace
