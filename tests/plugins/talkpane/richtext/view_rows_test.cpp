// The conversation view's rows around the messages: check-more rows and their placeholder, the
// record views' spacer, the nothing-found row, the highlight of a found bubble, the jump to a
// message and the new-message bar's place, and these calls made from a worker thread.
#include <gtest/gtest.h>
#include <thread>
#include <uilib/dispatcher.h>
#include <uitest/ui_driver.h>

#include "chat_view_fixture.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "talkpane/data_manager.h"
#include "talkpane/richtext/kept_images.h"
#include "talkpane/richtext/marker_items.h"
#include "test_folders.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
using view_test::ChatView;

// Reads the tag that tells a check-more row from its placeholder, which look alike in the rows()
// text. The index must name an existing row, as the item is used unchecked.
std::wstring user_data(CContainerUI& rows, int index) {
    return rows.GetItemAt(index)->GetUserData().GetData();
}

TEST_F(ChatView, TheTopCheckMoreRowShowsOnceAtTheTopAndHidingLeavesThePlaceholder) {
    insert(text_from(L"a", L"7", base_));
    chat->ShowCheckMoreItem(true, true);
    // The repeated call must find the row the first one made: a second row would add another dash
    // to the text compared below.
    chat->ShowCheckMoreItem(true, true);
    ASSERT_EQ(rows(), L"- T a ");
    EXPECT_EQ(user_data(*chat, 0), L"check_more");
    // The pointer is kept through hiding and showing, so the later comparison proves that the same
    // object comes back and not a new row.
    auto* row = dynamic_cast<CCheckMoreItem*>(chat->GetItemAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Button()->GetText().str(), L"查看更多消息");

    chat->ShowCheckMoreLoading(true, true, true);
    EXPECT_TRUE(row->IsLoading());
    chat->ShowCheckMoreItem(false, true);
    // The placeholder has taken index 0 while the hidden row object lives on. Once shown again,
    // the row is back at index 0 with the placeholder behind it, hence the two dashes at the end.
    EXPECT_EQ(user_data(*chat, 0), L"empty control");
    EXPECT_FALSE(row->IsVisible());
    EXPECT_FALSE(row->IsLoading()) << "a hidden row leaves its loading state";
    chat->ShowCheckMoreItem(true, true);
    EXPECT_EQ(chat->GetItemAt(0), row);
    EXPECT_TRUE(row->IsVisible());
    EXPECT_EQ(rows(), L"- - T a ") << "one placeholder, one check-more row";
}

TEST_F(ChatView, HidingAMissingRowLogsAndAddsOnlyThePlaceholderAndTheBottomRowGoesToTheEnd) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    insert(text_from(L"a", L"7", base_));
    // No check-more row exists yet, so hiding has nothing to hide: it logs once and still puts the
    // placeholder in front. The row text is the same as with a shown check-more row, so only the
    // user data tells them apart.
    chat->ShowCheckMoreItem(false, true);
    EXPECT_EQ(log->count(L"CBubbleChatCtl::ShowCheckMoreItem pControl is null and b is false"), 1);
    EXPECT_EQ(rows(), L"- T a ");
    EXPECT_EQ(user_data(*chat, 0), L"empty control");
    log_interface::instance()->detach();

    // The second argument picks the end of the list: true is the top, false the bottom, where the
    // row carries a tag of its own.
    chat->ShowCheckMoreItem(true, false);
    EXPECT_EQ(user_data(*chat, chat->GetCount() - 1), L"check_more_bottom");
}

TEST_F(ChatView, RecordViewsStartWithASpacerAndASearchWithoutResultsShowsOnlyTheNothingFoundRow) {
    for (int mode : {0, 1, 2, 3, 4}) {
        CBubbleChatCtl record(mode, 0);
        // The conditional binds last, so modes 1, 2 and 3 expect one row, and 0 and 4 expect none.
        EXPECT_EQ(record.GetCount(), mode >= 1 && mode <= 3 ? 1 : 0) << "mode " << mode;
    }
    insert(text_from(L"a", L"7", base_));
    EXPECT_TRUE(chat->ShowSearchNothing(true));
    ASSERT_EQ(chat->GetCount(), 1);
    EXPECT_EQ(chat->GetItemAt(0)->GetName().str(), L"ctl_search_nothing");
    // Taking the row away leaves the view empty: message a and its separator, cleared when the row
    // was shown, do not come back.
    EXPECT_TRUE(chat->ShowSearchNothing(false));
    EXPECT_EQ(chat->GetCount(), 0);
}

