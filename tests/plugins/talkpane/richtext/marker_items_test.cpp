// Time separators, the history rows, the floating hint and the new-message bar, painted in a
// 500 x 400 view.
#include "talkpane/richtext/marker_items.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>

#include "talkpane/richtext/item_paint.h"
#include "view_fixture.h"
#include "test_folders.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

// The tests put separators, history rows, the hint and the new-message bar into the fixture's view
// and compare the rectangles, visibility and timers they report with expected values. A row
// usually goes in through add_row, which lays the view out at once. Text or links set after that
// need another layout() before the geometry is read, and a paint where the drawn state matters.
// Events are sent straight to a control, and the fixture's handler records what the view reports.
class MarkerItems : public view_test::ViewWindow {
protected:
    // Hands back the pointer it was given with its concrete type, so a test can go on setting the
    // row up while it is already in the list. The tests never delete a row themselves.
    template <class T>
    T* add_row(T* item) {
        view->Add(item);
        layout();
        return item;
    }
    // The grabbed image is dropped: the tests want what painting does to the rows, such as
    // starting the ring's timer, and not the pixels.
    void paint() { uitest::grab(*window); }
    // Whole-number division drops the half pixel of an odd sum (0 and 15 give 7), so comparisons
    // of two centres allow a difference of 1.
    static int centre(const RECT& rc) { return (rc.left + rc.right) / 2; }
};

TEST_F(MarkerItems, TwoLinksShiftTheTimeFiveToTheLeftAndShowOnlyWhileHovered) {
    auto* plain = add_row(new CTimeItem);
    plain->SetTimeText(L"昨天 10:20");
    auto* linked = add_row(new CTimeItem);
    linked->SetTimeText(L"昨天 10:20");
    // The plain row above has the same text at the same width and serves as the reference: any
    // difference between the two time rectangles comes from the links alone.
    CRichButton* links[2] = {new CRichButton, new CRichButton};
    for (CRichButton* link : links) {
        link->SetText(L"查看");
        linked->AddLink(link);
    }
    linked->EnableLinks(true);
    layout();
    paint();
    EXPECT_EQ(plain->TimeRect().left - linked->TimeRect().left, 5);
    EXPECT_NEAR(centre(plain->TimeRect()), centre(plain->GetPos()), 1);
    EXPECT_EQ(links[0]->GetPos().left, linked->TimeRect().right + 10);
    EXPECT_EQ(links[1]->GetPos().left, links[0]->GetPos().right + 10);
    // The links already have their places, checked just above, while they are still hidden;
    // hovering changes only their visibility.
    EXPECT_FALSE(links[0]->IsVisible());
    send(linked, UIEVENT_MOUSEENTER, POINT{});
    EXPECT_TRUE(links[0]->IsVisible() && links[1]->IsVisible());
    send(linked, UIEVENT_MOUSELEAVE, POINT{});
    EXPECT_FALSE(links[1]->IsVisible());
}

// The second round makes separators of texts shown before (their shapes are kept) and gives the
// first round's separators each other's texts.
TEST_F(MarkerItems, ASeparatorMeasuresItsTimeAsTheTextMeasureDoes) {
    // Besides ordinary times the list holds a text with a line break and an empty one, so height
    // and zero-length text are covered too.
    const wchar_t* times[] = {L"昨天 23:36", L"12/11 18:42", L"2025-01-02 03:04", L"星期三 07:11", L"a\nb", L""};
    std::vector<CTimeItem*> first;
    // Takes the expected size from measure_text with the font the separator's manager gives for
    // -1, so a separator that measures in its own way must still agree in width and height.
    const auto check = [&](CTimeItem* separator, const wchar_t* time) {
        SCOPED_TRACE(QString::fromWCharArray(time).toStdString());
        const SIZE text = measure_text(manager_font(separator->GetManager(), -1),
                                       QString::fromWCharArray(time), 9999, true);
        EXPECT_EQ(separator->TimeRect().right - separator->TimeRect().left, text.cx);
        EXPECT_EQ(separator->TimeRect().bottom - separator->TimeRect().top, text.cy);
    };
    for (const wchar_t* time : times) {
        auto* separator = add_row(new CTimeItem);
        separator->SetTimeText(time);
        layout();
        paint();
        check(separator, time);
        first.push_back(separator);
    }
    const size_t count = std::size(times);
    // The texts are handed over in reverse: with six of them, first[0] goes from a time to the
    // empty text and first[5] from the empty text to a time. No separator gets its own text back,
    // because the count is even.
    for (size_t i = 0; i < count; ++i) {
        auto* again = add_row(new CTimeItem);
        again->SetTimeText(times[i]);
        first[i]->SetTimeText(times[count - 1 - i]);
        layout();
        paint();
        check(again, times[i]);
        check(first[i], times[count - 1 - i]);
    }
}

