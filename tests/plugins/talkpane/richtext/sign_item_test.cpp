// Receipt bubbles: the status line, the button row and the confirm button, in a view.
#include "talkpane/richtext/sign_item.h"

#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "view_fixture.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

// Builds receipts with fixed margins and paddings, which the pixel sums in the tests below rely
// on.
class SignItem : public view_test::ViewWindow {
protected:
    // A receipt set up as the view sets it up.
    CSignItem* add_sign(const std::wstring& text, int kind, bool button) {
        auto info = view_test::record(view_test::text_packet({view_test::text(text)}), false, L"");
        auto* item = new CSignItem;
        item->m_rcBubbleMargin = RECT{10, 0, 60, 0};
        item->m_rcBubblePadding = RECT{20, 30, 12, 10};
        item->SetPadding(RECT{10, 0, 10, 15});
        item->Head().m_rcMargin = RECT{2, 0, 0, 0};
        item->SetFont(nullptr);
        item->m_nSignType = kind;
        item->SetMsgContent(info);
        // The button goes in before the item is added and laid out, so the first measurement
        // already counts its row.
        if (button) {
            EXPECT_TRUE(item->AddConfirmButton(0, L"确认"));
        }
        // The view holds the item from here on; the returned pointer is for reading and for
        // sending events.
        view->Add(item);
        layout();
        return item;
    }
    static int height(const RECT& rc) { return rc.bottom - rc.top; }
};

TEST_F(SignItem, TheButtonRowAddsThirtyPixelsAndShortTextsKeepTheMinimumWidth) {
    // All three have the same text, so their heights can differ only through the kind of receipt
    // and the button.
    auto* sent = add_sign(L"请查收", sign_sent, false);
    auto* asking = add_sign(L"请查收", sign_to_confirm, true);
    auto* no_button = add_sign(L"请查收", sign_to_confirm, false);
    EXPECT_EQ(asking->GetFixedHeight(), sent->GetFixedHeight() + 30);
    EXPECT_EQ(height(asking->GetBubbleRect()), height(sent->GetBubbleRect()) + 30);
    EXPECT_EQ(no_button->GetFixedHeight(), sent->GetFixedHeight() + 30) << "the item keeps the row";
    EXPECT_EQ(height(no_button->GetBubbleRect()), height(sent->GetBubbleRect())) << "the bubble does not";

    auto* tiny = add_sign(L"a", sign_sent, false);
    const RECT bubble = tiny->GetBubbleRect();
    // One letter is narrower than the minimum of 72, so the bubble is that minimum plus the left
    // padding 20 and the right padding 12, which makes 104.
    EXPECT_EQ(bubble.right - bubble.left, 72 + 20 + 12);
    const RECT icon = tiny->GetIconRect();
    EXPECT_EQ(icon.left - bubble.left, 20) << "received: 20 in";
    EXPECT_EQ(icon.right - icon.left, 14);

    // Painted, the button sits at the bubble's bottom right.
    uitest::grab(*window);
    // The button's position is read after the grab because painting is what puts it in its place.
    const RECT button = asking->FindConfirmButton()->GetPos();
    EXPECT_EQ(button.bottom, asking->GetBubbleRect().bottom);
    EXPECT_EQ(button.right, asking->GetBubbleRect().right - 10);
}

// Measured again at the width it was measured for, a receipt keeps its size and asks its list for
// no further layout (a row that asked would keep the conversation's window laying out and painting).
TEST_F(SignItem, ALaidOutReceiptLeavesTheViewSettled) {
    for (const bool button : {false, true}) {
        SCOPED_TRACE(button ? "with its button" : "without a button");
        add_sign(L"请查收", sign_to_confirm, button);
        // Painting comes between two layouts at an unchanged width, so a request for layout made
        // while painting or while measuring again would still be pending at the check.
        uitest::grab(*window);
        layout();
        EXPECT_FALSE(view->IsUpdateNeeded()) << "laid out, the view asks for no further layout";
    }
}

TEST_F(SignItem, BuildingTwiceKeepsOneConfirmButtonAndTheRecordViewDisablesIt) {
    auto* item = add_sign(L"请查收", sign_to_confirm, true);
    // A second call with a text answers true and keeps using the button that is there; a null text
    // answers false.
    EXPECT_TRUE(item->AddConfirmButton(0, L"确认"));
    EXPECT_FALSE(item->AddConfirmButton(0, nullptr));
    int buttons = 0;
    // Counts the children that carry the button's user data, since a second button added under the
    // same name would not show through FindConfirmButton().
    for (int i = 0; i < item->GetCount(); ++i)
        if (auto* button = dynamic_cast<CRichButton*>(item->GetItemAt(i)))
            buttons += button->GetUserData() == CSignItem::kConfirmButton;
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(item->Buttons().size(), 1u);
    EXPECT_TRUE(item->FindConfirmButton()->IsEnabled());
    // A first argument of 4 disables the existing button and changes its text, where 0 left it
    // enabled.
    EXPECT_TRUE(item->AddConfirmButton(4, L"已确认"));
    EXPECT_FALSE(item->FindConfirmButton()->IsEnabled());
    EXPECT_EQ(item->FindConfirmButton()->GetDisabledTextColor(), 0xff737373u);
    EXPECT_EQ(std::wstring(item->FindConfirmButton()->GetText().str()), L"已确认");
}

TEST_F(SignItem, ARightClickInTheBubbleSelectsItFirstThenAsksForTheMenu) {
    auto* item = add_sign(L"请查收这份文件", sign_to_confirm, true);
    const RECT bubble = item->GetBubbleRect();
    // This point lies within the item's height but 40 pixels right of the bubble, so no event may
    // reach the handler.
    send(item, UIEVENT_RBUTTONDOWN, POINT{bubble.right + 40, bubble.top + 5});
    EXPECT_TRUE(handler.records.empty()) << "outside the bubble";
    send(item, UIEVENT_RBUTTONDOWN, POINT{bubble.left + 5, bubble.top + 5});
    // One record shows that the click asks once, and the selection read below must already be
    // there by then, as a menu acts on what is selected.
    ASSERT_EQ(handler.records.size(), 1u);
    EXPECT_EQ(handler.records[0].action, 1);
    EXPECT_EQ(handler.records[0].hit_kind, 1);
    EXPECT_GE(item->SelEnd().pos, 0) << "the whole bubble is selected";
    std::wstring plain;
    std::vector<std::wstring> pictures;
    std::wstring html;
    view->GetSelectedContent(plain, pictures, html);
    EXPECT_EQ(plain, L"请查收这份文件");
}

}  // namespace
