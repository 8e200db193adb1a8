// A bill card's link rows: their "new" markers follow the card, and a click opens the row's page
// and hides every marker of the card.
#include <uilib/notify.h>

#include "homeview/busi_notice_link.h"
#include "homeview_fixture.h"
#include "uitest/ui_driver.h"

namespace {

using namespace qel::homeview;

// The card's part the rows talk to: its rows' markers.
struct card_stand_in : busi_notice_card {
    std::vector<BusiNoticeItemLink*> rows;
    void set_new_flag(bool flag) override {
        for (BusiNoticeItemLink* row : rows) row->set_new_marker(flag);
    }
};

TEST_F(HomeviewTest, AClickOnAnyLinkRowOpensItsPageAndHidesEveryNewMarker) {
    regist();
    TestWindow card_window(
        L"<Window size=\"460,200\"><VerticalLayout name=\"rows\" bkcolor=\"#FFFFFFFF\"/></Window>");
    card_window.open(true);
    auto* list = card_window.find<UiLib::CVerticalLayoutUI>(L"rows");
    ASSERT_NE(list, nullptr);
    card_stand_in card;
    for (const wchar_t* url : {L"https://s.example/1", L"", L"https://s.example/3"}) {
        auto* row = new BusiNoticeItemLink(L"查看详情", url, &card);
        row->Display();
        list->Add(row);
        card.rows.push_back(row);
    }
    card_window.GetPaintManager().UpdateLayout();
    card.set_new_flag(true);
    for (BusiNoticeItemLink* row : card.rows)
        EXPECT_NE(row->new_marker()->GetBkImage().str().find(L"homeview/icon/new.png"), std::wstring::npos);
    EXPECT_EQ(card.rows[0]->EstimateSize(UiLib::SIZE{460, 0}).cy, 44) << "separator and row";

    const UiLib::RECT second = card.rows[1]->GetPos();
    ASSERT_TRUE(uitest::click_at(
        card_window, UiLib::POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2}));
    EXPECT_TRUE(uitest::pump_until([&] { return record_.count("open_url") == 1; }));
    EXPECT_EQ(record_.lines.back(), "open_url  3 -1 0 0") << "an empty target is still opened";
    for (BusiNoticeItemLink* row : card.rows)
        EXPECT_EQ(row->new_marker()->GetBkImage(), UiLib::CDuiString(L"file=\"\""));
    card_window.Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(card_window.GetHWND()); }));
}

}  // namespace
