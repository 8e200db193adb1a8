// The work one step of the conversation view does, counted (not timed) at two lengths of
// conversation, 1,000 and 100,000 stored messages: a page of history placed above them (shown as
// the view shows it, and read up to its top as a reader scrolling back sees it), a message coming
// in while an older part is read (each laid out and painted), the pointer moving over the view, a
// press and a right press. Counted: the rows read and asked (shown, measured, placed, painted,
// hit), the elements the view's lists of rows moved, the rows' tops summed and the rows measured.
// A step that walks or moves the whole list (the separator above a history row looked for from the
// list's end, a layout noting which rows show by visiting every row, a page put in at the front of
// one vector of all rows, the tops summed again from the page to the end) does a hundred times the
// work at a hundred times the rows; these counts stay put.
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "clocked_view_fixture.h"
#include "interface/event_ids.h"
#include "interface/pub/message_record_results.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/font_manager.h"
#include "talkpane/richtext/marker_items.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
namespace ev = qel::kx::events;

// The work a step did: rows the view read by index, and what the toolkit or the view asked of
// the stored rows (shown, measured, placed, painted, hit).
struct step_work {
    size_t reads = 0;
    size_t touches = 0;
    // Rows passed over by searches of the rows for a row's index.
    size_t searched = 0;
    // Elements the lists of rows moved (children, message records, heights; growth included),
    // tops summed, rows measured (each a layout of the row).
    size_t moved = 0;
    size_t summed = 0;
    size_t measured = 0;
};

// A stored message's row (a grey system line) that counts every question a walk over the rows
// asks it.
class CountedRow : public IRichItem, public CMsgInfoBase {
public:
    explicit CountedRow(step_work& counts) : counts_(counts) {}
    int GetItemType() const override { return item_type_system; }
    RECT GetBubbleRect() const override { return GetPos(); }
    CDuiString GetSummaryText() override { return CDuiString(); }
    bool IsVisible() const override {
        ++counts_.touches;
        return IRichItem::IsVisible();
    }
    SIZE EstimateSize(SIZE available) override {
        ++counts_.touches;
        return Fixed(available, 40);
    }
    void SetPos(RECT rc) override {
        ++counts_.touches;
        IRichItem::SetPos(rc);
    }
    void DoPaint(QPainter& painter, const RECT& paint) override {
        ++counts_.touches;
        IRichItem::DoPaint(painter, paint);
    }
    // As every message row: the view sees the presses and moves first.
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_BUTTONUP || event.Type == UIEVENT_MOUSEMOVE ||
            event.Type == UIEVENT_RBUTTONDOWN)
            if (auto* view = dynamic_cast<CRichTextUI*>(GetParent())) view->DoEvent(event);
        IRichItem::DoEvent(event);
    }
    CControlUI* FindControlAt(POINT pt, UINT flags) override {
        ++counts_.touches;
        return IRichItem::FindControlAt(pt, flags);
    }

private:
    step_work& counts_;
};

// The live view, counting the rows read by index.
class CountedChat : public CBubbleChatCtl {
public:
    explicit CountedChat(step_work& counts) : counts_(counts) {}
    CControlUI* GetItemAt(int index) const override {
        ++counts_.reads;
        return CBubbleChatCtl::GetItemAt(index);
    }
    int GetItemIndex(CControlUI* control) const override {
        const int index = CBubbleChatCtl::GetItemIndex(control);
        counts_.searched += static_cast<size_t>(index < 0 ? GetCount() : index + 1);
        return index;
    }
    // The view's own counts of the work so far.
    step_work kept_work() const {
        step_work work;
        work.moved = RowsMoved();
        work.summed = Heights().summed();
        work.measured = Heights().measured();
        return work;
    }

private:
    step_work& counts_;
};

class work_paging_im : public counting_im {
public:
    uint32_t GetMessageRecord(uint32_t, uint32_t, uint64_t, uint8_t, bool, bool, bool, bool) override {
        return ++pages_asked;
    }
    uint32_t pages_asked = 0;
};

constexpr int kPage = 100;
constexpr uint64_t kApart = 90;

