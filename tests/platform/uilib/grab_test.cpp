#include <QImage>
#include <QTemporaryDir>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

constexpr QRgb kBackground = 0xFF3366CC;

// Pixels of `area` that differ from the background: the drawn text.
int ink(const QImage& image, const RECT& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            count += image.pixel(x, y) != kBackground;
        }
    }
    return count;
}

}  // namespace

using GrabTest = UiTest;

TEST_F(GrabTest, GrabbedWindowShowsItsTextChineseIncludedOnItsBackground) {
    SkinWindow window(
        L"<Window size=\"240,100\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"20\"/>"
        L"<VerticalLayout bkcolor=\"#FF3366CC\">"
        L"<Label name=\"zh\" text=\"中文界面测试\" font=\"0\" textcolor=\"#FFFFFFFF\" height=\"40\"/>"
        L"<Label name=\"en\" text=\"Hello\" font=\"0\" textcolor=\"#FFFFFFFF\" height=\"40\"/>"
        L"<Label name=\"empty\"/></VerticalLayout></Window>");
    window.open();
    window.ShowWindow();

    // Private to this run: copies of the suite running side by side must not read each other's file.
    QTemporaryDir folder;
    const QString path = folder.filePath("grab.png");
    ASSERT_TRUE(uitest::grab_png(window, path.toStdString()));
    QImage image(path);
    ASSERT_EQ(image.size(), QSize(240, 100));
    image = image.convertToFormat(QImage::Format_ARGB32);

    EXPECT_EQ(image.pixel(2, 98), kBackground);
    EXPECT_EQ(image.pixel(237, 2), kBackground);
    EXPECT_GT(ink(image, window.find<CLabelUI>(L"zh")->GetPos()), 200);
    EXPECT_GT(ink(image, window.find<CLabelUI>(L"en")->GetPos()), 100);
    EXPECT_EQ(ink(image, window.find<CLabelUI>(L"empty")->GetPos()), 0);
}
