// A bill card's link rows: their "new" markers follow the card, and a click opens the row's page
// and hides every marker of the card.
#include <QImage>
#include <filesystem>
#include <fstream>
#include <uilib/notify.h>

#include "homeview/auto_label.h"
#include "homeview/busi_notice_item_base.h"
#include "homeview/busi_notice_link.h"
#include "homeview/busi_notice_multi_child.h"
#include "homeview/label_multi.h"
#include "homeview/skin_factory.h"
#include "homeview_fixture.h"
#include "interface/notice_interface.h"
#include "uitest/ui_driver.h"

namespace {

using namespace qel::homeview;

// The card's part the rows talk to: its rows' markers.
struct card_stand_in : busi_notice_card {
    // Plain pointers, filled by the test; the rows themselves are added to the window's list.
    std::vector<BusiNoticeItemLink*> rows;
    void set_new_flag(bool flag) override {
        for (BusiNoticeItemLink* row : rows) row->set_new_marker(flag);
    }
};

// Three rows share one card. The click lands on the middle one, whose target is empty, so the test
// covers both the empty address and the markers of rows that were not clicked.
TEST_F(HomeviewTest, AClickOnAnyLinkRowOpensItsPageAndHidesEveryNewMarker) {
    regist();
    TestWindow card_window(
        L"<Window size=\"460,200\"><VerticalLayout name=\"rows\" bkcolor=\"#FFFFFFFF\"/></Window>");
    card_window.open(true);
    auto* list = card_window.find<UiLib::CVerticalLayoutUI>(L"rows");
    ASSERT_NE(list, nullptr);
    card_stand_in card;
    // The link runs both ways: each row is given the card, and the card lists each row. That is
    // how a click on one row can reach the markers of the others.
    for (const wchar_t* url : {L"https://s.example/1", L"", L"https://s.example/3"}) {
        auto* row = new BusiNoticeItemLink(L"查看详情", url, &card);
        row->Display();
        list->Add(row);
        card.rows.push_back(row);
    }
    // Positions come from the layout pass, so it has to run before GetPos is used to aim the
    // click.
    card_window.GetPaintManager().UpdateLayout();
    card.set_new_flag(true);
    for (BusiNoticeItemLink* row : card.rows)
        EXPECT_NE(row->new_marker()->GetBkImage().str().find(L"homeview/icon/new.png"), std::wstring::npos);
    EXPECT_EQ(card.rows[0]->EstimateSize(UiLib::SIZE{460, 0}).cy, 44) << "separator and row";

    // The click goes to the middle of the row's rectangle, halfway between left and right and
    // between top and bottom.
    const UiLib::RECT second = card.rows[1]->GetPos();
    ASSERT_TRUE(uitest::click_at(
        card_window, UiLib::POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2}));
    // The bare prefix matches whatever the address is; the next check looks at the whole line.
    EXPECT_TRUE(uitest::pump_until([&] { return record_.count("open_url") == 1; }));
    // The two spaces after open_url enclose the empty address.
    EXPECT_EQ(record_.lines.back(), "open_url  3 -1 0 0") << "an empty target is still opened";
    // A hidden marker carries an image string with an empty file attribute, not an empty string.
    for (BusiNoticeItemLink* row : card.rows)
        EXPECT_EQ(row->new_marker()->GetBkImage(), UiLib::CDuiString(L"file=\"\""));
    // The card is declared after the window, so it would be destroyed first. Closing and pumping
    // here takes the window down while the card that the rows point to still exists.
    card_window.Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(card_window.GetHWND()); }));
}

