/*
 * Checks how rows and buttons behave through their state, geometry and notifications rather than
 * by comparing pixels. The simpler tests build rows on the stack without a window; those on the
 * window fixture add rows to a real view, paint them with a grab and send them mouse or timer
 * events. Rows and buttons hold the address of a handler slot, not the handler itself, and reports
 * travel through that slot to a recording handler whose entries are then compared. Where spinner
 * frames or the status icon are involved, a grab has to come first, since the values checked
 * afterwards depend on a paint.
 */
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "talkpane/richtext/rich_button.h"
#include "view_fixture.h"
#include "test_folders.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
using view_test::RecordingHandler;

// A bubble whose body lies where the test says.
class FixedBubble : public CRichItemBase {
public:
    RECT bubble{};
    RECT GetBubbleRect() const override { return bubble; }
};

// The numbers follow from the bubble's edges. For an own bubble starting at 100 the area ends 10
// before it, at 90, and is 14 wide, so it starts at 76. For the other side it starts 10 after the
// right edge of 300 and is 100 wide, 310 to 410. Top and bottom are the bubble's own.
TEST(ItemModel, TheStatusAreaFlanksTheBubbleAwayFromTheAvatar) {
    FixedBubble own;
    own.SetSide(side_own);
    own.bubble = RECT{100, 20, 200, 60};
    const RECT left_of = own.StatusArea();
    EXPECT_EQ(left_of.left, 76);
    EXPECT_EQ(left_of.right, 90);
    EXPECT_EQ(left_of.top, 20);
    EXPECT_EQ(left_of.bottom, 60);
    FixedBubble other;
    // The side is not set here, so this half also pins the default side.
    other.bubble = RECT{40, 20, 300, 60};
    EXPECT_EQ(other.GetSide(), side_other);
    const RECT right_of = other.StatusArea();
    EXPECT_EQ(right_of.left, 310);
    EXPECT_EQ(right_of.right, 410);
}

TEST(ItemModel, PlainRowsAnswerTheirDefaults) {
    CCustomItem spacer;
    FixedBubble bubble;
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (IRichItem* item : {static_cast<IRichItem*>(&spacer), static_cast<IRichItem*>(&bubble)}) {
        EXPECT_EQ(item->GetItemType(), item_type_other);
        EXPECT_TRUE(item->GetSummaryText().IsEmpty());
    }
    const RECT rc = spacer.GetBubbleRect();
    // The bitwise or of the four edges is 0 only when all four are 0.
    EXPECT_EQ(rc.left | rc.top | rc.right | rc.bottom, 0);
    EXPECT_EQ(std::wstring(bubble.GetClass()), L"RichItemUI");
}

TEST(ItemModel, RowsFollowTheViewsHandlerAndOnlyTimer1003StepsTheAnimation) {
    IEventHandle* handler_slot = nullptr;
    FixedBubble bubble;
    // The row gets the slot's address while the slot is still null. A handler put there later is
    // found without telling the row again.
    bubble.SetEventHandler(&handler_slot);
    RichItemNotify notify;
    NotifyHandler(bubble.GetEventHandler(), notify);  // no handler yet: dropped
    RecordingHandler later;
    handler_slot = &later;
    NotifyHandler(bubble.GetEventHandler(), notify);
    EXPECT_EQ(later.records.size(), 1u);

    // Without a window the frame-due mark shows only through the status's own state.
    TEventUI tick;
    tick.Type = UIEVENT_TIMER;
    tick.pSender = &bubble;
    // Timer 1002 is not the animation's, so the row must not begin stepping and its interval stays
    // 0.
    tick.wParam = 1002;
    bubble.DoEvent(tick);
    EXPECT_EQ(bubble.FrameInterval(), 0u);
}

using SendStatus = view_test::ViewWindow;

