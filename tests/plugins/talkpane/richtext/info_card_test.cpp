// Link, file and location cards: their heights, the icon they fall back to, the title and
// action buttons, and the menu request.
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/item_paint.h"
#include "view_fixture.h"
#include "test_folders.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

class InfoCards : public view_test::ViewWindow {
protected:
    // Puts a new card into the live view and lays it out before returning, so a test can read its
    // rectangles at once. The view receives the pointer and the tests only borrow it. Title and
    // description both use font 0, the font that line() measures.
    template <class T>
    T* card(const std::wstring& description, const std::wstring& icon = L"") {
        auto* item = new T;
        item->SetFont(0);
        item->m_nDescriptionFont = 0;
        item->SetTitle(L"标题", true);
        item->SetDescription(description.c_str());
        item->m_sIconImage = icon;
        view->Add(item);
        layout();
        return item;
    }
    static int height(const RECT& rc) { return rc.bottom - rc.top; }
    // Takes the line height from the font in use, so the expected two-line height holds whatever
    // font the machine supplies.
    int line() const { return QFontMetrics(manager_font(&window->GetPaintManager(), 0)).height(); }
};

TEST_F(InfoCards, LinkCardsGrowToTwoDescriptionLinesOtherCardsStay92High) {
    // Sixty characters overflow one line of a 310 wide card. The link then expects 2 * line() +
    // 70, which is 102 for a line height of 16, while the file and location cards keep 92 with the
    // same text.
    const std::wstring long_text(60, L'描');
    struct card_case {
        const char* name;
        CInfoRichItem* item;
        int expected;
    };
    // Each card() call adds to the same view and lays it out again, so the rectangles are read in
    // the loop below, after the last layout.
    const card_case cases[] = {
        {"link, one line", card<CLinkRichItem>(L"一行描述"), 92},
        {"link, no description", card<CLinkRichItem>(L""), 92},
        {"link, two lines", card<CLinkRichItem>(long_text), 2 * line() + 70},
        {"file, long description", card<CFileRichItem>(long_text), 92},
        {"location, long description", card<CLocationRichItem>(long_text), 92},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(height(c.item->GetBubbleRect()), c.expected) << c.name;
        EXPECT_EQ(c.item->GetBubbleRect().right - c.item->GetBubbleRect().left, 310) << c.name;
        EXPECT_EQ(c.item->GetFixedHeight(), c.expected) << c.name;
    }
    EXPECT_EQ(std::wstring(cases[0].item->GetClass()), L"RichInfoRichItemUI");
}

TEST_F(InfoCards, AnIconThatCannotBeLoadedShowsTheBrokenPictureOrTheGenericFile) {
    // The res='...' names are looked up under this folder, so it is set before a card is given its
    // icon.
    CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    auto* link = card<CLinkRichItem>(L"描述", L"/nonexistent/icon.png");
    // The link names its missing icon as a bare path and this card as file='...': both forms have
    // to end in a fallback.
    auto* file = card<CFileRichItem>(L"描述", L"file='/nonexistent/icon.png'");
    auto* location = card<CLocationRichItem>(L"描述", L"");
    auto* shown = card<CLinkRichItem>(L"描述", L"res='talkpane\\bubble_chat\\bubble_left_normal.png'");
    uitest::grab(*window);
    EXPECT_EQ(link->ShownIcon(), L"res='talkpane\\bubble_chat\\pic-def-faile.png'");
    EXPECT_EQ(file->ShownIcon(), L"res='public\\file_icon\\other.png'");
    EXPECT_EQ(location->ShownIcon(), L"res='public\\file_icon\\other.png'");
    // An icon that loads keeps its own name and only gains the zoomalg attribute.
    EXPECT_EQ(shown->ShownIcon(), L"res='talkpane\\bubble_chat\\bubble_left_normal.png' zoomalg='bilinear'");
}

TEST_F(InfoCards, TitlesAreOneButtonAndClearingTheActionsKeepsTitleAndDescription) {
    auto* item = card<CFileRichItem>(L"12 KB");
    // Counted after card() has set a title, so the title's button is already included and the
    // later checks need only differences.
    const int children = item->GetCount();
    item->SetTitle(L"标题", true);
    EXPECT_EQ(item->GetCount(), children) << "the same title again";
    item->SetTitle(L"新标题", false);
    EXPECT_EQ(item->GetCount(), children) << "another title re-labels the button";
    EXPECT_TRUE(item->AddActionButton(L"打开", L"open", 3));
    EXPECT_TRUE(item->AddActionButton(L"另存为", L"saveas", 4));
    EXPECT_EQ(item->GetCount(), children + 2);
    uitest::grab(*window);
    const RECT card_rect = item->GetBubbleRect();
    // Buttons() also holds the title, which is the one entry left after clearing. Index 1 is
    // therefore the first action and back() the second. With a card from 0 to 310, the last button
    // has to end at 300.
    const RECT last = item->Buttons().back()->button->GetPos();
    EXPECT_EQ(last.right, card_rect.right - 10) << "received card: 10 to the right of the last button";
    EXPECT_LT(item->Buttons()[1]->button->GetPos().right, last.left);
    item->ClearActionButtons();
    EXPECT_EQ(item->GetCount(), children);
    EXPECT_EQ(item->Title(), L"新标题");
    EXPECT_EQ(std::wstring(item->DescriptionLabel()->GetText().str()), L"12 KB");
    EXPECT_EQ(item->Buttons().size(), 1u);
}

TEST_F(InfoCards, ARightClickOnTheCardAsksForTheMenu) {
    auto* item = card<CLocationRichItem>(L"地址");
    const RECT rc = item->GetBubbleRect();
    // The event goes straight to the item, past the window's own hit test, so the card itself has
    // to reject a point 5 pixels right of its bubble.
    send(item, UIEVENT_RBUTTONDOWN, POINT{rc.right + 5, rc.top + 5});
    EXPECT_TRUE(handler.records.empty());
    send(item, UIEVENT_RBUTTONDOWN, POINT{rc.left + 5, rc.top + 5});
    ASSERT_EQ(handler.records.size(), 1u);
    EXPECT_EQ(handler.records[0].action, 1);
    EXPECT_EQ(handler.records[0].text, L"MsgContent");
    EXPECT_EQ(handler.records[0].index, 0);
}

}  // namespace
