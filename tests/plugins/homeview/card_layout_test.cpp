// What the business-notice cards share: the auto-height layouts and the centre-cropped picture.
#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "bound_log.h"
#include "homeview/auto_height_layouts.h"
#include "homeview/face_image.h"
#include "homeview/notice_fields.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "temp_folder.h"

namespace {

using namespace qel::homeview;

// Makes a control of a known height; by default it is visible and has no padding, so a test names
// only what it varies.
UiLib::CControlUI* child(int height, bool visible = true, UiLib::RECT padding = {}) {
    auto* control = new UiLib::CControlUI;
    control->SetFixedHeight(height);
    control->SetPadding(padding);
    control->SetVisible(visible);
    return control;
}

TEST(AutoHeight, VerticalSumsTheVisibleChildrenAndHorizontalTakesTheHighest) {
    CAutoCalHeightVerUI hidden;
    hidden.Add(child(20, false));
    hidden.Add(child(30, false));
    // With no visible child the height is 0, not the offered 500, and the estimate also stores it
    // as the fixed height, so the layout folds away.
    EXPECT_EQ(hidden.EstimateSize(UiLib::SIZE{300, 500}).cy, 0);
    EXPECT_EQ(hidden.GetFixedHeight(), 0);

    CAutoCalHeightVerUI column;
    column.Add(child(20, true, UiLib::RECT{0, 4, 0, 6}));
    column.Add(child(30, false));
    column.Add(child(15));
    const UiLib::SIZE size = column.EstimateSize(UiLib::SIZE{300, 500});
    EXPECT_EQ(size.cx, 300);
    // The first child gives 4 + 20 + 6 = 30 and the last 15; the hidden one of 30 adds nothing.
    EXPECT_EQ(size.cy, 45);
    EXPECT_EQ(column.GetFixedHeight(), 45);
    // Until now the column had no width of its own and took the offered 300.
    column.SetFixedWidth(120);
    EXPECT_EQ(column.EstimateSize(UiLib::SIZE{300, 500}).cx, 120) << "a card keeps its own width";

    CAutoCalHeightHorUI row;
    row.SetFixedWidth(120);
    row.Add(child(20));
    row.Add(child(30));
    const UiLib::SIZE row_size = row.EstimateSize(UiLib::SIZE{300, 500});
    EXPECT_EQ(row_size.cx, 120);
    // The higher of 20 and 30, not their sum.
    EXPECT_EQ(row_size.cy, 30);
    EXPECT_EQ(row.GetFixedHeight(), 30);
}

TEST(FaceImage, TheMiddleOfThePictureInTheControlsAspect) {
    const struct {
        // A 400 x 200 picture for a square control keeps its height and loses (400 - 200) / 2 =
        // 100 on each side, so 100 to 300 remains. Fractions of a pixel are dropped from the
        // margin: 160 x 90 into 90 x 160 would lose about 54.7 a side and loses 54, leaving 54 to
        // 106. In the same way 101 x 100 into a square loses nothing.
        int w, h, dest_w, dest_h;
        crop_rect expected;
    } cases[] = {
        {400, 200, 100, 100, {100, 0, 300, 200}}, {200, 400, 100, 100, {0, 100, 200, 300}},
        {300, 100, 150, 50, {0, 0, 300, 100}},    {101, 100, 100, 100, {0, 0, 101, 100}},
        {160, 90, 90, 160, {54, 0, 106, 90}},
    };
    for (const auto& c : cases) {
        const crop_rect cut = centre_crop(c.w, c.h, c.dest_w, c.dest_h);
        // `std::tie` compares the four edges in one expectation, so a wrong case is reported once,
        // with its sizes.
        EXPECT_EQ(std::tie(cut.left, cut.top, cut.right, cut.bottom),
                  std::tie(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom))
            << c.w << "x" << c.h << " into " << c.dest_w << "x" << c.dest_h;
    }
}

TEST(FaceImage, APictureOfNoSizeIsDeletedAndTheControlKeepsItsImage) {
    bound_log logged;
    line_log* log = logged.log;
    TempFolder folder;
    const std::filesystem::path wide_picture = folder.path() / "wide.png";
    // The pixels are never filled in, because only the picture's size matters here.
    ASSERT_TRUE(QImage(400, 200, QImage::Format_ARGB32).save(QString::fromStdString(wide_picture.string())));
    const std::filesystem::path broken = folder.path() / "broken.png";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(broken) << "not a picture";

    UiLib::CControlUI control;
    control.SetFixedWidth(100);
    control.SetFixedHeight(100);
    ASSERT_TRUE(set_face_image(&control, folder.wide("wide.png").c_str()));
    // The same cut as the first case above: 400 x 200 for a 100 x 100 control.
    EXPECT_EQ(control.GetBkImage().str(), L"file='" + folder.wide("wide.png") + L"' source='100,0,300,200'");

    EXPECT_FALSE(set_face_image(&control, folder.wide("broken.png").c_str()));
    // A picture that can't be read has no size, and its file is removed.
    EXPECT_FALSE(std::filesystem::exists(broken));
    // The failed call left the control with the picture set before it.
    EXPECT_NE(control.GetBkImage().str().find(L"wide.png"), std::wstring::npos);
    EXPECT_EQ(log->count(L"image size is zero!"), 1);

    // Three refusals follow: an empty path, no control, and a control without a size. Each has its
    // own log line, and the last two name a good picture, which must survive them.
    EXPECT_FALSE(set_face_image(&control, L""));
    EXPECT_FALSE(set_face_image(nullptr, folder.wide("wide.png").c_str()));
    UiLib::CControlUI unsized;
    EXPECT_FALSE(set_face_image(&unsized, folder.wide("wide.png").c_str()));
    EXPECT_TRUE(unsized.GetBkImage().IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(wide_picture)) << "only a picture of no size is deleted";
    // A count of exactly 1 also shows that each refusal stops at its first reason and logs no
    // second one.
    for (const wchar_t* line : {L"image is null or empty!", L"ctrl is null!", L"dest size is zero!"})
        EXPECT_EQ(log->count(line), 1);
}

TEST(NoticeFields, FormRowsNeedAnArrayOfNameAndValueStrings) {
    bound_log logged;
    const auto empty_array = parse_form(L"[]", L"BusiNoticeItemMain");
    ASSERT_TRUE(empty_array);
    // No rows is a valid result and differs from the empty optional that a bad text gives.
    EXPECT_TRUE(empty_array->empty());
    EXPECT_TRUE(logged.log->lines().empty()) << "an empty array logs nothing";
    // Valid JSON of the wrong kind has a message of its own, apart from text that doesn't parse.
    // Both give the length of the text and not its content.
    EXPECT_FALSE(parse_form(L"{}", L"BusiNoticeItemMain"));
    EXPECT_EQ(logged.log->count(L"BusiNoticeItemMain::Display json.parse is no array, form length=2"), 1);
    EXPECT_FALSE(parse_form(L"", L"BusiNoticeItemMain"));
    EXPECT_EQ(logged.log->count(L"BusiNoticeItemMain::Display json.parse failed, form length=0"), 1);
    EXPECT_FALSE(parse_form(L"[] x", L"BusiNoticeItemBillMain")) << "nothing may follow the array";
    // Nesting as deep as a packet allows: read without recursion, the reader's stack holds it.
    const std::wstring deep(1'000'000, L'[');
    // The million brackets are never closed, so this is a parse failure and not an array without
    // rows.
    EXPECT_FALSE(parse_form(deep, L"BusiNoticeItemMain"));
    EXPECT_EQ(logged.log->count(L"BusiNoticeItemMain::Display json.parse failed, form length=1000000"), 1);
    // Here the brackets are closed again, so the text is valid: the first element is a deeply
    // nested array, and the object after it is still read.
    const auto beside_deep =
        parse_form(L"[" + deep + std::wstring(deep.size(), L']') + LR"(,{"name":"a","value":"b"}])",
                   L"BusiNoticeItemMain");
    ASSERT_TRUE(beside_deep);
    EXPECT_EQ(beside_deep->size(), 1u) << "the deep element is no row";

    // Five elements, of which the first and the last are rows. The second has no value, the third
    // has a number as its name, and the fourth is a string instead of an object. A bad element is
    // skipped without spoiling the others.
    const auto rows = parse_form(
        LR"([{"name":"金额","value":"¥12.50"},{"name":"x"},{"name":1,"value":"y"},"row",{"name":"日期","value":"今天"}])",
        L"BusiNoticeItemMain");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].name, L"金额");
    EXPECT_EQ((*rows)[0].value, L"¥12.50");
    EXPECT_EQ((*rows)[1].value, L"今天");
}

