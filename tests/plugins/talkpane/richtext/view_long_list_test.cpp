// Long conversations: the row heights and tops the view keeps, its index of rows by message id,
// and the layout that places only the rows in view while the reading position stays put.
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "chat_view_fixture.h"
#include "talkpane/richtext/notice_items.h"
#include <uilib/row_heights.h>

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
using view_test::ChatView;

TEST(RowHeights, TopsFollowInsertsRemovalsMovesAndMeasurements) {
    RowHeights rows;
    for (size_t i = 0; i < 4; ++i) rows.insert(i, 10);  // 10 10 10 10
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rows.width(i), RowHeights::kUnmeasured);
    EXPECT_TRUE(rows.set(1, 30, 100));                    // 10 30 10 10
    EXPECT_FALSE(rows.set(2, 10, 100));
    EXPECT_EQ(rows.width(2), 100);
    EXPECT_EQ(rows.width(0), RowHeights::kUnmeasured);
    rows.insert(0, 5);                                     // 5 10 30 10 10
    rows.insert(5, 7);                                     // 5 10 30 10 10 7
    EXPECT_EQ(rows.width(0), RowHeights::kUnmeasured);
    EXPECT_EQ(rows.width(2), 100);
    EXPECT_EQ(rows.width(5), RowHeights::kUnmeasured);
    rows.erase(3);                                         // 5 10 30 10 7
    rows.move(4, 0);                                       // 7 5 10 30 10
    struct {
        size_t index;
        int64_t top;
    } const tops[] = {{0, 0}, {1, 7}, {2, 12}, {3, 22}, {4, 52}, {5, 62}};
    for (const auto& row : tops) EXPECT_EQ(rows.top(row.index), row.top) << row.index;
    EXPECT_EQ(rows.total(), 62);
    struct {
        int64_t y;
        size_t row;
    } const hits[] = {{0, 0}, {6, 0}, {7, 1}, {21, 2}, {22, 3}, {61, 4}, {62, 5}, {-3, 0}};
    for (const auto& hit : hits) EXPECT_EQ(rows.row_at(hit.y), hit.row) << hit.y;
    // A row moved keeps its measurement (or the lack of one).
    rows.insert(2, 1);
    rows.move(2, 4);
    EXPECT_EQ(rows.width(4), RowHeights::kUnmeasured);
    EXPECT_EQ(rows.width(3), 100);
}

TEST(RowHeights, PagesAtTheTopAndRowsAtTheEndKeepEveryRowInItsPlace) {
    // Against a plain list: pages of rows go in at the top and rows at the end or in between,
    // some leave from either half, one is moved; each row keeps its own height and measurement,
    // and the length and the row at a place are right after every page, before any top is asked.
    RowHeights rows;
    std::vector<std::pair<int, int>> model;  // height, width
    const auto add = [&](size_t at, int height) {
        rows.insert(at, height);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(std::min(at, model.size())),
                     {height, RowHeights::kUnmeasured});
    };
    int next = 1;
    for (int page = 0; page < 12; ++page) {
        for (int i = 0; i < 20; ++i) add(static_cast<size_t>(i), next++);
        add(model.size(), next++);
        add(model.size() / 3, next++);
        const size_t measured = model.size() / 4;
        rows.set(measured, 1000 + page, 300);
        model[measured] = {1000 + page, 300};
        for (size_t gone : {size_t{1}, model.size() - 2, model.size() / 2}) {
            rows.erase(gone);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(gone));
        }
        const size_t from = model.size() - 3, to = model.size() / 5;
        rows.move(from, to);
        const auto moved = model[from];
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(from));
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), moved);
        int64_t length = 0;
        for (const auto& row : model) length += row.first;
        EXPECT_EQ(rows.total(), length) << page;
        for (const int64_t y : {length / 3, length * 2 / 3, length - 1, length}) {
            // The first row whose bottom lies below y.
            size_t row = 0;
            int64_t bottom = 0;
            while (row < model.size() && (bottom += model[row].first) <= y) ++row;
            EXPECT_EQ(rows.row_at(y), row) << page << " at " << y;
        }
    }
    ASSERT_EQ(rows.size(), model.size());
    int64_t top = 0;
    for (size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(rows.height(i), model[i].first) << i;
        EXPECT_EQ(rows.width(i), model[i].second) << i;
        EXPECT_EQ(rows.top(i), top) << i;
        top += model[i].first;
    }
    EXPECT_EQ(rows.total(), top);
    rows.clear();
    EXPECT_EQ(rows.size(), 0u);
    EXPECT_EQ(rows.total(), 0);
}

