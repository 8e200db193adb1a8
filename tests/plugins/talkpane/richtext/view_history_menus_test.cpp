// A right press on a bubble the view made of a stored message (the bridge's page of history, each
// message converted as the store gives it) opens the menu the same message's bubble opens when it
// arrives, for every kind of row that has a menu, the user's own and another's.
#include <algorithm>
#include <gtest/gtest.h>
#include <uilib/menu.h>
#include <uilib/window.h>
#include <uitest/ui_driver.h>

#include "chat_view_fixture.h"
#include "interface/event_ids.h"
#include "interface/pub/message_record_results.h"
#include "skin_window.h"
#include "talkpane/event_router.h"
#include "talkpane/richtext/rich_item.h"
#include "talkpane/session_pack_manager.h"
#include "test_folders.h"

namespace {

using namespace view_test;
using names = std::vector<std::wstring>;
using parlo::types::MessageItem;
using parlo::types::MessageType;
namespace ev = qel::kx::events;

struct stored_kind {
    const char* what;
    MessageType type;
    std::shared_ptr<parlo::types::MessageContent> content;
};

std::vector<stored_kind> stored_kinds() {
    auto text = std::make_shared<parlo::types::MessageRichText>();
    text->items.emplace_back(std::wstring(L"谢谢！"));
    auto picture = std::make_shared<parlo::types::MessageRichText>();
    parlo::types::RichTextElement image;
    image.type = parlo::types::RichTextElementType::Image;
    image.image = std::make_shared<parlo::types::ImageMessage>(
        parlo::types::ImageMessage{L"/nowhere/p.png", 40, 30, {}});
    picture->items.push_back(image);
    auto voice = std::make_shared<parlo::types::MessageAudioOffline>();
    voice->audioUrl = L"http://127.0.0.1:9/v.amr";
    voice->duration = 3;
    auto video = std::make_shared<parlo::types::MessageVideoOffline>();
    video->videoUrl = L"http://127.0.0.1:9/v.mp4";
    video->imageUrl = L"http://127.0.0.1:9/v.jpg";
    video->duration = 3;
    auto place = std::make_shared<parlo::types::MessageLocation>();
    place->title = L"会议室";
    place->address = L"三楼";
    auto file = std::make_shared<parlo::types::MessageOfflineFile>();
    file->fileId = L"f1";
    file->fileName = L"plan.txt";
    file->fileSize = 10;
    file->fileUrl = L"http://127.0.0.1:9/plan.txt";
    auto link = std::make_shared<parlo::types::MessageLink>();
    link->title = L"新闻";
    link->text = L"今天";
    link->linkUrl = L"http://127.0.0.1:9/";
    auto bundle = std::make_shared<parlo::types::MessageForwardMsgs>();
    MessageItem inner(L"inner", 7, parlo::types::SessionType::User, 7, 1, MessageType::MSG_TYPE_RICH_TEXT);
    inner.content = text;
    bundle->messages.push_back(inner);
    return {
        {"text", MessageType::MSG_TYPE_RICH_TEXT, text},
        {"picture", MessageType::MSG_TYPE_RICH_TEXT, picture},
        {"voice", MessageType::MSG_TYPE_AUDIO_OFFLINE, voice},
        {"video", MessageType::MSG_TYPE_VIDEO_OFFLINE, video},
        {"location", MessageType::MSG_TYPE_LOCATION, place},
        {"file", MessageType::MSG_TYPE_OFFLINE_FILE, file},
        {"link card", MessageType::MSG_TYPE_LINK, link},
        {"forwarded bundle", MessageType::MSG_TYPE_FORWARD, bundle},
    };
}

class ViewHistoryMenus : public ChatView {
protected:
    void TearDown() override {
        close_menus();
        ChatView::TearDown();
    }
    static void close_menus() {
        for (HWND menu : FindWindows(L"MenuWnd")) CWindowWnd::FromHandle(menu)->Close();
        EXPECT_TRUE(uitest::pump_until([] { return FindWindow(L"MenuWnd") == nullptr; }));
    }
    // An empty view given a page of the conversation with `message` read from the store, as the
    // bridge answers it: the first page on opening, or the page around a message the user
    // searched for and located.
    void open_with(const std::shared_ptr<MessageItem>& message, bool located) {
        chat->ClearView();
        uint32_t request = 0;
        if (located) {
            request = 900;
            chat->StartAroundLoad(message->msgId, request);
        } else {
            chat->RequestHistoryPage(false, true);
            request = im_.pages_asked;
        }
        qel::pub::GetMsgRecordInfoImpl result;
        result.code = 200;
        result.messages.push_back(message);
        qel::talkpane::get_event_center().SendEvent(
            static_cast<UINT>(ev::EVT_GET_MESSAGE_RECORD_SUCCESS), request,
            reinterpret_cast<LPARAM>(static_cast<qel::kx::interface_base*>(&result)), nullptr);
        layout();
        uitest::pump_posted();
        layout();
    }
    // The view replaced by one of `mode` (1 to 3 the history panel's record views, 4 the
    // forwarded bundle's detail) whose records are the service's roaming ones when `server`.
    void use_view(int mode, bool server) {
        auto* root = dynamic_cast<CContainerUI*>(chat->GetParent());
        root->Remove(chat);
        chat = new CBubbleChatCtl(mode, server ? 1 : 0);
        view = chat;
        root->Add(chat);
        chat->SetChatSession(0, L"7");
        layout();
    }
    // An empty view given the same message as it arrives.
    void receive(const std::shared_ptr<MessageItem>& message, bool own) {
        chat->ClearView();
        insert(qel::talkpane::session_pack_manager::ContentToPacket(message), own);
    }
    // A real right press and release in the middle of the bubble of the row `id`: the entries the
    // menu shows, {"no menu"} when none opens.
    names menu_on(const std::wstring& id) {
        close_menus();
        auto* row = dynamic_cast<IRichItem*>(FindMsgItem(*chat, id));
        if (!row) return {L"no row"};
        const RECT bubble = row->GetBubbleRect();
        uitest::right_click_at(*window,
                               POINT{(bubble.left + bubble.right) / 2, (bubble.top + bubble.bottom) / 2});
        auto* menu = dynamic_cast<CMenuWnd*>(CWindowWnd::FromHandle(FindWindow(L"MenuWnd")));
        if (!menu) return {L"no menu"};
        names shown;
        for (int i = 0; i < menu->GetMenuUI()->GetCount(); ++i)
            if (menu->GetMenuUI()->GetItemAt(i)->IsVisible())
                shown.push_back(menu->GetMenuUI()->GetItemAt(i)->GetName().GetData());
        return shown;
    }

