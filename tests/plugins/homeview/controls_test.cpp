// The command hash, the address and JSON helpers of the commands, the multi-line label and the
// notice list's paging, without other modules.
#include <gtest/gtest.h>
#include <memory>
#include <uilib/uilib.h>

#include "homeview/auto_label.h"
#include "homeview/command_actions.h"
#include "homeview/command_button.h"
#include "homeview/label_multi.h"
#include "homeview/map_to_json.h"
#include "homeview/ver_busi_notice_layout.h"
#include "interface/container_impl.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "test_window.h"
#include "uitest/ui_driver.h"

namespace {

using namespace qel::homeview;

// Starting at 5381, each character gives hash * 33 + character. For "a" that is 177573 + 97 =
// 177670, and for 张, code 24352, it is 201925; a hash over bytes would differ there. Longer names
// wrap around at 32 bits.
TEST(CommandHash, IsDjb2OverTheWideCharactersIn32Bits) {
    const struct {
        const wchar_t* name;
        uint32_t hash;
    } cases[] = {
        {L"", 5381u},
        {L"a", 177670u},
        {L"张", 201925u},
        {L"open_url", 2370753481u},
        {L"tribe_setting", 2574944728u},
    };
    for (const auto& c : cases) EXPECT_EQ(command_hash(c.name), c.hash);
}

// The largest 32-bit id must be printed unsigned, not as -1. In the second case 77 is the id 7
// twice, from two markers without anything between them.
TEST(CommandUrls, EveryEnterpriseMarkerGetsTheSameId) {
    EXPECT_EQ(replace_enterprise_id(L"https://h/a?e=#ENTERID&f=#ENTERID", 4294967295u),
              L"https://h/a?e=4294967295&f=4294967295");
    EXPECT_EQ(replace_enterprise_id(L"https://h/#ENTERID#ENTERID", 7), L"https://h/77");
    EXPECT_EQ(replace_enterprise_id(L"https://h/plain", 7), L"https://h/plain");
}

TEST(MapToJson, OneObjectPerEntryWithItsIdAndName) {
    auto* map = new qel::kx::istr2str_map_impl;
    // The name is five characters long with a quote and a backslash in it; both need escaping, or
    // the JSON would end early.
    map->insert(L"7", L"a\"b\\c", false);
    std::wstring json;
    ASSERT_TRUE(map_to_json(map, json));
    EXPECT_EQ(json, LR"([{"id":"7","name":"a\"b\\c"}])");
    map->release();
    // A null map is reported by the return value instead of giving an empty array.
    EXPECT_FALSE(map_to_json(nullptr, json));
}

// A window holding one multi-line label "label" of 200 pixels and a notice list "list".
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's own reference, given back at the end of TearDown, keeps the log readable
        // for the tests. It is attached before the window is built so that messages from creating
        // the controls are kept too.
        log_->add_ref();
        log_interface::instance()->attach(log_);
        window_ = std::make_unique<TestWindow>(
            L"<Window size=\"200,400\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" default=\"true\"/>"
            L"<VerticalLayout><LabelMultiUI name=\"label\" width=\"200\"/>"
            L"<NoticeList name=\"list\" vscrollbar=\"true\"/><AutoLabel name=\"bubble\" padding=\"0,4,0,6\"/>"
            L"</VerticalLayout></Window>",
            [](const std::wstring& tag) -> UiLib::CControlUI* {
                // The markup uses three tags that are made here; for other names null is returned.
                if (tag == L"LabelMultiUI") return new LabelMultiUI;
                if (tag == L"NoticeList") return new ver_busi_notice_layout;
                if (tag == L"AutoLabel") return new AutoLabel;
                return nullptr;
            });
        window_->open();
        label_ = window_->find<LabelMultiUI>(L"label");
        ASSERT_NE(label_, nullptr);
    }
    void TearDown() override {
        window_->Close();
        // The window has to be gone before the log is detached, since its controls may still write
        // to it while closing.
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(window_->GetHWND()); }));
        log_interface::instance()->detach();
        log_->release();
    }

    line_log* log_ = new line_log;
    std::unique_ptr<TestWindow> window_;
    // Belongs to the window and is valid while that exists.
    LabelMultiUI* label_ = nullptr;
};