// Follows two spinners through their life: a fixed 100 ms before the first paint, the frame's own
// delay after it, then one tick sent to the first bubble alone.
TEST_F(SendStatus, SendingBubblesShareTheSpinnerAndStepAtItsFrameDelays) {
    CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    auto* first = add(view_test::record(view_test::text_packet({view_test::text(L"one")}), true, L""));
    auto* second = add(view_test::record(view_test::text_packet({view_test::text(L"two")}), true, L""));
    for (auto* item : {first, second}) {
        item->SetSendState(send_state_sending);
        EXPECT_TRUE(item->IsAnimating());
        ASSERT_FALSE(item->Frames().IsEmpty()) << "talkpane/bubble_chat/loading_14.gif";
        EXPECT_EQ(item->FrameInterval(), 100u) << "the first tick comes after 100 ms";
    }
    const int frames = first->Frames().GetFrameCount();
    ASSERT_GT(frames, 1);
    // The interval changes from 100 to the delay of frame 0 only after this paint.
    uitest::grab(*window);
    const UINT delay = first->Frames().GetFrameDelay(0);
    EXPECT_EQ(first->FrameInterval(), delay) << "the timer follows the frame's delay";
    ASSERT_TRUE(uitest::fire_timer(*first, CMsgStatus::kAnimationTimer));
    // The frame number is read after a second paint, which also repaints the second bubble without
    // moving it on from frame 0.
    uitest::grab(*window);
    EXPECT_EQ(first->Frames().GetCurrentFrame(), 1);
    EXPECT_EQ(second->Frames().GetCurrentFrame(), 0) << "each bubble steps its own frame";
    first->SetSendState(send_state_sent);
    EXPECT_FALSE(first->IsAnimating());
    EXPECT_FALSE(uitest::fire_timer(*first, CMsgStatus::kAnimationTimer)) << "state 0 stops the timer";
    // Ending the first bubble's animation must leave the timer of the second one running.
    EXPECT_TRUE(uitest::fire_timer(*second, CMsgStatus::kAnimationTimer));
}

TEST_F(SendStatus, TheFailureHintShowsOnHoverInTheLiveViewOnly) {
    CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    for (const int mode : {0, 4}) {
        SCOPED_TRACE(mode);
        // The mode is set before the row is added, so the row is under that mode from the start.
        view->SetViewMode(mode);
        auto* item = add(view_test::record(view_test::text_packet({view_test::text(L"failed")}), true, L""));
        item->SetSendState(send_state_failed);
        // The status icon's rectangle is taken after this paint; the assertion below rejects an
        // empty one, whose middle would be no real target.
        uitest::grab(*window);
        const RECT icon = item->GetStatusImageRect();
        ASSERT_GT(icon.right, icon.left);
        send(item, UIEVENT_MOUSEMOVE, POINT{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2});
        if (mode == 0) {
            ASSERT_NE(item->FailTip(), nullptr);
            EXPECT_TRUE(item->FailTip()->IsVisible());
            EXPECT_EQ(view->GetItemIndex(item->FailTip()), view->GetCount() - 1)
                << "the hint lives in the view";
        } else {
            EXPECT_EQ(item->FailTip(), nullptr);
        }
        // A move to 30 left of the icon ends the hover, and the hint must be gone, not merely
        // hidden.
        send(item, UIEVENT_MOUSEMOVE, POINT{icon.left - 30, icon.top});
        EXPECT_EQ(item->FailTip(), nullptr);
        // Takes the row out, so the next mode starts without it.
        view->Remove(item);
    }
}

// The conversation view's class, as the view built on this control answers.
class BubbleChatView : public CRichTextUI {
public:
    LPCTSTR GetClass() const override { return L"BubbleChat"; }
};

