// The forwarded-message window with the plug-in registered in the signed-in bridge's host: its
// title from the language texts and the parties' names, one window per bundle, the own side.
#include <QWidget>
#include <uilib/window.h>

#include "send_bridge_fixture.h"
#include "talkpane/history_view.h"
#include "view_rows.h"
#include "talkpane/window_forward_detail.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "test_folders.h"

namespace {

using namespace talkpane_bridge;
using qel::talkpane::window_forward_detail;

class ForwardDetail : public SendThroughBridge {
protected:
    void SetUp() override { UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/")); }
    void TearDown() override {
        for (auto handle : UiLib::FindWindows(L"window_forward_detail"))
            if (auto* window = UiLib::CWindowWnd::FromHandle(handle)) window->Close();
        EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"window_forward_detail").empty(); }));
    }

    static std::vector<packet_ptr> bundle() {
        std::vector<packet_ptr> messages;
        for (const auto& [sender, text] :
             {std::pair{L"1001", L"第一条"}, std::pair{L"1002", L"第二条"}, std::pair{L"1001", L"第三条"}}) {
            auto packet = rich_text(sender, {text_item(text)});
            packet->MsgId = std::wstring(L"f-") + text;
            // A bundle keeps the times of its messages, one minute apart here.
            packet->MsgTime = 1764547200000000 + static_cast<int64_t>(messages.size()) * 60000000;
            messages.push_back(packet);
        }
        return messages;
    }
    static std::wstring label_text(window_forward_detail& window) {
        auto* label = window.GetPaintManager().FindControl(L"labTitle");
        return label ? label->GetText().GetData() : L"";
    }
};

TEST_F(ForwardDetail, TheTitleNamesBothPartiesAndThePeriodAndPartyBIsOnTheOwnSide) {
    auto* window =
        window_forward_detail::open(L"bundle-1", bundle(), L"1001", L"1002", L"2026/12/01", L"2026/12/03", 0);
    ASSERT_NE(window, nullptr);
    const std::wstring title = L"1002和1001的聊天记录（2026/12/01~2026/12/03）";
    EXPECT_EQ(label_text(*window), title);
    EXPECT_EQ(window->GetWidget()->windowTitle().toStdWString(), title);
    ASSERT_NE(window->view(), nullptr);
    EXPECT_EQ(view_rows::message_ids(*window->view()),
              (std::vector<std::wstring>{L"f-第一条", L"f-第二条", L"f-第三条"}));
    EXPECT_EQ(view_rows::own_sides(*window->view()), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(window->view()->GetItemAt(0)->GetFixedHeight(), 15) << "the spacer above the messages";
    ASSERT_TRUE(uitest::grab_png(*window, test_folders::binary("/forward_detail.png")));

    EXPECT_EQ(window_forward_detail::open(L"bundle-1", {}, L"9", L"9", L"", L"", 0), window)
        << "an open bundle's window comes to the front unchanged";
    EXPECT_EQ(UiLib::FindWindows(L"window_forward_detail").size(), 1u);
    EXPECT_EQ(label_text(*window), title);

    window->Close();
    ASSERT_TRUE(uitest::pump_until([] { return window_forward_detail::find(L"bundle-1") == nullptr; }));
}

TEST_F(ForwardDetail, TitlesByKindAndAnEmptyBundleIdOpensNothing) {
    const struct {
        const wchar_t* bundle;
        const wchar_t* party_a;
        const wchar_t* party_b;
        int32_t chat_type;
        std::wstring title;
    } cases[] = {
        {L"bundle-2", L"1001", L"1001", 0, L"1001的聊天记录（2026/11/01~2026/11/02）"},
        {L"bundle-3", L"1001", L"1002", 3, L"群聊的聊天记录（2026/11/01~2026/11/02）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        auto* window = window_forward_detail::open(c.bundle, bundle(), c.party_a, c.party_b, L"2026/11/01",
                                                   L"2026/11/02", c.chat_type);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(label_text(*window), c.title);
    }
    auto& log = bridge().bridge.host().log();
    const auto before = log.count(L"open forward detail fail. msgid is empty!");
    EXPECT_EQ(window_forward_detail::open(L"", bundle(), L"1", L"2", L"", L"", 0), nullptr);
    EXPECT_EQ(log.count(L"open forward detail fail. msgid is empty!"), before + 1);
}

// The bundle card's detail button in the conversation view opens the bundle's window with its
// parties and the dates of its first and last message.
TEST_F(ForwardDetail, TheBundleCardsDetailButtonOpensItsWindow) {
    auto packet = std::make_shared<packet_forward>();
    packet->MsgId = L"fw-card";
    packet->SessionId = L"1002";
    packet->ForwardHeader = {1001, 1002, 1};
    for (const auto& [time, words] : {std::pair{1764547200000000LL, L"甲"}, std::pair{1764720000000000LL, L"乙"}}) {
        auto rich = std::make_shared<parlo::types::MessageRichText>();
        rich->items.emplace_back(std::wstring(words));
        parlo::types::MessageItem item(L"in-" + std::to_wstring(time), 1002, parlo::types::SessionType::User, 1002, 1,
                                       parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
        item.content = rich;
        item.msgTime = time;
        packet->ForwardItems.push_back(item);
    }
    UiLib::RichUI::CBubbleChatCtl chat;
    chat.SetChatSession(0, L"1002");
    ASSERT_TRUE(chat.InsertMessage(packet, false, true, false, true, false));
    UiLib::RichUI::RichItemNotify notify;
    notify.sender = dynamic_cast<UiLib::CControlUI*>(UiLib::RichUI::FindMsgItem(chat, L"fw-card"));
    ASSERT_NE(notify.sender, nullptr);
    notify.action = 0;
    notify.hit_kind = 7;
    notify.data = L"forward_detail";
    chat.OnItemEvent(notify);
    auto* window = window_forward_detail::find(L"fw-card");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->view(), nullptr);
    EXPECT_EQ(view_rows::message_ids(*window->view()).size(), 2u);
    EXPECT_NE(label_text(*window).find(L"（2025/12/01~2025/12/03）"), std::wstring::npos) << label_text(*window);
}

}  // namespace