TEST_F(ChatView, HighlightingBUnhighlightsAAndAJumpFindsAMessageByItsHashedId) {
    for (int i = 0; i < 30; ++i) insert(text_from(L"m" + std::to_wstring(i), L"7", base_ + 100 * i));
    // Looks the row up afresh at each call. The id must belong to a shown text message, since the
    // cast's result is used unchecked.
    auto state = [&](const wchar_t* id) { return dynamic_cast<CTextItem*>(FindMsgItem(*chat, id))->m_nBubbleState; };
    EXPECT_FALSE(chat->HighlightMsg(L""));
    EXPECT_TRUE(chat->HighlightMsg(L"m3"));
    EXPECT_EQ(state(L"m3"), 2);
    // Only one bubble is highlighted at a time: m4 goes to state 2 and m3 falls back to 0 without
    // a call of its own.
    chat->HighlightMsg(L"m4");
    EXPECT_EQ(state(L"m3"), 0);
    EXPECT_EQ(state(L"m4"), 2);
    EXPECT_NE(dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"m4"))->m_sBubbleLeft.find(L"bubble_left_hightlight.png"),
              std::wstring::npos);

    // Starts from the top so that the jump itself has to move the view; after the inserts it might
    // already stand at the end.
    chat->HomeUp();
    // An id is found with a leading # as well as without one, as the next jump to m0 shows.
    EXPECT_TRUE(chat->ScrollToMsg(L"#m29"));
    layout();
    EXPECT_TRUE(at_bottom()) << "the last message scrolls to the end";
    EXPECT_TRUE(chat->ScrollToMsg(L"m0"));
    layout();
    const RECT area = chat->GetPos();
    const RECT found = FindMsgItem(*chat, L"m0")->GetPos();
    EXPECT_GE(found.top, area.top);
    EXPECT_LE(found.bottom, area.bottom);
    EXPECT_FALSE(chat->ScrollToMsg(L"gone"));
}

TEST_F(ChatView, ARowCallFromAWorkerIsRefusedAndTheSameCallHandedToTheUiThreadShowsTheRow) {
    insert(text_from(L"a", L"7", base_));
    // Starts as true, so the false read after join() can only be the refused call's answer.
    bool answered = true;
    std::thread([&] { answered = chat->ShowSearchNothing(true); }).join();
    EXPECT_FALSE(answered);
    bool handed = false;
    std::thread([&] {
        // The worker only queues the call and ends. The function runs on the test's thread while
        // pump_until works through the queue, so handed is written and read on one thread and must
        // outlive the wait.
        UiLib::Dispatcher::Post([&] { handed = chat->ShowSearchNothing(true); });
    }).join();
    EXPECT_TRUE(uitest::pump_until([&] { return handed; }));
    ASSERT_EQ(chat->GetCount(), 1);
    EXPECT_EQ(chat->GetItemAt(0)->GetName().str(), L"ctl_search_nothing");
}

TEST_F(ChatView, ClickingTheBarScrollsToTheEndAndHidesIt) {
    for (int i = 0; i < 30; ++i) insert(text_from(L"m" + std::to_wstring(i), L"7", base_ + static_cast<uint64_t>(i)));
    // Moves away from the end so that the next message arrives out of the reader's sight, which
    // brings up the bar. Its time, base_ + 42, is later than the last row's base_ + 29.
    chat->SetScrollPos(SIZE{0, 0});
    insert(text_from(L"new", L"7", base_ + 42));
    ASSERT_NE(chat->new_msg_tip(), nullptr);
    TEventUI up;
    up.Type = UIEVENT_BUTTONUP;
    up.pSender = chat->new_msg_tip();
    // The release goes straight to the bar, with no press before it and no mouse position. The bar
    // is gone afterwards, so it is asked for again and never kept in a local.
    chat->new_msg_tip()->DoEvent(up);
    layout();
    EXPECT_TRUE(at_bottom());
    EXPECT_EQ(chat->new_msg_tip(), nullptr);
}