TEST(NoticeFields, RichLinesNeedEveryMemberAndTakeTheirFontBySizeAndWeight) {
    bound_log logged;
    // The third element has no colour and the fourth gives its size as a string, so both are
    // dropped; "a", "b" and "d" remain.
    const auto lines = parse_rich(
        LR"([{"text":"a","align":"center","font":{"fontSize":3,"fontColor":"#f00","fontWeight":true}},)"
        LR"({"text":"b","align":"Center","font":{"fontSize":0,"fontColor":"#f00","fontWeight":false}},)"
        LR"({"text":"no colour","align":"left","font":{"fontSize":1,"fontWeight":false}},)"
        LR"({"text":"c","align":"left","font":{"fontSize":"1","fontColor":"#f00","fontWeight":false}},)"
        LR"({"text":"d","align":"left","font":{"fontSize":2,"fontColor":"#f00","fontWeight":true}}])",
        L"BusiNoticeItemBillMain");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ((*lines)[0].font, 10);
    EXPECT_TRUE((*lines)[0].centred);
    EXPECT_EQ((*lines)[1].font, 15);
    EXPECT_FALSE((*lines)[1].centred) << "\"Center\" is not \"center\"";
    // The kept lines close up: index 2 is the fifth element of the text.
    EXPECT_EQ((*lines)[2].text, L"d");
    EXPECT_EQ((*lines)[2].font, 12);
    // Each row holds the size, the plain font and the bold font. Sizes 0 to 2 have a pair each,
    // while 3 and -1 fall to font 10, where the weight makes no difference.
    const int fonts[][3] = {{0, 15, 16}, {1, 13, 14}, {2, 11, 12}, {3, 10, 10}, {-1, 10, 10}};
    for (const auto& f : fonts) {
        EXPECT_EQ(rich_font_index(f[0], false), f[1]);
        EXPECT_EQ(rich_font_index(f[0], true), f[2]);
    }
}

