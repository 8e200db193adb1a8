// History paging of the conversation view against a recording bridge: the first page leaves out
// the unread messages, the check-more row pages older ones in and keeps the reader's place, the
// last page shows the no-more row, a foreign answer changes nothing, a failed page (or one the
// bridge would not start) keeps paging possible and tells the reader, and the wheel at the bottom
// pages later messages in.
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "clocked_view_fixture.h"
#include "event_watch.h"
#include "interface/event_ids.h"
#include "interface/pub/message_record_results.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/text_item.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
namespace ev = qel::kx::events;

// One recorded history request: the time to page from, how many messages, and the direction, where
// front means older messages.
struct page_request {
    uint64_t time;
    uint8_t count;
    bool front;
};

// Stands in for the bridge: it records what the view asks and starts no work, so a test decides
// when, and whether, an answer arrives through answer().
class paging_im : public counting_im {
public:
    uint32_t GetMessageRecord(uint32_t, uint32_t, uint64_t time, uint8_t count, bool front, bool, bool,
                              bool) override {
        asked.push_back({time, count, front});
        // The id is computed after the request is stored, so the first one gets 101 and the second
        // 102, the numbers the tests pass to answer(). A refused request is recorded too and uses
        // up its place in the count.
        return refuse ? 0 : static_cast<uint32_t>(100 + asked.size());
    }
    std::vector<page_request> asked;
    // No request is started (request id 0).
    bool refuse = false;
};

// A stored message of the one-to-one session 7, the session the fixture's view shows. `time` is in
// microseconds.
std::shared_ptr<parlo::types::MessageItem> stored(const std::wstring& id, int64_t time) {
    auto rich = std::make_shared<parlo::types::MessageRichText>();
    rich->items.emplace_back(std::wstring(L"旧消息"));
    auto item = std::make_shared<parlo::types::MessageItem>(id, 7, parlo::types::SessionType::User, 1001, 1,
                                                            parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    item->content = rich;
    item->msgTime = time;
    return item;
}

class ViewPaging : public view_test::ClockedViewWindow<paging_im> {
protected:
    void SetUp() override {
        ClockedViewWindow::SetUp();
        // Swaps the base fixture's control for a full conversation view. `view` is pointed at the
        // new control so that the inherited helpers do not go on using the removed one, and the
        // session is set before the layout.
        auto* root = window->find<CContainerUI>(L"root");
        root->SetName(L"Cntcefmsgout");
        root->Remove(view);
        chat = new CBubbleChatCtl;
        view = chat;
        root->Add(chat);
        chat->SetChatSession(0, L"7");
        layout();
    }
    void TearDown() override {
        // The unread entries live in a singleton that outlasts the fixture; leftovers would change
        // how much the next test's first page asks for.
        qel::talkpane::chat_msg_manager::instance().reset();
        ClockedViewWindow::TearDown();
    }
    void answer(uint32_t request, std::vector<std::shared_ptr<parlo::types::MessageItem>> messages, bool more,
                int32_t code = 200, const std::wstring& text = L"") {
        // The result lives on the stack and the event carries its bare address, so the view has to
        // take what it needs before SendEvent returns.
        qel::pub::GetMsgRecordInfoImpl result;
        result.code = code;
        result.hasMore = more;
        result.msg = text;
        result.messages.assign(messages.begin(), messages.end());
        const auto id = code == 200 ? ev::EVT_GET_MESSAGE_RECORD_SUCCESS : ev::EVT_GET_MESSAGE_RECORD_FAILED;
        // The cast to interface_base comes before the one to LPARAM, since an integer loses the
        // type: the receiver has to cast back to exactly the type that was put in.
        qel::talkpane::get_event_center().SendEvent(
            static_cast<UINT>(id), request,
            reinterpret_cast<LPARAM>(static_cast<qel::kx::interface_base*>(&result)), nullptr);
        layout();
    }
    // Messages m<from> onwards, 100 seconds apart, so that an id gives its time: m20 is at base_ +
    // 2000 seconds. The numbers also make pages easy to line up, as page(5, 15) ends just before
    // page(20, 20).
    std::vector<std::shared_ptr<parlo::types::MessageItem>> page(int from, int count) {
        std::vector<std::shared_ptr<parlo::types::MessageItem>> messages;
        for (int i = from; i < from + count; ++i)
            messages.push_back(stored(L"m" + std::to_wstring(i), static_cast<int64_t>(base_ + 100 * i) * 1000000));
        return messages;
    }
    CCheckMoreItem* top_row() { return dynamic_cast<CCheckMoreItem*>(FindItemByUserData(*chat, L"check_more")); }

    CBubbleChatCtl* chat = nullptr;
};

TEST_F(ViewPaging, TheFirstPageLeavesTheUnreadToTheChatCore) {
    struct Case {
        int32_t unread;
        size_t asked;
        uint8_t count;
    };
    // A page holds 20 messages and the unread are taken off: 5 unread leave 15 to ask for, 25
    // leave nothing, so no request is made, and 0 leave the full 20. No round is answered, yet the
    // third still asks.
    for (const Case& c : {Case{5, 1, 15}, Case{25, 0, 0}, Case{0, 1, 20}}) {
        im_.asked.clear();
        qel::talkpane::chat_msg_manager::instance().set_entry(L"7", 0, c.unread, nullptr);
        chat->RequestHistoryPage(false, true);
        ASSERT_EQ(im_.asked.size(), c.asked) << c.unread;
        if (c.asked) {
            EXPECT_EQ(im_.asked.front().count, c.count) << c.unread;
        }
    }
}

TEST_F(ViewPaging, TheFirstPageShowsItsEndAndLaysOutOnlyTheRowsThere) {
    chat->RequestHistoryPage(false, true);
    answer(101, page(0, 40), true);
    // Being at the end of the scroll range is not enough by itself, so the next check makes sure
    // the last row has a height and lies within the view.
    EXPECT_EQ(chat->GetScrollPos().cy, chat->GetScrollRange().cy);
    const RECT& last = FindMsgItem(*chat, L"m39")->GetPos();
    EXPECT_TRUE(last.bottom > last.top && last.bottom <= chat->GetPos().bottom);
    // Lines() stays empty until a row is laid out. With 40 messages the first is far above the
    // visible end, so it must not have been laid out at all.
    auto* first = dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"m0"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Lines().empty()) << "a row at the empty view's old position was laid out";
}