TEST_F(SendStatus, ARichButtonReportsItsRowsIndexOnlyInTheConversationView) {
    auto* chat = new BubbleChatView;
    chat->SetEventHandler(&handler);
    auto* plain = new CVerticalLayoutUI;
    view->Add(chat);
    view->Add(plain);
    for (CContainerUI* parent : {static_cast<CContainerUI*>(chat), static_cast<CContainerUI*>(plain)}) {
        // A spacer goes in first, so the row's index is 1 and cannot be confused with a default of
        // 0.
        parent->Add(new CCustomItem);
        auto* row = new FixedBubble;
        // Both rows use the chat view's slot, the one in the plain layout too, so both clicks
        // reach the same handler and differ just in the index.
        row->SetEventHandler(chat->HandlerHolder());
        parent->Add(row);
        auto* button = new CRichButton;
        button->SetButtonKind(3);
        button->SetText(L"open");
        button->SetUserData(L"data");
        button->SetEventHandler(chat->HandlerHolder());
        row->Add(button);
        layout();
        // Placed after layout(), which would otherwise overrule the rectangle; the clicks at (20,
        // 20) fall inside it.
        button->SetPos(RECT{10, 10, 60, 30});
        send(button, UIEVENT_BUTTONDOWN, POINT{20, 20});
        send(button, UIEVENT_BUTTONUP, POINT{20, 20});
    }
    ASSERT_EQ(handler.records.size(), 2u);
    EXPECT_EQ(handler.records[0].index, 1);
    EXPECT_EQ(handler.records[0].hit_kind, 7);
    EXPECT_EQ(handler.records[0].button_kind, 3);
    EXPECT_EQ(handler.records[0].text, L"open");
    EXPECT_EQ(handler.records[0].data, L"data");
    // The row in the plain layout also stands at index 1, yet the report says -1.
    EXPECT_EQ(handler.records[1].index, -1);
}

}  // namespace

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

TEST(GifFrames, HoldersStepAlone) {
    CPaintManagerUI::SetInstance(nullptr);
    CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    GifFrameHolder holder;
    EXPECT_FALSE(LoadGif(holder, nullptr));
    EXPECT_FALSE(LoadGif(holder, L"talkpane/bubble_chat/none.gif"));
    // Neither the null name nor the missing file has put anything into the holder, so there is no
    // current frame.
    EXPECT_EQ(GetCurrentFrame(holder), nullptr);
    // Backslashes in the name must work as well as the slashes used elsewhere.
    ASSERT_TRUE(LoadGif(holder, L"talkpane\\bubble_chat\\loading_14.gif"));
    EXPECT_FALSE(LoadGif(holder, L"talkpane/bubble_chat/none.gif")) << "a missing file keeps the animation";
    const int count = holder.GetFrameCount();
    ASSERT_GT(count, 1);
    EXPECT_EQ(GetImageSize(holder).cx, 14);
    // A load leaves the holder at frame 0, and a step moves first and then returns: with 4 frames
    // the loop sees 1, 2 and 3, and the step after it gives 0.
    for (int i = 1; i < count; ++i) EXPECT_EQ(GetNextFrame(holder)->index, i);
    const auto first = GetNextFrame(holder);
    EXPECT_EQ(first->index, 0) << "after the last frame comes the first";
    EXPECT_GT(first->delay, 0u);
}

}  // namespace

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

TEST(DrawnButton, OnlyAnEnabledButtonTurnsHotAndReportsClicks) {
    IEventHandle* slot = nullptr;
    view_test::RecordingHandler handler;
    slot = &handler;
    CCustomItem row;
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        RichDrawnButton button;
        button.rect = RECT{10, 10, 60, 30};
        button.enabled = enabled;
        button.handler = &slot;
        button.owner = &row;
        button.text = L"details";
        button.data = L"open";
        TEventUI event;
        event.ptMouse = POINT{20, 20};
        // The one event is reused with a new type, so move, press and release happen at the same
        // point and make up a full click.
        for (const int type : {UIEVENT_MOUSEMOVE, UIEVENT_BUTTONDOWN, UIEVENT_BUTTONUP}) {
            event.Type = type;
            button.DrawnButtonEvent(event);
            if (type == UIEVENT_MOUSEMOVE) {
                EXPECT_EQ((button.state & RichDrawnButton::kHot) != 0, enabled);
            }
        }
    }
    // Two clicks were made but one record is expected, the enabled button's.
    ASSERT_EQ(handler.records.size(), 1u);
    EXPECT_EQ(handler.records[0].hit_kind, 8);
    EXPECT_EQ(handler.records[0].data, L"open");
    // The owning row stands in no view, so there is no index to report.
    EXPECT_EQ(handler.records[0].index, -1);
}

}  // namespace
