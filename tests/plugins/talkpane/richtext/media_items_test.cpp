// Picture, video, voice, call-record and forwarded-bundle bubbles in a view.
#include "talkpane/richtext/media_items.h"

#include <gtest/gtest.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>

#include "talkpane/richtext/call_item.h"
#include "talkpane/richtext/forward_item.h"
#include "view_fixture.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

// Media bubbles are put into a view and checked for size, icon and text layout, and for what a
// click reports to the fixture's handler. add_row clears the padding and lays out at once, so the
// measured sizes hold only what the bubble itself adds. Content set afterwards needs another
// layout(), and the play button's rectangle is read only after a paint.
class MediaItems : public view_test::ViewWindow {
protected:
    template <class T>
    T* add_row(T* item) {
        // Cleared before the row joins the view, so that the layout below already measures without
        // it.
        item->SetPadding(RECT{});
        view->Add(item);
        layout();
        return item;
    }
};

TEST_F(MediaItems, PicturesShrinkToTheRowAndTheViewButNeverGrow) {
    MoveWindow(window->GetHWND(), 0, 0, 500, 600);
    layout();
    ASSERT_EQ(view->GetPos().bottom - view->GetPos().top, 600);
    auto* item = add_row(new CImageItem);
    // The limits are 380 wide and 480 high, the latter four fifths of the view's 600. 1000 x 500
    // shrinks by 0.38 to 380 x 190 and 100 x 1000 by 0.48 to 48 x 480; 100 x 100 fits and stays. A
    // picture of unknown size, 0 x 0, gets 50 x 20.
    const struct {
        int width, height, shown_width, shown_height;
    } cases[] = {{1000, 500, 380, 190}, {100, 100, 100, 100}, {100, 1000, 48, 480}, {0, 0, 50, 20}};
    for (const auto& c : cases) {
        item->m_nPictureWidth = c.width;
        item->m_nPictureHeight = c.height;
        const SIZE shown = item->DisplaySize(500);
        EXPECT_EQ(shown.cx, c.shown_width) << c.width << "x" << c.height;
        EXPECT_EQ(shown.cy, c.shown_height) << c.width << "x" << c.height;
    }
}

TEST_F(MediaItems, VoiceBarsGrowWithTheDurationUpToAMinuteAndTheStripClampsItsFrames) {
    auto* item = add_row(new CVoiceItem);
    const int width = item->GetPos().right - item->GetPos().left;
    // The longest bar is 0.6 of what remains after 10 pixels, the head's left margin and the head.
    // With a width of 500 and 50 for margin and head that is 0.6 * 440 = 264.
    const int full = static_cast<int>(
        std::lround(0.6 * (width - 10 - item->Head().m_rcMargin.left - item->Head().m_nHeadWidth)));
    // The length is proportional to the seconds and stops at 60: a full bar of 264 gives 132 at 30
    // seconds and still 264 at 120.
    const std::pair<int, int> cases[] = {{0, 0}, {30, (full + 1) / 2}, {60, full}, {120, full}};
    for (const auto& [seconds, length] : cases) {
        item->m_nDuration = seconds;
        EXPECT_NEAR(item->BarLength(width), length, 1) << seconds << " s";
    }
    item->SetAnimationStrip(L"talkpane/bubble_chat/voice_left.png");
    ASSERT_NE(item->Strip(), nullptr);
    // The strip has three frames, each 24 wide. Index 7 is held to the last one, 2, which starts
    // at 2 * 24 = 48; a negative index is held to the first.
    EXPECT_EQ(item->Strip()->GetFrameImage(7),
              L"file='talkpane/bubble_chat/voice_left.png' source='48,0,72,24'");
    EXPECT_EQ(item->Strip()->GetFrameImage(-2),
              L"file='talkpane/bubble_chat/voice_left.png' source='0,0,24,24'");
    EXPECT_EQ(std::wstring(item->GetClass()), L"RichVoiceItemUI");
}

TEST_F(MediaItems, AVoiceClickPlaysOnlyInsideTheBubbleAndTheTimerStepsTheStrip) {
    auto* item = add_row(new CVoiceItem);
    item->SetText(L"7\"");
    item->m_nDuration = 7;
    item->m_sData = L"voice-data";
    item->SetAnimationStrip(L"talkpane/bubble_chat/voice_left.png");
    layout();
    const RECT bubble = item->GetBubbleRect();
    // 30 pixels to the right of the bubble is still sent to the row, but only a point within the
    // bubble counts as a click on the voice.
    send(item, UIEVENT_BUTTONUP, POINT{bubble.right + 30, bubble.top + 3});
    EXPECT_TRUE(handler.records.empty());
    send(item, UIEVENT_BUTTONUP, POINT{bubble.left + 3, bubble.top + 3});
    ASSERT_EQ(handler.records.size(), 1u);
    EXPECT_EQ(handler.records[0].hit_kind, 1);
    EXPECT_EQ(handler.records[0].data, L"voice-data");

    item->SetPlaying(true);
    uitest::grab(*window);
    EXPECT_TRUE(window->GetPaintManager().FireTimer(item, CVoiceItem::kAnimationTimer)) << "playing animates";
    uitest::grab(*window);
    // Exactly one timer tick has passed, so the strip stands at index 1.
    EXPECT_EQ(item->Strip()->current, 1);
    item->SetPlaying(false);
    EXPECT_FALSE(window->GetPaintManager().FireTimer(item, CVoiceItem::kAnimationTimer));
}

