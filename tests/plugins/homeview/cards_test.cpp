// The bill, single-image and multi-image cards built from notice records of the real notice store,
// in a page-sized window: their content blocks, rows, children, pictures and clicks.
#include <QImage>
#include <uilib/notify.h>

#include "bound_log.h"
#include "homeview/busi_notice_block.h"
#include "homeview/busi_notice_cards.h"
#include "homeview/busi_notice_link.h"
#include "homeview/busi_notice_multi_child.h"
#include "homeview/label_multi.h"
#include "homeview_fixture.h"
#include "interface/notice_interface.h"
#include "uitest/ui_driver.h"

namespace {

using namespace qel::homeview;
using qel::data::IBizNoticeInfo;

// The fields a card reads; unnamed ones stay empty.
struct notice_fields {
    // The picture block test expects this very text as the title's tooltip, so change both
    // together.
    const wchar_t* subject = L"本月账单已出";
    // An empty JSON array gives the card no rows, so a test that leaves this default sees a block
    // with an empty target.
    const wchar_t* detail_link = L"[]";
    const wchar_t* multi_content = L"[]";
    const wchar_t* form = L"[]";
    const wchar_t* rich = L"[]";
    int attachments = 0;
    // Counted in microseconds. With 0 the block hides its time control, which the picture block
    // test relies on.
    int64_t send_time = 0;
};

// Holds one page window for all cards of a test. Cards pile up in its vertical layout until
// TearDown, so a test that builds several in a loop has the earlier ones still standing above the
// new one.
class CardsTest : public HomeviewTest {
protected:
    // The base fixture goes first: host_, which the query below needs, comes from it.
    void SetUp() override {
        HomeviewTest::SetUp();
        regist();
        page_ = std::make_unique<TestWindow>(
            L"<Window size=\"460,900\"><VerticalLayout name=\"cards\" bkcolor=\"#FFF7F8FA\"/></Window>");
        page_->open(true);
        // The host hands interfaces out through a void pointer, and the cast is sound because the
        // name asked for matches the type it is cast to.
        void* found = nullptr;
        ASSERT_TRUE(host_.query_interface_ex(&found, qel::kx::module_ids::recstore, L"INoticeOp"));
        notices_ = static_cast<qel::data::INoticeOp*>(found);
    }
    void TearDown() override {
        page_->Close();
        // Closing finishes while messages are pumped, so the window object has to stay until its
        // handle is gone; destroying it earlier would leave a live window without its object.
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(page_->GetHWND()); }));
        // The cards release their notices into the store's module: before it is unloaded.
        page_.reset();
        notices_->release();
        HomeviewTest::TearDown();
    }

    // A card of `Card` made from its skin for a notice with `fields`, added to the page and shown.
    template <class Card>
    Card* show_card(const wchar_t* skin, const notice_fields& fields) {
        // The reference to the new notice belongs to this function until the release below; the
        // strings are filled in before any card reads them.
        IBizNoticeInfo* notice = notices_->create_BizNotice(nullptr);
        notice->subject->assign(fields.subject);
        notice->enterName->assign(L"示例企业");
        notice->summary->assign(L"请在月底前完成支付");
        notice->imageUrl->assign(L"https://s.example/p.png");
        // The multi-image card's block opens this address, while the bill and single-image blocks
        // take their target from detailLink.
        notice->pointLink->assign(L"https://s.example/point");
        notice->detailLink->assign(fields.detail_link);
        notice->multiContent->assign(fields.multi_content);
        notice->form->assign(fields.form);
        notice->rich->assign(fields.rich);
        notice->attachNum = fields.attachments;
        notice->sendTime = fields.send_time;
        Card* card = Card::create(&page_->GetPaintManager(), skin, notice);
        // Released before the null check so that a failed create does not leave the notice behind.
        // A card that goes on reading the notice has to hold a reference of its own.
        notice->release();
        if (!card) return nullptr;
        // From here the page owns the card and destroys it with itself; callers must not delete
        // the returned pointer.
        page_->find<UiLib::CVerticalLayoutUI>(L"cards")->Add(card);
        card->Display();
        // NeedUpdate asks for a fresh layout before each pass, so sizes found in one pass can feed
        // the next. Tests then read positions and heights from the last one.
        for (int pass = 0; pass < 3; ++pass) {
            page_->GetPaintManager().NeedUpdate();
            page_->GetPaintManager().UpdateLayout();
        }
        return card;
    }

    // Clicks the middle of the control's laid-out rectangle; one from 0 to 460 is hit at x 230.
    // The layout must be current, or the point lies elsewhere. The assertion ends just this
    // helper: the calling test goes on with the failure recorded.
    void click(UiLib::CControlUI* control) {
        const UiLib::RECT at = control->GetPos();
        ASSERT_TRUE(
            uitest::click_at(*page_, UiLib::POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
    }

    // The result keeps the order of the child list. A child of another type becomes a null entry
    // instead of being left out, so the size still equals the child count.
    std::vector<BusiNoticeItemLink*> rows(busi_notice_list_card* card) {
        std::vector<BusiNoticeItemLink*> found;
        for (int i = 0; i < card->child_list()->GetCount(); ++i)
            found.push_back(dynamic_cast<BusiNoticeItemLink*>(card->child_list()->GetItemAt(i)));
        return found;
    }

    // Searches for the icon's path inside the image string instead of comparing the whole, so
    // further attributes in that string do not matter. A row without an image counts as unmarked.
    static bool marked(BusiNoticeItemLink* row) {
        return row->new_marker()->GetBkImage().str().find(L"homeview/icon/new.png") != std::wstring::npos;
    }

    std::unique_ptr<TestWindow> page_;
    // Obtained in SetUp and released in TearDown after the page; no smart pointer does it.
    qel::data::INoticeOp* notices_ = nullptr;
};

// The second of three elements has an empty target and still becomes a row. The click goes to the
// block, not to a row, so the markers can disappear only because the block tells its card.
TEST_F(CardsTest, ABillCardsRowsShowTheNewMarkersAndAClickOnItsBlockHidesThemAll) {
    auto* card = show_card<BusiNoticeItemBill>(
        L"homeview/BusiNoticeItemBill.xml",
        {.detail_link =
             LR"([{"desc":"账单详情","pcLinkUrl":"https://s.example/1"},{"desc":"缴费","pcLinkUrl":""},)"
             LR"({"desc":"历史账单","pcLinkUrl":"https://s.example/3"}])"});
    ASSERT_NE(card, nullptr);
    EXPECT_STREQ(card->GetClass(), L"BusiNoticeItemBill");
    ASSERT_NE(card->block(), nullptr);
    // Checks the concrete type: the bill card has its own kind of block.
    EXPECT_NE(dynamic_cast<BusiNoticeItemBillMain*>(card->block()), nullptr);
    EXPECT_EQ(card->block()->link_url(), L"https://s.example/1") << "the first row's target";
    const auto links = rows(card);
    ASSERT_EQ(links.size(), 3u) << "an empty target is a row on a bill card";
    card->set_new_flag(true);
    for (BusiNoticeItemLink* row : links) EXPECT_TRUE(marked(row));

    click(card->block());
    // The opening shows up while messages are pumped, so the markers are checked after this wait
    // and not straight after the click.
    EXPECT_TRUE(
        uitest::pump_until([&] { return record_.count("open_url https://s.example/1 3 -1 0 0") == 1; }));
    for (BusiNoticeItemLink* row : links) EXPECT_FALSE(marked(row));
    // Three rows of 44 make 132; the strict comparison leaves some height for the block.
    EXPECT_GT(card->GetFixedHeight(), 3 * 44) << "the block and three rows";
}

// In the bill case the first element lacks its desc, in the single-image case its target is empty.
// Either way it gives no row and one row remains, from the second element.
TEST_F(CardsTest, TheBlockTakesTheFirstElementsTargetOnlyWhenItBecameARow) {
    struct {
        const wchar_t* detail_link;
        bool single_image;
        size_t rows;
    } const cases[] = {
        {L"[]", false, 0},
        {LR"([{"pcLinkUrl":"https://s.example/a"},{"desc":"第二","pcLinkUrl":"https://s.example/b"}])", false,
         1},
        {LR"([{"desc":"空","pcLinkUrl":""},{"desc":"第二","pcLinkUrl":"https://s.example/b"}])", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.single_image ? "single-image " : "bill ") << c.rows);
        // Both arms of the conditional need one type, so the first is cast to the common base and
        // the second converts to it.
        busi_notice_list_card* card =
            c.single_image ? static_cast<busi_notice_list_card*>(show_card<BusiNoticeItemSingleImage>(
                                 L"homeview/BusiNoticeItemSingleImage.xml", {.detail_link = c.detail_link}))
                           : show_card<BusiNoticeItemBill>(L"homeview/BusiNoticeItemBill.xml",
                                                           {.detail_link = c.detail_link});
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->block(), nullptr);
        EXPECT_EQ(rows(card).size(), c.rows);
        // Stays empty although the remaining row has a target: the block looks at the first
        // element, not at the first row.
        EXPECT_EQ(card->block()->link_url(), L"");
    }
    // A click on a block without a target still opens "" and hides the card's markers.
    auto* card = show_card<BusiNoticeItemSingleImage>(
        L"homeview/BusiNoticeItemSingleImage.xml",
        {.detail_link = LR"([{"pcLinkUrl":"x"},{"desc":"第二","pcLinkUrl":"https://s.example/b"}])"});
    // The first element has no desc, so row 0 comes from the second one.
    card->set_new_flag(true);
    ASSERT_TRUE(marked(rows(card).at(0)));
    // The click below uses laid-out positions, so they are brought up to date after the markers
    // changed.
    page_->GetPaintManager().UpdateLayout();
    click(card->block());
    // The two spaces in the expected line enclose the empty address.
    EXPECT_TRUE(uitest::pump_until([&] { return record_.count("open_url  3 -1 0 0") == 1; }));
    EXPECT_FALSE(marked(rows(card).at(0)));
}

// Each case builds a new card that differs in the attachment count: 99 is shown as it is, 100
// becomes 99+, and 0 hides the badge together with the area around it. The form and rich texts
// each include one incomplete entry that must be dropped without losing its neighbours.
TEST_F(CardsTest, ThePictureBlockShowsTheNoticesParts) {
    struct {
        int attachments;
        const wchar_t* badge;  // null: hidden
    } const cases[] = {{99, L"99"}, {100, L"99+"}, {0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attachments);
        auto* card = show_card<BusiNoticeItemSingleImage>(
            L"homeview/BusiNoticeItemSingleImage.xml",
            {.form = LR"([{"name":"金额","value":"¥12.50"},{"name":"日期"}])",
             .rich =
                 LR"([{"text":"粗体小字","align":"center","font":{"fontSize":3,"fontColor":"#333333","fontWeight":true}},)"
                 LR"({"text":"大字","align":"Center","font":{"fontSize":0,"fontColor":"#333333","fontWeight":false}},)"
                 LR"({"text":"无颜色","align":"left","font":{"fontSize":1,"fontWeight":false}}])",
             .attachments = c.attachments});
        ASSERT_NE(card, nullptr);
        auto* block = dynamic_cast<BusiNoticeItemMain*>(card->block());
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(block->title()->IsVisible());
        EXPECT_EQ(block->title()->GetToolTip(), UiLib::CDuiString(L"本月账单已出"));
        EXPECT_EQ(block->FindControl(L"ent_name")->GetText(), UiLib::CDuiString(L"示例企业"));
        EXPECT_TRUE(block->FindControl(L"image")->IsVisible());
        EXPECT_FALSE(block->FindControl(L"time")->IsVisible()) << "sendTime 0";
        EXPECT_TRUE(block->FindControl(L"summary")->IsVisible());

        ASSERT_EQ(block->form()->GetCount(), 1) << "a row lacking its value is skipped";
        ASSERT_EQ(block->rich()->GetCount(), 2) << "a line lacking fontColor is skipped";
        // The count asserted above makes both indexes valid; the third line was dropped, so these
        // are the first two of the JSON.
        const auto* small_bold = static_cast<UiLib::CLabelUI*>(block->rich()->GetItemAt(0));
        const auto* large = static_cast<UiLib::CLabelUI*>(block->rich()->GetItemAt(1));
        // fontSize selects a font instead of being its number: 3 with bold gives font 10, 0
        // without bold gives font 15.
        EXPECT_EQ(small_bold->GetFont(), 10);
        EXPECT_TRUE(small_bold->GetTextStyle() & UiLib::DT_CENTER);
        EXPECT_EQ(large->GetFont(), 15);
        EXPECT_FALSE(large->GetTextStyle() & UiLib::DT_CENTER) << "\"Center\" is another word";

        UiLib::CControlUI* badge = block->FindControl(L"attachment");
        EXPECT_EQ(badge->IsVisible(), c.badge != nullptr);
        // The surrounding area follows the badge, so a notice without attachments leaves no empty
        // strip.
        EXPECT_EQ(block->FindControl(L"attach_and_feedback")->IsVisible(), c.badge != nullptr);
        if (c.badge) {
            EXPECT_NE(badge->GetText().str().find(c.badge), std::wstring::npos);
            // A leftover placeholder would mean the number was never put into the badge's format
            // text.
            EXPECT_EQ(badge->GetText().str().find(L"%s"), std::wstring::npos);
            EXPECT_GT(badge->GetFixedWidth(), 36);
        }
    }
}

// Pictures are addressed by the element's place in the JSON, counted from 1, with 0 for the block.
// Element 2 has no link and element 4 has a number as its subject, so children 1 and 3 remain;
// numbering the children afresh would send picture 3 to nobody.
TEST_F(CardsTest, AMultiImageCardRoutesPicturesByTheirElementsPosition) {
    // Declared before the card is made, since the message checked below is logged while the
    // elements are read.
    bound_log logged;
    auto* card = show_card<BusiNoticeItemMultiImage>(
        L"homeview/BusiNoticeItemMultiImage.xml",
        {.multi_content = LR"([{"subject":"第一","pcLinkUrl":"https://s.example/1","imageUrl":"i1"},)"
                          LR"({"subject":"第二","imageUrl":"i2"},)"
                          LR"({"subject":"第三","pcLinkUrl":"https://s.example/3","imageUrl":"i3"},)"
                          LR"({"subject":4,"pcLinkUrl":"https://s.example/4","imageUrl":"i4"}])",
         .send_time = int64_t{1700000000} * 1000000});
    ASSERT_NE(card, nullptr);
    EXPECT_STREQ(card->GetClass(), L"BusiNoticeItemMultiImage");
    ASSERT_NE(card->block(), nullptr);
    // The target is the notice's pointLink, not the first element's link as on the other two
    // cards.
    EXPECT_EQ(card->block()->link_url(), L"https://s.example/point");
    UiLib::CControlUI* time = card->block()->FindControl(L"time");
    EXPECT_TRUE(time->IsVisible());
    // 1700000000 seconds times 1000000 does not fit in 32 bits, which is why the test widens the
    // first factor before multiplying.
    EXPECT_FALSE(time->GetText().IsEmpty()) << "sendTime counts microseconds";
    ASSERT_EQ(card->children().size(), 2u);
    EXPECT_EQ(card->children()[0].first, 1);
    EXPECT_EQ(card->children()[1].first, 3);
    // Two elements are dropped but one message is expected: the numeric subject counts as a
    // missing title, while element 2 has a title and lacks its link.
    EXPECT_EQ(logged.log->count(L"BusiNoticeItemMultiImage::AddLinkItem title is null!"), 1);

    ASSERT_TRUE(QImage(400, 200, QImage::Format_ARGB32)
                    .save(QString::fromStdString((folder_.path() / "p.png").string())));
    const std::wstring picture = folder_.wide("p.png");
    // Indexes 2 and 4 belong to dropped elements, so setting them must pass without a child to
    // receive the picture.
    for (int index : {1, 2, 3, 4}) card->set_image(picture.c_str(), index);
    for (const auto& [position, child] : card->children())
        EXPECT_NE(child->image()->GetBkImage().str().find(picture), std::wstring::npos) << position;
    card->set_image_failed(1);
    UiLib::CControlUI* image = card->block()->FindControl(L"image");
    EXPECT_TRUE(image->GetText().IsEmpty()) << "only picture 0 is the block's";
    card->set_image_failed(0);
    EXPECT_FALSE(image->GetText().IsEmpty());
    // A picture that arrives after a failure is still shown.
    card->set_image(picture.c_str(), 0);
    EXPECT_NE(image->GetBkImage().str().find(picture), std::wstring::npos);
}

// A null notice still yields a card with an empty row list; just the block is missing, so code
// using block() has to allow for null.
TEST_F(CardsTest, CardsWithoutANoticeOrRowContainerLogAndShowWhatTheyCan) {
    bound_log logged;
    BusiNoticeItemBill* card =
        BusiNoticeItemBill::create(&page_->GetPaintManager(), L"homeview/BusiNoticeItemBill.xml", nullptr);
    ASSERT_NE(card, nullptr);
    page_->find<UiLib::CVerticalLayoutUI>(L"cards")->Add(card);
    card->Display();
    EXPECT_EQ(logged.log->count(L"BusiNoticeItemBill::AddMainItem pBizInfo is null!"), 1);
    EXPECT_EQ(card->block(), nullptr);
    EXPECT_EQ(card->child_list()->GetCount(), 0);

    // The callbacks make no horizontal auto-height layout, whatever it is called.
    EXPECT_EQ(card->CreateControl(L"CAutoCalHeightHorUI"), nullptr);
    BusiNoticeItemMain block;
    // The name is tried with and without its leading C, and on the card as well as on both kinds
    // of block.
    EXPECT_EQ(block.CreateControl(L"AutoCalHeightHorUI"), nullptr);
    EXPECT_EQ(BusiNoticeItemBillMain().CreateControl(L"AutoCalHeightHorUI"), nullptr);
}

}  // namespace