TEST_F(ChatView, TheBarLiesOverTheViewsBottom) {
    chat->ShowNewMsgTip(L"x", L"", L"7:", L"text");
    ASSERT_NE(chat->new_msg_tip(), nullptr);
    layout();
    const RECT area = chat->GetPos();
    const RECT bar = chat->new_msg_tip()->GetPos();
    EXPECT_EQ(bar.bottom, area.bottom);
    // The bar is 24 high and shares the view's bottom edge, so it covers the view's last 24 pixels
    // instead of taking space below it.
    EXPECT_EQ(bar.top, area.bottom - 24);
    EXPECT_EQ(bar.left, area.left);
    EXPECT_EQ(bar.right, area.right);
}

// The packets the menus, quotes and recalls read leave the cache with the view that showed them
// (a closed conversation holds none), but stay while another view (a history tab) shows them.
TEST_F(ChatView, AViewsPacketsLeaveTheCacheWithItUnlessAnotherViewShowsThem) {
    using qel::talkpane::data_manager::find_packet;
    insert(text_from(L"a", L"7", base_));
    insert(text_from(L"b", L"7", base_ + 1));
    auto* root = window->find<CContainerUI>(L"Cntcefmsgout");
    auto* history = new CBubbleChatCtl;
    root->Add(history);
    history->SetChatSession(0, L"7");
    // Message b is now shown by both views and a by the first alone, so closing the first must
    // release exactly one of the two packets.
    history->InsertMessage(text_from(L"b", L"7", base_ + 1), false, true, true, true, false);
    ASSERT_NE(find_packet(L"a"), nullptr);
    ASSERT_NE(find_packet(L"b"), nullptr);

    root->Remove(chat);
    // Both fixture pointers are cleared because the view they named has left the window.
    chat = nullptr;
    view = nullptr;
    // The packet goes with later queued work, not necessarily inside Remove(). Waiting for a to
    // vanish first gives the check on b its meaning.
    ASSERT_TRUE(uitest::pump_until([] { return !find_packet(L"a"); })) << "the closed view's packet";
    EXPECT_NE(find_packet(L"b"), nullptr) << "the other view still shows it";
    root->Remove(history);
    EXPECT_TRUE(uitest::pump_until([] { return !find_packet(L"b"); }));
}

// The row images the views keep serve the views that show: they stay while one view is left and
// go once the last view is gone.
TEST_F(ChatView, TheKeptRowImagesGoWithTheLastView) {
    // The bubble's picture from the install tree, for this test alone.
    const std::wstring resources = CPaintManagerUI::GetResourcePath().GetData();
    CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    // The resource path is shared by the whole process, so the destructor puts the old one back
    // even when a failed ASSERT leaves the test early.
    struct restore {
        std::wstring path;
        ~restore() { CPaintManagerUI::SetResourcePath(path.c_str()); }
    } restored{resources};
    insert(text_from(L"a", L"7", base_));
    auto* root = window->find<CContainerUI>(L"Cntcefmsgout");
    auto* history = new CBubbleChatCtl;
    root->Add(history);
    history->SetChatSession(0, L"7");
    layout();
    (void)uitest::grab(*window);
    ASSERT_GT(kept_image_bytes(), 0) << "the bubble's image is kept";

    root->Remove(chat);
    chat = nullptr;
    view = nullptr;
    // Runs the queued work before looking; without it the images could still be there merely
    // because no cleanup had run yet.
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_GT(kept_image_bytes(), 0) << "another view is left";
    root->Remove(history);
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(kept_image_bytes(), 0);
}

}  // namespace