// The list measures its rows without the scroll bar, then with it: the text keeps its size and
// stands centred in the new width; a font set in between is measured at the next width.
TEST_F(MarkerItems, ASeparatorAtAnotherWidthKeepsItsTextSizeUntilItsFontChanges) {
    TFontInfo large;
    large.sFontName = L"WenQuanYi Micro Hei";
    large.iSize = 20;
    // Registered under id 1, which the later steps select; -1 in the first two steps leaves the
    // separator on the font it would use anyway.
    window->GetPaintManager().AddFont(1, large);
    auto* separator = add_row(new CTimeItem);
    separator->SetTimeText(L"昨天 23:36");
    const auto text_size = [&](int font) {
        return measure_text(manager_font(separator->GetManager(), font), QStringLiteral("昨天 23:36"), 9999, true);
    };
    // From the first step to the second and from the third to the fourth only the width changes;
    // from the second to the third the font changes as well. A size kept for too long would show
    // up at the third step.
    const struct {
        int width;
        int font;
    } steps[] = {{500, -1}, {490, -1}, {500, 1}, {480, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.width);
        separator->SetFont(step.font);
        // The row is driven by hand instead of through layout(), so that each width can be chosen
        // exactly. The order matters: the estimate supplies the height for the position and for
        // the image that is painted.
        const SIZE asked = separator->EstimateSize(SIZE{step.width, 0});
        separator->SetPos(RECT{0, 0, step.width, asked.cy});
        QImage image(step.width, asked.cy, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        separator->DoPaint(painter, RECT{0, 0, step.width, asked.cy});
        const SIZE text = text_size(step.font);
        EXPECT_EQ(asked, (SIZE{step.width, text.cy}));
        const RECT& time = separator->TimeRect();
        EXPECT_EQ(time.right - time.left, text.cx);
        // The left edge rounds down: a text 81 wide in a row of 500 starts at (500 - 81) / 2 =
        // 209.
        EXPECT_EQ(time.left, (step.width - text.cx) / 2);
    }
}

TEST_F(MarkerItems, TheNoMoreLinesAre135PixelsLongAnd20FromTheText) {
    auto* row = add_row(new CNoMoreItem);
    ASSERT_FALSE(row->GetText().IsEmpty()) << "its text comes from the language file";
    paint();
    const RECT text = row->TextRect();
    EXPECT_EQ(row->LeftLine().right - row->LeftLine().left, CNoMoreItem::kLineLength);
    EXPECT_EQ(row->RightLine().right - row->RightLine().left, CNoMoreItem::kLineLength);
    EXPECT_EQ(text.left - row->LeftLine().right, 20);
    EXPECT_EQ(row->RightLine().left - text.right, 20);

    // Narrow: the lines keep 30 px from the edges.
    MoveWindow(window->GetHWND(), 0, 0, 260, 400);
    // Two full lines and their gaps need 135 + 20 + 20 + 135 = 310 pixels before any text, more
    // than the 260 of the window, so here the lines have to give way. Both calls are repeated
    // because the earlier rectangles belong to the wide window.
    layout();
    paint();
    EXPECT_GE(row->LeftLine().left, row->GetPos().left + 30);
    EXPECT_LE(row->RightLine().right, row->GetPos().right - 30);
}

// A row that asks its list for another layout each time it is measured keeps the conversation's
// window laying out and painting for as long as it is open.
TEST_F(MarkerItems, ARowOfTheListLaidOutAndPaintedLeavesTheViewSettled) {
    // Factories rather than finished rows, so that each row is made just before it joins the view.
    // They stay there, and later kinds are tested with the earlier ones still in the list.
    const struct {
        const char* kind;
        std::function<CMarkerItem*()> make;
    } rows[] = {
        {"time separator",
         [] {
             auto* separator = new CTimeItem;
             separator->SetTimeText(L"昨天 10:20");
             return separator;
         }},
        {"check-more", [] { return new CCheckMoreItem; }},
        {"no-more", [] { return new CNoMoreItem; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        add_row(row.make());
        paint();
        // The flag is read straight after a layout that follows a paint, so a request raised
        // during that measuring would still be standing.
        layout();
        EXPECT_FALSE(view->IsUpdateNeeded()) << "laid out, the view asks for no further layout";
    }
}

TEST_F(MarkerItems, AHintOpensBelowAndRightOrMirroredAboveWhereThereIsNoRoom) {
    auto* tip = new CTipsUI;
    tip->SetTipText(L"发送失败");
    view->Add(tip);
    layout();
    const RECT area = view->GetPos();
    // The arguments are the x to point at, the top edge when the hint opens below and the bottom
    // edge when it opens above. With x at 100 the hint starts at 76, 24 to the left.
    tip->ShowAt(area.left + 100, area.top + 50, area.top + 30);
    EXPECT_EQ(tip->GetPos().left, area.left + 100 - 24);
    EXPECT_EQ(tip->GetPos().top, area.top + 50);
    EXPECT_NE(tip->Background().find(L"bg_tips_top.png' corner='32,15,10,10'"), std::wstring::npos);
    EXPECT_EQ(tip->TipPadding().top, 21);

    // No room to the right or below: the hint is mirrored and its right edge lies 24 past x, which
    // is 4 pixels beyond the view's own edge. The larger padding of 21 moves from the top to the
    // bottom along with the background picture.
    tip->ShowAt(area.right - 20, area.bottom - 10, area.bottom - 30);
    EXPECT_EQ(tip->GetPos().right, area.right - 20 + 24);
    EXPECT_EQ(tip->GetPos().bottom, area.bottom - 30);
    EXPECT_NE(tip->Background().find(L"bg_tips_bottom.png' corner='10,10,32,15'"), std::wstring::npos);
    EXPECT_EQ(tip->TipPadding().top, 15);
    EXPECT_EQ(tip->TipPadding().bottom, 21);
}

TEST_F(MarkerItems, TheNewMessageBarCoversTheViewsBottomAndReportsItsClickOnlyToAHandler) {
    // Taken away first, so that the first click below has nobody to report to.
    view->SetEventHandler(nullptr);
    auto* bar = new CNewMsgTipUI;
    bar->SetView(view);
    bar->SetFloat(true);
    view->Add(bar);
    bar->SetMessage(L"", L"李雷", L"新消息", L"m7");
    layout();
    // The 10 x 10 rectangle is deliberately wrong: a floating bar ignores it and takes the view's
    // full width and its lowest 24 pixels, such as 376 to 400 in a view 400 high.
    bar->SetPos(RECT{0, 0, 10, 10});
    EXPECT_EQ(bar->GetPos().bottom, view->GetPos().bottom);
    EXPECT_EQ(bar->GetPos().bottom - bar->GetPos().top, 24);
    EXPECT_EQ(bar->GetPos().right - bar->GetPos().left, view->GetPos().right - view->GetPos().left);
    EXPECT_EQ(std::wstring(bar->GetClass()), L"NewMsgTipUI");

    send(bar, UIEVENT_BUTTONUP, POINT{20, bar->GetPos().top + 5});
    EXPECT_TRUE(handler.records.empty()) << "no handler yet";
    view->SetEventHandler(&handler);
    send(bar, UIEVENT_BUTTONUP, POINT{20, bar->GetPos().top + 5});
    ASSERT_EQ(handler.records.size(), 1u);
    // The report carries the last argument of SetMessage as its text; the index is -1.
    EXPECT_EQ(handler.records[0].hit_kind, 8);
    EXPECT_EQ(handler.records[0].text, L"m7");
    EXPECT_EQ(handler.records[0].data, L"bottomtip");
    EXPECT_EQ(handler.records[0].index, -1);
}

TEST_F(MarkerItems, TheCheckMoreRowSwapsItsLinkForTheRingAndItsTimerStopsWithIt) {
    // The ring's frames are loaded from the skin folder, so the path must be set before loading
    // starts; the assertion on Frames() below depends on it.
    CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    auto* row = add_row(new CCheckMoreItem);
    row->SetText(L"查看更多消息");
    layout();
    EXPECT_GE(row->GetFixedHeight(), 13);
    paint();
    EXPECT_GT(row->Button()->GetPos().right, row->Button()->GetPos().left);
    row->SetLoading(true);
    EXPECT_FALSE(row->Button()->IsVisible());
    ASSERT_FALSE(row->Frames().IsEmpty());
    paint();
    // FireTimer answers whether the row has such a timer, which makes it the probe for both the
    // start here and the stop further down.
    EXPECT_TRUE(window->GetPaintManager().FireTimer(row, CCheckMoreItem::kAnimationTimer))
        << "painting starts it";
    row->SetLoading(false);
    EXPECT_TRUE(row->Button()->IsVisible());
    EXPECT_FALSE(window->GetPaintManager().FireTimer(row, CCheckMoreItem::kAnimationTimer));
    // The next page: the ring the row keeps starts again from its first frame.
    row->SetLoading(true);
    // Repeats until the ring has left frame 0. Without that, the final check for frame 0 would
    // hold even if the ring were never reset.
    ASSERT_TRUE(uitest::pump_until([&] {
        paint();
        window->GetPaintManager().FireTimer(row, CCheckMoreItem::kAnimationTimer);
        paint();
        return row->Frames().GetCurrentFrame() > 0;
    }));
    row->SetLoading(false);
    row->SetLoading(true);
    EXPECT_EQ(row->Frames().GetCurrentFrame(), 0);
}

}  // namespace