TEST_F(ViewPaging, OlderPagesComeAboveAndTheLastShowsTheNoMoreRow) {
    chat->RequestHistoryPage(false, true);
    answer(101, page(20, 20), true);
    ASSERT_NE(top_row(), nullptr) << "more to come: the check-more row";
    EXPECT_EQ(chat->GetItemAt(0), top_row());
    EXPECT_TRUE(chat->newest_reached());

    // The notification a click on the check-more row sends: action 0 with hit kind 7. It is reused
    // below to click again.
    RichItemNotify click;
    click.sender = top_row();
    click.action = 0;
    click.hit_kind = 7;
    chat->OnItemEvent(click);
    ASSERT_EQ(im_.asked.size(), 2u);
    EXPECT_TRUE(im_.asked[1].front);
    EXPECT_EQ(im_.asked[1].time, (base_ + 2000) * 1000000) << "from the oldest shown message";
    EXPECT_TRUE(top_row()->IsLoading());
    chat->OnItemEvent(click);
    EXPECT_EQ(im_.asked.size(), 2u) << "a second click while loading only logs";

    // Request id 999 was never handed out by this bridge. Such an answer must be dropped even
    // though its content looks like a valid last page.
    answer(999, page(0, 3), false);
    EXPECT_EQ(FindMsgIndex(*chat, L"m0"), -1) << "another view's answer changes nothing";

    answer(102, page(5, 15), false);
    EXPECT_GE(FindMsgIndex(*chat, L"m5"), 0);
    EXPECT_LT(FindMsgIndex(*chat, L"m5"), FindMsgIndex(*chat, L"m20"));
    // The first ten characters cover three unnamed rows, the time separator and m5, which is now
    // the oldest message.
    EXPECT_EQ(view_test::row_names(*chat).substr(0, 10), L"- - - T m5") << "placeholder, no-more, hidden row";
    EXPECT_NE(dynamic_cast<CNoMoreItem*>(chat->GetItemAt(1)), nullptr) << "no more: the row on top, under the placeholder";
    EXPECT_TRUE(top_row() == nullptr || !top_row()->IsVisible());
    EXPECT_FALSE(chat->loading());
    // The scroll position may settle only after further events, so the layout is repeated on each
    // pass until m20 lies completely inside the view.
    ASSERT_TRUE(uitest::pump_until([&] {
        layout();
        const RECT area = chat->GetPos();
        const RECT kept = FindMsgItem(*chat, L"m20")->GetPos();
        return kept.top >= area.top && kept.bottom <= area.bottom;
    })) << "the message that was on top stays in view";
}