// The tops are summed lazily from where the last questions were asked, up or down: against a
// plain list of heights, every change (runs of rows anywhere, removals, moves, measurements above,
// inside and below the rows asked about) is followed by questions at random places.
TEST(RowHeights, TopsAskedBetweenChangesAnywhereAreThoseOfAPlainList) {
    RowHeights rows;
    std::vector<int> model;
    std::mt19937 random(11);
    const auto expect_same = [&](int step) {
        for (int ask = 0; ask < 3; ++ask) {
            const size_t index = random() % (model.size() + 1);
            int64_t top = 0;
            for (size_t i = 0; i < index; ++i) top += model[i];
            ASSERT_EQ(rows.top(index), top) << "step " << step << ", row " << index;
            const int64_t y = static_cast<int64_t>(random() % static_cast<unsigned>(rows.total() + 40)) - 20;
            size_t row = 0;
            for (int64_t bottom = 0; row < model.size() && (bottom += model[row]) <= y;) ++row;
            ASSERT_EQ(rows.row_at(y), row) << "step " << step << ", at " << y;
        }
    };
    for (int step = 0; step < 3000; ++step) {
        const size_t at = random() % (model.size() + 1);
        const int height = static_cast<int>(random() % 50);
        switch (model.empty() ? 0 : random() % 5) {
            case 0: {
                const size_t count = 1 + random() % 8;
                rows.insert(at, count, height);
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), count, height);
                break;
            }
            case 1:
                if (at < model.size()) {
                    rows.erase(at);
                    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
                }
                break;
            case 2: {
                const size_t from = random() % model.size(), to = random() % model.size();
                rows.move(from, to);
                const int moved = model[from];
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(from));
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), moved);
                break;
            }
            default:
                if (at < model.size()) {
                    rows.set(at, height, 300);
                    model[at] = height;
                }
                break;
        }
        int64_t length = 0;
        for (int h : model) length += h;
        ASSERT_EQ(rows.total(), length) << "step " << step;
        expect_same(step);
        if (step % 1000 == 999) {
            rows.clear();
            model.clear();
        }
    }
}

// A page of rows put in at the top, with the questions of a reader at the old top, of one at the
// end and of one reading the new page from its top: the tops summed are the page's and the rows
// asked about, the same at a thousand rows as at a hundred thousand (summed again from the page
// to the end of the list, as they were, they grew with the list).
TEST(RowHeights, APageAtTheTopSumsThePageWhereverTheReaderIs) {
    constexpr size_t kPage = 200;
    for (const char* reader : {"old top", "end", "new top"}) {
        std::vector<size_t> summed;
        for (size_t length : {size_t{1000}, size_t{100000}}) {
            RowHeights rows;
            rows.insert(0, length, 60);
            rows.top(length - 1);
            rows.top(0);
            const size_t before = rows.summed();
            for (int page = 0; page < 3; ++page) {
                rows.insert(0, kPage, 60);
                const size_t old_top = kPage;
                if (reader == std::string("old top")) {
                    EXPECT_EQ(rows.row_at(rows.top(old_top) + 5), old_top);
                } else if (reader == std::string("end")) {
                    EXPECT_EQ(rows.row_at(rows.total() - 1), rows.size() - 1);
                    rows.set(rows.size() - 1, 30, 300);
                } else {
                    for (size_t i = 0; i < 10; ++i) rows.set(i, 40, 300);
                    EXPECT_EQ(rows.row_at(0), 0u);
                    EXPECT_EQ(rows.top(10), 400);
                }
            }
            summed.push_back(rows.summed() - before);
        }
        EXPECT_EQ(summed[1], summed[0]) << reader;
        EXPECT_LE(summed[1], 3 * (kPage + 20)) << reader;
    }
}

class LongView : public ChatView {
protected:
    void fill(int count, uint64_t from = 100) {
        for (int i = 0; i < count; ++i)
            insert(text_from(L"m" + std::to_wstring(from + static_cast<uint64_t>(i)), L"7",
                             base_ + (from + static_cast<uint64_t>(i)) * 100));
    }
    // The index's answer for every message row against a walk of the list.
    void expect_index_matches_the_list() {
        for (int i = 0; i < chat->GetCount(); ++i) {
            const auto* message = dynamic_cast<CMsgInfoBase*>(chat->GetItemAt(i));
            if (!message) continue;
            int first = 0;
            while (dynamic_cast<CMsgInfoBase*>(chat->GetItemAt(first)) == nullptr ||
                   dynamic_cast<CMsgInfoBase*>(chat->GetItemAt(first))->m_sMsgId != message->m_sMsgId)
                ++first;
            EXPECT_EQ(FindMsgIndex(*chat, message->m_sMsgId), first) << message->m_sMsgId;
        }
    }
    const RECT& rect_of(const std::wstring& id) { return chat->GetItemAt(FindMsgIndex(*chat, id))->GetPos(); }
    bool shown(const std::wstring& id) {
        const RECT& rc = rect_of(id);
        const RECT& area = chat->GetPos();
        return rc.bottom > area.top && rc.top < area.bottom && rc.bottom > rc.top;
    }
};