TEST_F(MediaItems, VideosCarryOnePlayButtonThatReportsItsPath) {
    auto* item = add_row(new CVedioItem);
    item->m_nPictureWidth = 160;
    item->m_nPictureHeight = 90;
    item->m_sLengthText = L"2:05";
    item->SetPlayButton(L"/tmp/first.mp4");
    // A second call replaces the first button instead of adding another, and the click below must
    // report this later path.
    item->SetPlayButton(L"/tmp/video.mp4");
    ASSERT_EQ(item->PlayButtons().size(), 1u);
    layout();
    uitest::grab(*window);
    const RECT play = item->PlayButtons()[0]->drawn->rect;
    EXPECT_EQ(play.right - play.left, 40);
    const POINT centre{(play.left + play.right) / 2, (play.top + play.bottom) / 2};
    // Press and release both land on the button's centre and together make a single report.
    send(item, UIEVENT_BUTTONDOWN, centre);
    send(item, UIEVENT_BUTTONUP, centre);
    ASSERT_EQ(handler.records.size(), 1u);
    EXPECT_EQ(handler.records[0].hit_kind, 8);
    EXPECT_EQ(handler.records[0].data, L"/tmp/video.mp4");
}

TEST_F(MediaItems, CallRecordsDrawTheirIconKindsAndKeepTheSpaceOfUnknownOnes) {
    // Kinds 0 to 5 have an icon; 6 is the first value past them and gives an empty name.
    for (int kind = 0; kind < 6; ++kind) EXPECT_FALSE(CCallItem::IconOfKind(kind).empty()) << kind;
    EXPECT_TRUE(CCallItem::IconOfKind(6).empty());
    auto* known = add_row(new CCallItem);
    known->m_nIconKind = 3;
    known->SetCallText(L"通话时长 00:12", L"call-back");
    auto* unknown = add_row(new CCallItem);
    unknown->m_nIconKind = 6;
    // The call kind is set on this row only, which is why the summaries of the two rows differ
    // although their texts are the same.
    unknown->m_nCallKind = 1;
    unknown->SetCallText(L"通话时长 00:12", L"call-back");
    layout();
    const RECT a = known->GetBubbleRect();
    const RECT b = unknown->GetBubbleRect();
    EXPECT_EQ(a.right - a.left, b.right - b.left) << "kind 6 keeps the icon's space";
    EXPECT_NE(std::wstring(unknown->GetSummaryText().str()), std::wstring(known->GetSummaryText().str()));
    EXPECT_EQ(unknown->GetSummaryText().str(), L"[视频通话]");
    uitest::grab(*window);
    EXPECT_EQ(known->Buttons()[0]->button->GetPos().left, known->IconRect().right);
}

TEST_F(MediaItems, ABundleShowsFiveLinesAndKeepsTheirHeight) {
    auto* five = add_row(new CForwardMsgItem);
    auto* eight = add_row(new CForwardMsgItem);
    std::wstring lines;
    for (int i = 0; i < 8; ++i) {
        lines += L"李雷: 第" + std::to_wstring(i) + L"行\n";
        // After the fifth line the text so far goes to the first bundle. The last character is cut
        // off because each line ends in a break, which would otherwise leave an empty sixth line.
        if (i == 4) five->SetText(lines.substr(0, lines.size() - 1).c_str());
    }
    eight->SetText(lines.substr(0, lines.size() - 1).c_str());
    layout();
    // Eight lines take the height of five, so the row is as high as the bundle that really has
    // five.
    EXPECT_EQ(eight->ContentSize().cy, 5 * eight->ContentLineHeight());
    EXPECT_EQ(eight->GetFixedHeight(), five->GetFixedHeight());
    auto* empty = add_row(new CForwardMsgItem);
    // The five lines are an upper limit and not a reserved height: without text the content is 0
    // high.
    EXPECT_LT(empty->GetFixedHeight(), five->GetFixedHeight());
    EXPECT_EQ(empty->ContentSize().cy, 0);
}

}  // namespace