TEST(NoticeFields, LinkRowsAndTheContentBlocksTarget) {
    bound_log logged;
    const struct {
        const char* what;
        const wchar_t* text;
        bool single_image;
        size_t rows;
        const wchar_t* block_link;  // null: the block keeps an empty target
    } cases[] = {
        {"no elements", L"[]", false, 0, nullptr},
        {"the first lacks desc", LR"([{"pcLinkUrl":"u1"},{"desc":"b","pcLinkUrl":"u2"}])", false, 1, nullptr},
        {"the first gives the target", LR"([{"desc":"a","pcLinkUrl":"u1"},{"desc":"b","pcLinkUrl":"u2"}])",
         false, 2, L"u1"},
        {"an empty target is a row on a bill card", LR"([{"desc":"a","pcLinkUrl":""}])", false, 1, L""},
        {"and skipped on a single-image card", LR"([{"desc":"a","pcLinkUrl":""}])", true, 0, nullptr},
    };
    for (const auto& c : cases) {
        // The block's target comes from the first element alone. When that one lacks its desc, the
        // second still becomes a row, but its "u2" is not taken as the target.
        const auto links = parse_detail_link(c.text, c.single_image, L"BusiNoticeItemBill");
        ASSERT_TRUE(links) << c.what;
        EXPECT_EQ(links->rows.size(), c.rows) << c.what;
        // A target that is present but empty differs from none: on a bill card the empty string is
        // kept, on a single-image card the element is skipped and no target is set.
        EXPECT_EQ(links->block_link.has_value(), c.block_link != nullptr) << c.what;
        // If only one side has a target, the line above has reported it, and an empty optional
        // must not be read.
        if (c.block_link && links->block_link) {
            EXPECT_EQ(*links->block_link, c.block_link) << c.what;
        }
    }
    EXPECT_FALSE(parse_detail_link(L"{", false, L"BusiNoticeItemSingleImage"));
    EXPECT_EQ(logged.log->count(L"BusiNoticeItemSingleImage::Display json.parse failed, detailLink length=1"),
              1);
}

TEST(NoticeFields, MultiImageChildrenKeepTheirElementsPositionsForThePictures) {
    bound_log logged;
    // The second element has no link and the fourth has a number as its subject, so two of the
    // four become children.
    const auto children = parse_multi_content(
        LR"([{"subject":"一","pcLinkUrl":"u1","imageUrl":"i1"},{"subject":"二","imageUrl":"i2"},)"
        LR"({"subject":"三","pcLinkUrl":"u3","imageUrl":"i3"},{"subject":4,"pcLinkUrl":"u4","imageUrl":"i4"}])");
    ASSERT_TRUE(children);
    ASSERT_EQ(children->size(), 2u);
    EXPECT_EQ(logged.log->count(L"BusiNoticeItemMultiImage::AddLinkItem title is null!"), 1)
        << "a numeric subject is logged and skipped";
    ASSERT_NE(child_of_picture(*children, 1), nullptr);
    EXPECT_EQ(child_of_picture(*children, 1)->title, L"一");
    // Positions count from 1 over the elements of the text, not over the kept children: the third
    // element stays 3 although it is the second child. A picture that arrives for position 3 thus
    // finds its own title and link.
    ASSERT_NE(child_of_picture(*children, 3), nullptr);
    EXPECT_EQ(child_of_picture(*children, 3)->url, L"u3");
    // 0 and 5 lie outside the four elements, 2 and 4 belong to skipped ones; a picture for any of
    // them has no child.
    for (int ignored : {0, 2, 4, 5}) EXPECT_EQ(child_of_picture(*children, ignored), nullptr) << ignored;
    EXPECT_FALSE(parse_multi_content(L"{}"));
    EXPECT_EQ(
        logged.log->count(L"BusiNoticeItemMultiImage::Display json.parse is no array, multiContent length=2"),
        1);
}

TEST(NoticeFields, TheAttachmentBadgeCountsTo99) {
    EXPECT_EQ(attachment_count_text(99), L"99");
    EXPECT_EQ(attachment_count_text(100), L"99+");
    // 99 is the last number shown as it is; from 100 on the text stays "99+".
    EXPECT_EQ(attachment_count_text(1), L"1");
    // Zero and negative counts give an empty text, not "0".
    EXPECT_EQ(attachment_count_text(0), L"");
    EXPECT_EQ(attachment_count_text(-3), L"");
}

}  // namespace