TEST_F(ControlsTest, TheLabelShowsAtMostItsLinesAndEndsTheLastInAnEllipsis) {
    const std::wstring five_lines =
        L"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
        L"seventeen eighteen nineteen twenty twentyone twentytwo twentythree twentyfour twentyfive";
    // The last argument is the limit of lines. The text needs more than two at 200 pixels, so the
    // second line has to end in an ellipsis.
    label_->SetShowText(five_lines.c_str(), 0, 0xFF333333, 2);
    // The lines are read after this call, which does the wrapping.
    const UiLib::SIZE size = label_->EstimateSize(UiLib::SIZE{200, 400});
    const std::vector<std::wstring> lines = label_->shown_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(L"one", 0), 0u);
    EXPECT_EQ(lines[1].back(), L'…');
    EXPECT_GT(size.cy, 0);
    EXPECT_EQ(size.cy % 2, 0) << "two lines of one height";

    // One measure per available size.
    const int measured = label_->measure_count();
    EXPECT_EQ(label_->EstimateSize(UiLib::SIZE{200, 400}).cy, size.cy);
    EXPECT_EQ(label_->measure_count(), measured);
    // A different width may wrap differently, so the kept result must not be reused.
    label_->EstimateSize(UiLib::SIZE{120, 400});
    EXPECT_EQ(label_->measure_count(), measured + 1);

    // A short text takes one line.
    label_->SetShowText(L"短", 0, 0xFF333333, 2);
    // The size offered is the same as before, so this also shows that a new text discards the old
    // measurement.
    EXPECT_EQ(label_->EstimateSize(UiLib::SIZE{200, 400}).cy * 2, size.cy);
}

// The skin fixes the width at 200. Offered 600, the label must still wrap at 200, or its height
// would be too small for the lines it shows.
TEST_F(ControlsTest, ALabelOfFixedWidthKeepsItAndWrapsThereWhenOfferedMore) {
    const std::wstring text = L"one two three four five six seven eight nine ten eleven twelve thirteen";
    label_->SetShowText(text.c_str(), 0, 0xFF333333, 5);
    const UiLib::SIZE narrow = label_->EstimateSize(UiLib::SIZE{200, 400});
    const size_t narrow_lines = label_->shown_lines().size();
    ASSERT_GT(narrow_lines, 1u);
    // The second pass asks for the same size again, so a kept result has to agree with a fresh
    // one.
    for (int pass = 0; pass < 2; ++pass) {
        const UiLib::SIZE wide = label_->EstimateSize(UiLib::SIZE{600, 400});
        EXPECT_EQ(wide.cx, 200) << "pass " << pass;
        EXPECT_EQ(wide.cy, narrow.cy) << "pass " << pass;
        EXPECT_EQ(label_->shown_lines().size(), narrow_lines) << "pass " << pass;
    }
}

// Null leaves the earlier text in place, while an empty string replaces it; both are logged.
TEST_F(ControlsTest, AnEmptyTextIsAcceptedWithHeightZeroAndANullOneRefused) {
    label_->SetShowText(L"kept", 0, 0xFF333333, 2);
    label_->SetShowText(nullptr, 0, 0xFF333333, 2);
    EXPECT_EQ(log_->count(L"LabelMultiUI::SetShowText sText is null!"), 1);
    EXPECT_EQ(label_->GetToolTip(), UiLib::CDuiString(L"kept"));
    label_->SetShowText(L"", 0, 0xFF333333, 2);
    EXPECT_EQ(log_->count(L"LabelMultiUI::SetShowText sText is empty!"), 1);
    // Taken beforehand because a layout of the window may have logged the same line already; the
    // difference is what counts.
    const int logged = log_->count(L"LabelMultiUI::EstimateSize showHeight <= 0 text=0 ");
    EXPECT_EQ(label_->EstimateSize(UiLib::SIZE{200, 400}).cy, 0);
    EXPECT_EQ(log_->count(L"LabelMultiUI::EstimateSize showHeight <= 0 text=0 "), logged + 1);
}