TEST_F(HomeviewTest, MultiImageChildrenAreStampedFromTheKeptSkinAndOpenTheirPage) {
    regist();
    // Markup kept from an earlier creation would be used in place of the file written below, so it
    // is dropped first.
    skin_factory<BusiNoticeItemMultiChild>::reset();
    const std::filesystem::path skin = folder_.path() / "child.xml";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the first child is created from it.
    std::ofstream(skin)
        << R"(<Window><BusiNoticeItemMultiChild><HorizontalLayout height="72">)"
        << R"(<LabelMultiUI name="title" width="290"/><Control name="image" width="60" height="60"/>)"
        << R"(</HorizontalLayout></BusiNoticeItemMultiChild></Window>)";
    TestWindow card_window(L"<Window size=\"400,300\"><VerticalLayout name=\"children\"/></Window>");
    card_window.open(true);
    auto* list = card_window.find<UiLib::CVerticalLayoutUI>(L"children");
    BusiNoticeItemMultiChild* first =
        BusiNoticeItemMultiChild::create(&card_window.GetPaintManager(), folder_.wide("child.xml").c_str());
    ASSERT_NE(first, nullptr);
    // With the file gone, the second creation can succeed only from what the first one kept.
    std::filesystem::remove(skin);
    BusiNoticeItemMultiChild* second =
        BusiNoticeItemMultiChild::create(&card_window.GetPaintManager(), folder_.wide("child.xml").c_str());
    ASSERT_NE(second, nullptr) << "the second child comes from the kept markup";
    // A null file name is refused even though markup is already kept.
    EXPECT_EQ(BusiNoticeItemMultiChild::create(&card_window.GetPaintManager(), nullptr), nullptr);
    // Both children must have the named label and image, which shows that the kept markup yields a
    // complete child and not just an empty shell.
    for (auto* child : {first, second}) {
        ASSERT_NE(child->title_label(), nullptr);
        ASSERT_NE(child->image(), nullptr);
        list->Add(child);
    }
    first->set_target(L"第一条", L"https://s.example/c1");
    first->Display();
    EXPECT_EQ(first->title_label()->GetToolTip(), UiLib::CDuiString(L"第一条"));

    // The picture is twice as wide as it is high, while the image control is square. The expected
    // source is the centred square: 200 high, so 200 wide, starting at (400 - 200) / 2 = 100 and
    // ending at 300.
    ASSERT_TRUE(QImage(400, 200, QImage::Format_ARGB32)
                    .save(QString::fromStdString((folder_.path() / "p.png").string())));
    EXPECT_TRUE(first->set_image(folder_.wide("p.png").c_str()));
    EXPECT_NE(first->image()->GetBkImage().str().find(L"source='100,0,300,200'"), std::wstring::npos);

    card_window.GetPaintManager().UpdateLayout();
    const UiLib::RECT at = first->GetPos();
    ASSERT_TRUE(
        uitest::click_at(card_window, UiLib::POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
    // The prefix includes the address, so a call that opened another page would not be counted.
    EXPECT_TRUE(
        uitest::pump_until([&] { return record_.count("open_url https://s.example/c1 3 -1 0 0") == 1; }));
    card_window.Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(card_window.GetHWND()); }));
    skin_factory<BusiNoticeItemMultiChild>::reset();
}

TEST_F(HomeviewTest, TheHistoryAndTextCardsComeFromTheirSkinsWithTheirText) {
    regist();
    TestWindow page(L"<Window size=\"400,300\"><VerticalLayout name=\"cards\"/></Window>");
    page.open();
    UiLib::CPaintManagerUI* manager = &page.GetPaintManager();
    // A missing text or a missing skin name gives null instead of a half-filled card.
    EXPECT_EQ(BusiNoticeItemNew::create(manager, L"homeview/BusiNoticeItemNew.xml", nullptr), nullptr);
    EXPECT_EQ(BusiNoticeItemNew::create(manager, nullptr, L"以下为历史消息"), nullptr);
    EXPECT_EQ(BusiNoticeItemText::create(manager, L"homeview/BusiNoticeItemText.xml", nullptr), nullptr);
    BusiNoticeItemNew* history =
        BusiNoticeItemNew::create(manager, L"homeview/BusiNoticeItemNew.xml", L"以下为历史消息");
    ASSERT_NE(history, nullptr);
    BusiNoticeItemText* text =
        BusiNoticeItemText::create(manager, L"homeview/BusiNoticeItemText.xml", L"请升级");
    ASSERT_NE(text, nullptr);
    auto* cards = page.find<UiLib::CVerticalLayoutUI>(L"cards");
    cards->Add(history);
    cards->Add(text);
    history->Display();
    text->Display();
    EXPECT_EQ(history->FindControl(L"history_text")->GetText(), UiLib::CDuiString(L"以下为历史消息"));
    ASSERT_NE(text->information(), nullptr);
    EXPECT_TRUE(text->information()->IsVisible());
    EXPECT_EQ(history->notice(), nullptr) << "neither card keeps a notice";

    // A card keeps its own copy of a notice it is given.
    void* found = nullptr;
    // The query hands out a reference that the test gives back with the release further down, once
    // the notice has been made.
    ASSERT_TRUE(host_.query_interface_ex(&found, qel::kx::module_ids::recstore, L"INoticeOp"));
    auto* notices = static_cast<qel::data::INoticeOp*>(found);
    qel::data::IBizNoticeInfo* notice = notices->create_BizNotice(nullptr);
    ASSERT_NE(notice, nullptr);
    notice->subject->assign(L"本月账单");
    history->keep_notice(notice);
    // The test's own reference goes before the card is asked, so the checks below read the card's
    // copy. The old pointer is compared by address only and is not dereferenced again.
    notice->release();
    notices->release();
    ASSERT_NE(history->notice(), nullptr);
    EXPECT_NE(history->notice(), notice);
    EXPECT_STREQ(history->notice()->subject->c_str(), L"本月账单");
    // The card sums the heights its label set in the pass before.
    for (int pass = 0; pass < 2; ++pass) {
        page.GetPaintManager().NeedUpdate();
        page.GetPaintManager().UpdateLayout();
    }
    // A height of exactly 40 fails, so the text has to add something to the paddings and margins.
    EXPECT_GT(text->GetFixedHeight(), 20 + 20) << "paddings, margins and the text";
    page.Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(page.GetHWND()); }));
    skin_factory<BusiNoticeItemNew>::reset();
    skin_factory<BusiNoticeItemText>::reset();
}

}  // namespace