TEST_F(LongView, TheIndexFollowsInsertsRecallsRemovalsAndPagesAtTheTop) {
    fill(20);
    expect_index_matches_the_list();
    // Older messages go to the top, under their separators.
    for (uint64_t i = 0; i < 5; ++i) insert(text_from(L"m" + std::to_wstring(i), L"7", base_ + i * 100), false, true);
    EXPECT_EQ(FindMsgIndex(*chat, L"m0"), 1);
    expect_index_matches_the_list();
    // A recall takes the bubble's index; a removal drops the id.
    const int recalled = FindMsgIndex(*chat, L"m110");
    auto recall = of_kind(qel::talkpane::packet_type_revoke, L"m110");
    ASSERT_TRUE(insert(recall));
    EXPECT_EQ(FindMsgIndex(*chat, L"m110"), recalled);
    EXPECT_EQ(chat->GetItemAt(recalled)->GetClass(), std::wstring(CRevokeMsgItem().GetClass()));
    RemoveMsgItem(*chat, L"m105");
    EXPECT_EQ(FindMsgIndex(*chat, L"m105"), -1);
    EXPECT_EQ(FindMsgItem(*chat, L"m105"), nullptr);
    expect_index_matches_the_list();
    chat->ClearView();
    EXPECT_EQ(FindMsgIndex(*chat, L"m100"), -1);
}

TEST_F(LongView, OnlyTheRowsInViewArePlacedAndAScrollStepPlacesTheRowsComingIn) {
    fill(60);
    ASSERT_TRUE(at_bottom());
    EXPECT_TRUE(shown(L"m159"));
    EXPECT_FALSE(shown(L"m100"));
    chat->SetScrollPos(SIZE{0, 0});
    layout();
    EXPECT_TRUE(shown(L"m100"));
    EXPECT_FALSE(shown(L"m159"));
    // A row out of view is nowhere near the window: nothing finds it at a point of the view.
    EXPECT_LT(rect_of(L"m159").bottom, 0);
    const RECT& area = chat->GetPos();
    CControlUI* hit = window->GetPaintManager().FindControl(POINT{area.left + 100, area.top + 40});
    while (hit && hit->GetParent() != chat) hit = hit->GetParent();
    ASSERT_NE(hit, nullptr);
    EXPECT_LE(chat->GetItemIndex(hit), FindMsgIndex(*chat, L"m101"));
}

TEST_F(LongView, RowsOutOfViewWaitForTheirMeasurementAndTheEndStaysInView) {
    fill(40);
    ASSERT_TRUE(at_bottom());
    // A page above the view: its bubbles are not laid out until they come into view.
    for (uint64_t i = 0; i < 20; ++i) insert(text_from(L"old" + std::to_wstring(i), L"7", base_ + i), false, true);
    chat->InsertMessageLogs({});
    layout();
    auto* oldest = dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"old0"));
    ASSERT_NE(oldest, nullptr);
    EXPECT_TRUE(oldest->Lines().empty());
    EXPECT_TRUE(at_bottom());
    // Messages taller than the estimate arriving at the end: the view follows to the end.
    for (int i = 0; i < 3; ++i)
        insert(text_from(L"long" + std::to_wstring(i), L"7", base_ + 90000 + static_cast<uint64_t>(i),
                         std::wstring(400, L'x')));
    EXPECT_TRUE(at_bottom());
    EXPECT_TRUE(shown(L"long2"));
    chat->SetScrollPos(SIZE{0, 0});
    layout();
    EXPECT_FALSE(oldest->Lines().empty());
    EXPECT_TRUE(shown(L"old0"));
}

TEST_F(LongView, RowsAddedAboveTheTopKeepTheReadingPositionAndNewOnesBelowLeaveTheView) {
    fill(60);
    chat->SetScrollPos(SIZE{0, chat->GetScrollRange().cy / 2});
    layout();
    int top = -1;
    for (int i = 0; i < chat->GetCount() && top < 0; ++i)
        if (auto* row = dynamic_cast<CTextItem*>(chat->GetItemAt(i)); row && row->GetPos().top >= chat->GetPos().top)
            top = i;
    ASSERT_GE(top, 0);
    const std::wstring reading = dynamic_cast<CTextItem*>(chat->GetItemAt(top))->m_sMsgId;
    const int at = rect_of(reading).top;
    const int pos = chat->GetScrollPos().cy;
    // A page of older messages above: the position grows by their rows, the text stays.
    for (uint64_t i = 0; i < 10; ++i) insert(text_from(L"old" + std::to_wstring(i), L"7", base_ + i), false, true);
    chat->InsertMessageLogs({});
    layout();
    EXPECT_GT(chat->GetScrollPos().cy, pos);
    EXPECT_EQ(rect_of(reading).top, at);
    // Messages arriving meanwhile: the view stays, the bar tells.
    const int kept = chat->GetScrollPos().cy;
    for (int i = 0; i < 5; ++i)
        insert(text_from(L"new" + std::to_wstring(i), L"7", base_ + 90000 + static_cast<uint64_t>(i)));
    EXPECT_EQ(chat->GetScrollPos().cy, kept);
    EXPECT_EQ(rect_of(reading).top, at);
    ASSERT_NE(chat->new_msg_tip(), nullptr);
    // At the very top a row added at the top shows.
    chat->SetScrollPos(SIZE{0, 0});
    layout();
    insert(text_from(L"oldest", L"7", base_ - 50), false, true);
    EXPECT_EQ(chat->GetScrollPos().cy, 0);
    EXPECT_TRUE(shown(L"oldest"));
}

}  // namespace