    static bool offers_copy(const names& menu) {
        return std::find(menu.begin(), menu.end(), L"menu_cef_msg_copy") != menu.end();
    }
    // The stored message `id` of `kind`, an hour old (past the recall), the signed-in user's ("0")
    // when `own`.
    std::shared_ptr<MessageItem> stored(const std::wstring& id, const stored_kind& kind, bool own) const {
        auto message = std::make_shared<MessageItem>(id, 7, parlo::types::SessionType::User, own ? 0u : 7u, 1,
                                                     kind.type);
        message->content = kind.content;
        message->msgTime = (base_ - 3600) * 1000000;
        message->sendCode = 200;
        return message;
    }

    ResourcePathScope skins_{test_folders::source(L"/resources/data/skins/")};
};

TEST_F(ViewHistoryMenus, EveryKindOfStoredRowShowsTheMenuItsLiveRowShows) {
    int n = 0;
    for (const stored_kind& kind : stored_kinds()) {
        for (const bool own : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (own ? ", own" : ", received"));
            const std::wstring id = L"h" + std::to_wstring(++n);
            const auto message = stored(id, kind, own);
            receive(message, own);
            const names live = menu_on(id);
            EXPECT_TRUE(offers_copy(live));
            for (const bool located : {false, true}) {
                open_with(message, located);
                EXPECT_EQ(menu_on(id), live) << (located ? "located" : "first page");
            }
        }
    }
}

// The history panel's views (its history, search results and a found message's context, from
// this computer's store or the service's roaming records) take their rows as the panel gives
// them, the bundle's detail window its forwarded messages: each row shows its menu.
TEST_F(ViewHistoryMenus, EveryKindOfRecordAndForwardedRowShowsItsMenu) {
    int n = 0;
    for (const int mode : {1, 2, 3, 4}) {
        for (const bool server : {false, true}) {
            if (mode == 4 && server) continue;
            use_view(mode, server);
            for (const stored_kind& kind : stored_kinds()) {
                for (const bool own : {false, true}) {
                    SCOPED_TRACE(std::string(kind.what) + (own ? ", own" : ", received") + ", mode " +
                                 std::to_string(mode) + (server ? ", roaming" : ""));
                    const std::wstring id = L"r" + std::to_wstring(++n);
                    const auto message = stored(id, kind, own);
                    chat->ClearView();
                    if (mode == 4)
                        chat->InsertMessage(qel::talkpane::session_pack_manager::ContentToPacket(message),
                                            own, true, true, true, true);
                    else
                        chat->insert_message_log(message, true, false);
                    layout();
                    EXPECT_TRUE(offers_copy(menu_on(id)));
                }
            }
        }
    }
}

}  // namespace