TEST_F(ControlsTest, TheTextCardsLabelMeasuresPerWidthAndCentresItsBubble) {
    // This label is in no window and was given no width yet; measuring it must still return a
    // usable height.
    AutoLabel fresh;
    fresh.SetPadding(UiLib::RECT{0, 4, 0, 6});
    fresh.SetShowText(L"未知类型的消息，请升级客户端后查看");
    // 20 is the margin of 10 above and below, and 10 is the padding of 4 and 6.
    EXPECT_GE(fresh.EstimateSize(UiLib::SIZE{0, 0}).cy, 20 + 10)
        << "width 0 at first: margins and paddings at least";
    EXPECT_EQ(fresh.wrap_width(), 0);

    auto* label = window_->find<AutoLabel>(L"bubble");
    ASSERT_NE(label, nullptr);
    label->SetShowText(L"未知类型的消息，请升级客户端后查看");
    // The window's own layout may have measured the label already, so the test counts from here.
    const int before = label->measure_count();
    const UiLib::SIZE first = label->EstimateSize(UiLib::SIZE{400, 0});
    EXPECT_EQ(label->measure_count(), before + 1) << "a new width measures";
    // 140 of the offered width is kept free: 400 leaves 260 for the text, and 401 leaves 261.
    EXPECT_EQ(label->wrap_width(), 260);
    EXPECT_EQ(label->EstimateSize(UiLib::SIZE{400, 0}).cy, first.cy);
    EXPECT_EQ(label->measure_count(), before + 1) << "the same width does not";
    label->EstimateSize(UiLib::SIZE{401, 0});
    EXPECT_EQ(label->measure_count(), before + 2);
    EXPECT_EQ(label->wrap_width(), 261);
    // The height adds up to 30 for margins and padding plus the height of the wrapped text.
    EXPECT_EQ(first.cy, 10 + 10 + (label->text_rect().bottom - label->text_rect().top) + 4 + 6);

    // The area is 300 wide and the text 100. With 22 on each side the bubble is 144 wide, which
    // leaves (300 - 144) / 2 = 78 before it and puts its right edge at 78 + 144 = 222.
    const UiLib::RECT bubble = text_bubble_rect(UiLib::RECT{50, 10, 350, 90}, 100, 20, 14, 4);
    EXPECT_EQ(bubble.left, 50 + 78);
    EXPECT_EQ(bubble.right, 50 + 222);
    EXPECT_EQ(bubble.top, 14);
    EXPECT_EQ(bubble.bottom, 14 + 20 + 18);

    label->SetShowText(L"");
    EXPECT_EQ(log_->count(L"AutoLabel::SetShowText sText is empty!"), 1);
}

// Counts the calls, so a test can tell one request for a page from several.
struct paging_owner : busi_notice_list_owner {
    int pages = 0;
    int bars_hidden = 0;
    void load_next_page() override { ++pages; }
    void hide_new_msg_bar() override { ++bars_hidden; }
};

TEST_F(ControlsTest, TheNoticeListPagesAtItsEndAndHidesTheBarAtItsTop) {
    auto* list = window_->find<ver_busi_notice_layout>(L"list");
    ASSERT_NE(list, nullptr);
    // Twenty rows of 60 make 1200 pixels in a window 400 high, so there is something to scroll.
    for (int i = 0; i < 20; ++i) {
        auto* row = new UiLib::CControlUI;
        row->SetFixedHeight(60);
        list->Add(row);
    }
    // The scroll range is known after the layout, so this comes before it is read.
    window_->GetPaintManager().UpdateLayout();
    ASSERT_GT(list->GetScrollRange().cy, 0);
    list->SetScrollPos(UiLib::SIZE{0, list->GetScrollRange().cy});
    EXPECT_EQ(list->GetScrollPos().cy, list->GetScrollRange().cy) << "without an owner scrolling still works";
    paging_owner owner;
    list->set_owner(&owner);
    // Without an owner the list was left at its end. Position 40 is neither the end nor the top,
    // so moving there must call nothing.
    list->SetScrollPos(UiLib::SIZE{0, 40});
    EXPECT_EQ(owner.pages + owner.bars_hidden, 0);
    list->SetScrollPos(UiLib::SIZE{0, list->GetScrollRange().cy});
    EXPECT_EQ(owner.pages, 1);
    // Reaching the top hides the bar and asks for no further page, so the page count stays at 1.
    list->SetScrollPos(UiLib::SIZE{0, 0});
    EXPECT_EQ(owner.bars_hidden, 1);
    EXPECT_EQ(owner.pages, 1);
}

}  // namespace