TEST_F(ViewPaging, AFailedPageKeepsPagingPossibleAndTellsTheReader) {
    chat->RequestHistoryPage(false, true);
    answer(101, page(20, 20), true);
    event_watch tips(qel::talkpane::get_event_center(), {qel::talkpane::events::EVT_VIEW_SHOW_TIP});
    RichItemNotify click;
    click.sender = top_row();
    click.action = 0;
    click.hit_kind = 7;
    chat->OnItemEvent(click);
    // A code other than 200 sends the failure event. `more` is false here as well, and the view
    // must not read that as the end of the history.
    answer(102, {}, false, 500, L"服务繁忙");
    ASSERT_NE(top_row(), nullptr);
    EXPECT_TRUE(top_row()->IsVisible()) << "check-more stays";
    EXPECT_FALSE(top_row()->IsLoading());
    for (int i = 0; i < chat->GetCount(); ++i)
        EXPECT_EQ(dynamic_cast<CNoMoreItem*>(chat->GetItemAt(i)), nullptr) << "no no-more row";
    // The tip may arrive through the event loop after the failure was handled, so it is waited
    // for.
    ASSERT_TRUE(uitest::pump_until([&] { return !tips.seen().empty(); }));
    EXPECT_EQ(*std::static_pointer_cast<std::wstring>(tips.seen().front().spParam1), L"服务繁忙");
    EXPECT_EQ(tips.seen().front().lParam, 3);
    // The click still carries the row taken before the failure, so the same check-more row has to
    // be alive and clickable. The count of 3 is the first page, the failed one and this retry.
    chat->OnItemEvent(click);
    EXPECT_EQ(im_.asked.size(), 3u) << "asked again";
}

TEST_F(ViewPaging, APageTheBridgeDoesNotStartLeavesNothingLoading) {
    chat->RequestHistoryPage(false, true);
    answer(101, page(20, 20), true);
    RichItemNotify click;
    click.sender = top_row();
    click.action = 0;
    click.hit_kind = 7;
    // Set after the first page arrived, so that only the click on check-more meets the refusal.
    im_.refuse = true;
    chat->OnItemEvent(click);
    // The refused request counts as asked, so the view did reach the bridge; with id 0 no answer
    // will come, and the loading state has to be taken back at once.
    ASSERT_EQ(im_.asked.size(), 2u);
    ASSERT_NE(top_row(), nullptr);
    EXPECT_FALSE(top_row()->IsLoading());
    EXPECT_FALSE(chat->loading());
    im_.refuse = false;
    chat->OnItemEvent(click);
    EXPECT_EQ(im_.asked.size(), 3u) << "asked again";
    EXPECT_TRUE(top_row()->IsLoading());
}

TEST_F(ViewPaging, TheWheelAtTheBottomPagesLaterMessagesInWhileTheNewestIsNotShown) {
    // The frame located a message: the page around it leaves later ones to fetch.
    chat->StartAroundLoad(L"m5", 500);
    // Answers with the id given to StartAroundLoad. `more` set to true leaves later messages to
    // fetch, so the newest does not count as reached.
    answer(500, page(0, 40), true);
    ASSERT_FALSE(chat->newest_reached());
    chat->ScrollToEnd();
    layout();
    ASSERT_EQ(chat->GetScrollPos().cy, chat->GetScrollRange().cy);
    // Counted from here so that the check does not depend on requests made while the located page
    // was loaded.
    const size_t before = im_.asked.size();
    TEventUI wheel{};
    wheel.Type = UIEVENT_SCROLLWHEEL;
    // The wheel distance sits in the high word: -120 as unsigned is 0xFFFFFF88, shifted it is
    // 0xFF880000, and its high word 0xFF88 reads as -120 again in 16 bits. Going through the
    // unsigned type avoids shifting a negative number.
    wheel.wParam = static_cast<WPARAM>(static_cast<uint32_t>(-120) << 16);  // one notch down
    // Every third notch at the bottom after the first asks for the page below.
    for (int notch = 0; notch < 4 && im_.asked.size() == before; ++notch) chat->DoEvent(wheel);
    // The loop stops at the first request and gives up after four notches, so a view that does not
    // ask fails here instead of looping on.
    ASSERT_EQ(im_.asked.size(), before + 1);
    EXPECT_FALSE(im_.asked.back().front) << "later messages";
    EXPECT_EQ(im_.asked.back().time, (base_ + 3900) * 1000000) << "from the newest shown message";
    EXPECT_TRUE(chat->loading());
}

TEST_F(ViewPaging, AMessageTheChatCoreStillHoldsUnreadIsShownOnce) {
    auto unread = std::make_shared<qel::talkpane::packet_message>();
    unread->MsgId = L"m21";
    unread->SessionId = L"7";
    // Put in before the page is requested, so that the view can recognise m21 when the answer
    // brings it between m20 and m22.
    qel::talkpane::chat_msg_manager::instance().add_unread(L"7", 0, 0, unread);
    chat->RequestHistoryPage(false, true);
    answer(101, page(20, 3), false);
    EXPECT_EQ(FindMsgIndex(*chat, L"m21"), -1) << "left to the chat core's own path";
    EXPECT_GE(FindMsgIndex(*chat, L"m20"), 0);
}

}  // namespace