// A stored text message; with an emoticon after its text when `with_face`.
std::shared_ptr<parlo::types::MessageItem> stored_at(int n, uint64_t seconds, bool with_face = false) {
    auto rich = std::make_shared<parlo::types::MessageRichText>();
    rich->items.emplace_back(std::wstring(L"旧消息 ") + std::to_wstring(n));
    if (with_face) rich->items.push_back(face(1));
    auto item = std::make_shared<parlo::types::MessageItem>(L"h" + std::to_wstring(n), 7,
                                                            parlo::types::SessionType::User, 1001, 1,
                                                            parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    item->content = rich;
    item->msgTime = static_cast<int64_t>(seconds) * 1000000;
    return item;
}

class ViewWorkCount : public view_test::ClockedViewWindow<work_paging_im> {
protected:
    void TearDown() override {
        qel::talkpane::chat_msg_manager::instance().reset();
        ClockedViewWindow::TearDown();
    }
    // A fresh view holding `count` stored messages 90 s apart, each under its separator as the
    // view draws them, the newest a day before the clock; shown at the middle.
    void open_view(int count) {
        // The live view's parent as the frame's skin has it: the bar lives there.
        if (!root_) {
            root_ = window->find<CContainerUI>(L"root");
            root_->SetName(L"Cntcefmsgout");
        }
        root_->Remove(view);
        chat = new CountedChat(counts);
        view = chat;
        root_->Add(chat);
        chat->SetChatSession(0, L"7");
        first_ = base_ - 86400 - kApart * static_cast<uint64_t>(count);
        paged_ = 0;
        std::vector<CControlUI*> rows;
        for (int i = 0; i < count; ++i) {
            const uint64_t at = first_ + kApart * static_cast<uint64_t>(i);
            auto* separator = new CTimeItem;
            separator->m_nTime = at;
            separator->SetTimeText(L"12:00");
            separator->SetFixedHeight(20);
            auto* row = new CountedRow(counts);
            row->m_sMsgId = L"m" + std::to_wstring(i);
            row->m_nMsgTime = static_cast<int64_t>(at) * 1000000;
            rows.push_back(separator);
            rows.push_back(row);
        }
        ASSERT_TRUE(chat->AddRowsAt(rows, 0));
        show();
        chat->SetScrollPos(SIZE{0, chat->GetScrollRange().cy / 2});
        show();
        ASSERT_GT(chat->GetScrollPos().cy, 0);
    }
    void show() {
        layout();
        uitest::grab(*window);
    }
    // The reader pages above: one page of the next older messages, newest first as the store
    // answers.
    void page_above() {
        ASSERT_TRUE(chat->RequestOlderPage());
        qel::pub::GetMsgRecordInfoImpl result;
        result.code = 200;
        result.hasMore = true;
        for (int i = paged_; i < paged_ + kPage; ++i)
            result.messages.push_back(stored_at(i, first_ - kApart * static_cast<uint64_t>(i + 1), faces));
        paged_ += kPage;
        qel::talkpane::get_event_center().SendEvent(
            static_cast<UINT>(ev::EVT_GET_MESSAGE_RECORD_SUCCESS), im_.pages_asked,
            reinterpret_cast<LPARAM>(static_cast<qel::kx::interface_base*>(&result)), nullptr);
        ASSERT_TRUE(uitest::pump_posted());
        show();
    }
    // A message of the peer's, newer than every shown one.
    void receive_live(const std::wstring& id = L"live", uint64_t seconds_later = 0) {
        auto packet = text_packet({text(L"新消息")});
        packet->MsgId = id;
        packet->SenderId = L"7";
        packet->SessionId = L"7";
        packet->MsgTime = static_cast<int64_t>(base_ + seconds_later) * 1000000;
        ASSERT_TRUE(chat->InsertMessage(packet, false, true, false, true, true));
        show();
    }
    // The work of `step` in a view of `count` messages (after `warm_up`, not counted).
    template <class Step, class WarmUp>
    step_work counted(int count, Step step, WarmUp warm_up) {
        open_view(count);
        warm_up();
        counts = step_work{};
        const step_work before = chat->kept_work();
        step();
        const step_work after = chat->kept_work();
        counts.moved = after.moved - before.moved;
        counts.summed = after.summed - before.summed;
        counts.measured = after.measured - before.measured;
        return counts;
    }
    template <class Step>
    step_work counted(int count, Step step) {
        return counted(count, step, [] {});
    }
    // A reader scrolling back: from the row read before the page up to the page's top, a view's
    // height a step, each step shown.
    void scroll_back_through_page() {
        const int viewport = chat->GetPos().bottom - chat->GetPos().top;
        for (int y = chat->GetScrollPos().cy; y > 0;) {
            y = std::max(0, y - viewport);
            chat->SetScrollPos(SIZE{0, y});
            show();
        }
    }

    step_work counts;
    // The paged messages carry an emoticon each.
    bool faces = false;
    CountedChat* chat = nullptr;
    CContainerUI* root_ = nullptr;
    uint64_t first_ = 0;
    // Older messages paged in so far.
    int paged_ = 0;
};

constexpr int kSmall = 1000;
constexpr int kLarge = 100000;

// What a hundred times the rows may add to a step's count: nothing that grows with the list.
void expect_flat(const step_work& small, const step_work& large, const char* step) {
    const struct {
        const char* what;
        size_t step_work::*count;
    } counts[] = {{"rows read", &step_work::reads},   {"rows touched", &step_work::touches},
                  {"elements moved", &step_work::moved}, {"tops summed", &step_work::summed},
                  {"rows measured", &step_work::measured}};
    for (const auto& count : counts) {
        const size_t at_small = small.*count.count, at_large = large.*count.count;
        EXPECT_LE(at_large, at_small + at_small / 5 + 20)
            << step << ": " << count.what << " " << at_small << " at 1,000 messages, " << at_large << " at 100,000";
    }
}

// A page as the view shows it (at the message that was the oldest shown, the page above it) and
// read up to its top as a reader scrolling back sees it. The first page at a length makes the lists' room at their front
// (one move of each list, as often as the list doubles): the page counted is the one after it.
TEST_F(ViewWorkCount, APageOfHistoryDoesTheSameWorkAtAHundredTimesTheMessages) {
    for (const bool scrolled_back : {false, true}) {
        SCOPED_TRACE(scrolled_back ? "scrolled back through the page" : "shown at the page's foot");
        const auto page = [&] {
            page_above();
            if (scrolled_back) scroll_back_through_page();
        };
        const auto reader_place = [&] {
            if (scrolled_back) {
                chat->SetScrollPos(SIZE{0, 0});
                show();
            }
            page();
        };
        const step_work small = counted(kSmall, page, reader_place);
        ASSERT_GE(FindMsgIndex(*chat, L"h99"), 0) << "the page is shown";
        const step_work large = counted(kLarge, page, reader_place);
        ASSERT_GE(FindMsgIndex(*chat, L"h99"), 0);
        if (scrolled_back) {
            EXPECT_GT(small.measured, 100u) << "the page's rows were laid out";
            EXPECT_EQ(chat->GetScrollPos().cy, 0);
        }
        expect_flat(small, large, "page");
        EXPECT_LT(FindMsgIndex(*chat, L"h99"), FindMsgIndex(*chat, L"h0"));
        EXPECT_LT(FindMsgIndex(*chat, L"h0"), FindMsgIndex(*chat, L"m0"));
    }
}

// The first message at the end of a list grown to its length grows the lists at their end (one
// move of each list, as often as it doubles): the message counted comes after one.
TEST_F(ViewWorkCount, AMessageComingInWhileTheMiddleIsReadDoesTheSameWorkAtAHundredTimesTheMessages) {
    int kept = 0;
    const auto live = [&] {
        kept = chat->GetScrollPos().cy;
        receive_live(L"live", 60);
    };
    const auto earlier = [&] { receive_live(L"earlier"); };
    const step_work small = counted(kSmall, live, earlier);
    EXPECT_EQ(chat->GetScrollPos().cy, kept) << "the reader's place stays";
    const step_work large = counted(kLarge, live, earlier);
    EXPECT_EQ(chat->GetScrollPos().cy, kept);
    EXPECT_EQ(FindMsgIndex(*chat, L"live"), chat->GetCount() - 1);
    expect_flat(small, large, "live insert");
}

TEST_F(ViewWorkCount, ThePointerMovingOverTheViewAsksTheSameRowsAtAHundredTimesTheMessages) {
    const auto move = [&] {
        const RECT area = chat->GetPos();
        for (int y = area.top + 5; y < area.bottom; y += 30)
            uitest::mouse_at(*window, QEvent::MouseMove, POINT{(area.left + area.right) / 2, y});
    };
    const step_work small = counted(kSmall, move);
    const step_work large = counted(kLarge, move);
    EXPECT_GT(small.touches, 0u) << "the rows under the pointer were asked";
    expect_flat(small, large, "pointer moves");
}

TEST_F(ViewWorkCount, PressesInTheViewAskTheSameRowsAtAHundredTimesTheMessages) {
    const auto press = [&] {
        const RECT area = chat->GetPos();
        const POINT at{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            uitest::mouse_button_at(*window, QEvent::MouseButtonPress, at, button);
            uitest::mouse_button_at(*window, QEvent::MouseButtonRelease, at, button);
        }
        ASSERT_TRUE(uitest::pump_posted());
    };
    const step_work small = counted(kSmall, press);
    const step_work large = counted(kLarge, press);
    expect_flat(small, large, "presses");
}

// A page of history placed above the part being read is not shown: its text rows keep their
// content unbuilt (their estimate needs none) until they are measured. Counted by the emoticon
// look-ups of the building: one a row built.
TEST_F(ViewWorkCount, APageAboveTheReadPartBuildsNoRowsContent) {
    ContentSources& sources = DefaultContentSources();
    const ContentSources kept = sources;
    size_t built = 0;
    sources.emoticon = [&built, &kept](int id, std::wstring& path, std::wstring& name) {
        ++built;
        return kept.emoticon(id, path, name);
    };
    faces = true;
    for (int count : {1000, 10000}) {
        SCOPED_TRACE(count);
        open_view(count);
        built = 0;
        page_above();
        ASSERT_GE(FindMsgIndex(*chat, L"h0"), 0);
        // The view keeps the row read before the page at its place: at most the page's newest
        // rows, beside it, are placed.
        EXPECT_LE(built, 3u) << "rows built of a page of " << kPage << " not in view";
    }
    // Shown, a row is built and measured: the top of the conversation shows the oldest paged rows.
    built = 0;
    chat->SetScrollPos(SIZE{0, 0});
    show();
    EXPECT_GT(built, 0u);
    EXPECT_LT(built, 30u) << "only the rows that came into view";
    auto* oldest = dynamic_cast<CTextItem*>(chat->GetItemAt(FindMsgIndex(*chat, L"h99")));
    ASSERT_NE(oldest, nullptr);
    EXPECT_TRUE(oldest->TextUnits().startsWith(QStringLiteral("旧消息 99")));
    EXPECT_EQ(oldest->Pieces().size(), 1u) << "its emoticon";
    sources = kept;
}

// Taking a message out (a recall) finds its row once, by its id, and takes it and the separator
// above it out at the places found: the rows are searched once, not again for each removal.
TEST_F(ViewWorkCount, TakingAMessageOutSearchesTheRowsOnce) {
    for (int count : {1000, 10000}) {
        SCOPED_TRACE(count);
        open_view(count);
        const std::wstring id = L"m" + std::to_wstring(count / 2);
        const int index = FindMsgIndex(*chat, id);
        ASSERT_GT(index, 0);
        const int rows = chat->GetCount();
        counts = step_work{};
        RemoveMsgItem(*chat, id);
        EXPECT_EQ(chat->GetCount(), rows - 2) << "the row and its separator";
        EXPECT_LE(counts.searched, static_cast<size_t>(index + 1)) << "one search down to the row";
        EXPECT_EQ(FindMsgIndex(*chat, id), -1);
    }
}

// A row whose message id changed since it was filed leaves the index from where it was filed:
// its old id and its new one find nothing after its removal, and a new row under the old id is
// found.
TEST_F(ViewWorkCount, ARowRenamedSinceItWasFiledLeavesTheIndexWithItsRemoval) {
    open_view(1000);
    const int index = FindMsgIndex(*chat, L"m10");
    ASSERT_GT(index, 0);
    dynamic_cast<CMsgInfoBase*>(chat->GetItemAt(index))->m_sMsgId = L"renamed";
    ASSERT_TRUE(chat->RemoveAt(index));
    EXPECT_EQ(FindMsgIndex(*chat, L"renamed"), -1);
    EXPECT_EQ(FindMsgIndex(*chat, L"m10"), -1);
    auto* again = new CountedRow(counts);
    again->m_sMsgId = L"m10";
    ASSERT_TRUE(chat->AddRowsAt({again}, 0));
    EXPECT_EQ(FindMsgIndex(*chat, L"m10"), 0);
    EXPECT_EQ(FindMsgRow(*chat, L"m10"), again);
}

}  // namespace

// Every text row asks for its text's and its status line's fonts: once a face and size were
// handed out, asking again (any number of rows) makes no keyed look-up, whose key copies the
// face's text.
TEST(FontWorkCount, PlainFontsAskedAgainMakeNoKeyedLookups) {
    CFontManager& fonts = CFontManager::instance();
    const wchar_t* faces[] = {L"微软雅黑", L"Microsoft Himalaya", L"Some Face", nullptr};
    for (const wchar_t* face : faces)
        for (int size : {12, 14, 15}) ASSERT_NE(fonts.PlainFont(face, size), nullptr);
    for (int rows : {1000, 10000}) {
        const size_t before = fonts.KeyedLookups();
        for (int row = 0; row < rows; ++row)
            for (const wchar_t* face : faces) {
                EXPECT_EQ(fonts.PlainFont(face, 14), fonts.PlainFont(face, 14));
                fonts.PlainFont(face, 12);
            }
        EXPECT_EQ(fonts.KeyedLookups() - before, 0u) << rows << " rows";
    }
    EXPECT_EQ(fonts.PlainFont(L"Some Face", 14), fonts.PlainFont(L"微软雅黑", 14)) << "an unknown face is the default";
}
