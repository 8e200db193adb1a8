// What the business-notice cards share: the auto-height layouts and the centre-cropped picture.
#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "homeview/auto_height_layouts.h"
#include "homeview/face_image.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "temp_folder.h"

namespace {

using namespace qel::homeview;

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
    EXPECT_EQ(hidden.EstimateSize(UiLib::SIZE{300, 500}).cy, 0);
    EXPECT_EQ(hidden.GetFixedHeight(), 0);

    CAutoCalHeightVerUI column;
    column.Add(child(20, true, UiLib::RECT{0, 4, 0, 6}));
    column.Add(child(30, false));
    column.Add(child(15));
    const UiLib::SIZE size = column.EstimateSize(UiLib::SIZE{300, 500});
    EXPECT_EQ(size.cx, 300);
    EXPECT_EQ(size.cy, 45);
    EXPECT_EQ(column.GetFixedHeight(), 45);

    CAutoCalHeightHorUI row;
    row.SetFixedWidth(120);
    row.Add(child(20));
    row.Add(child(30));
    const UiLib::SIZE row_size = row.EstimateSize(UiLib::SIZE{300, 500});
    EXPECT_EQ(row_size.cx, 120);
    EXPECT_EQ(row_size.cy, 30);
    EXPECT_EQ(row.GetFixedHeight(), 30);
}

TEST(FaceImage, TheMiddleOfThePictureInTheControlsAspect) {
    const struct {
        int w, h, dest_w, dest_h;
        crop_rect expected;
    } cases[] = {
        {400, 200, 100, 100, {100, 0, 300, 200}}, {200, 400, 100, 100, {0, 100, 200, 300}},
        {300, 100, 150, 50, {0, 0, 300, 100}},    {101, 100, 100, 100, {0, 0, 101, 100}},
        {160, 90, 90, 160, {54, 0, 106, 90}},
    };
    for (const auto& c : cases) {
        const crop_rect cut = centre_crop(c.w, c.h, c.dest_w, c.dest_h);
        EXPECT_EQ(std::tie(cut.left, cut.top, cut.right, cut.bottom),
                  std::tie(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom))
            << c.w << "x" << c.h << " into " << c.dest_w << "x" << c.dest_h;
    }
}

TEST(FaceImage, APictureOfNoSizeIsDeletedAndTheControlKeepsItsImage) {
    line_log* log = new line_log;
    log->add_ref();
    log_interface::instance()->attach(log);
    TempFolder folder;
    const std::filesystem::path wide_picture = folder.path() / "wide.png";
    ASSERT_TRUE(QImage(400, 200, QImage::Format_ARGB32).save(QString::fromStdString(wide_picture.string())));
    const std::filesystem::path broken = folder.path() / "broken.png";
    std::ofstream(broken) << "not a picture";

    UiLib::CControlUI control;
    control.SetFixedWidth(100);
    control.SetFixedHeight(100);
    ASSERT_TRUE(set_face_image(&control, folder.wide("wide.png").c_str()));
    EXPECT_EQ(control.GetBkImage().str(), L"file='" + folder.wide("wide.png") + L"' source='100,0,300,200'");

    EXPECT_FALSE(set_face_image(&control, folder.wide("broken.png").c_str()));
    EXPECT_FALSE(std::filesystem::exists(broken));
    EXPECT_NE(control.GetBkImage().str().find(L"wide.png"), std::wstring::npos);
    EXPECT_EQ(log->count(L"image size is zero!"), 1);

    EXPECT_FALSE(set_face_image(&control, L""));
    EXPECT_FALSE(set_face_image(nullptr, folder.wide("wide.png").c_str()));
    UiLib::CControlUI unsized;
    EXPECT_FALSE(set_face_image(&unsized, folder.wide("wide.png").c_str()));
    EXPECT_TRUE(unsized.GetBkImage().IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(wide_picture)) << "only a picture of no size is deleted";
    for (const wchar_t* line : {L"image is null or empty!", L"ctrl is null!", L"dest size is zero!"})
        EXPECT_EQ(log->count(line), 1);
    log_interface::instance()->detach();
    log->release();
}

}  // namespace
