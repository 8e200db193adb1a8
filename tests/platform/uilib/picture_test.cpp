/*
 * Tests that a picture control clips its image to rounded corners and keeps its tooltip and user
 * data, and that DPI conversions return their input unchanged at a scale of 100.
 */
#include <QImage>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

using PictureTest = UiTest;

TEST_F(PictureTest, APictureRoundsItsCornersAndKeepsTooltipAndUserData) {
    SolidImages images;
    const std::wstring face = images.name(0xFF0000FF);
    SkinWindow window(
        L"<Window size=\"100,60\"><HorizontalLayout bkcolor=\"#FFFFFFFF\">"
        L"<Picture name=\"square\" width=\"40\" height=\"40\" bkimage=\"" +
        face +
        L"\"/>"
        L"<Picture name=\"round\" width=\"40\" height=\"40\" borderround=\"20,20\" tooltip=\"Ann\""
        L" userdata=\"1001\" bkimage=\"" +
        face + L"\"/><Control/></HorizontalLayout></Window>");
    window.open();
    window.ShowWindow();
    auto* round = window.find<CPictureUI>(L"round");
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->GetToolTip(), L"Ann");
    EXPECT_EQ(round->GetUserData(), L"1001");
    EXPECT_EQ(round->GetBorderRound(), (SIZE{20, 20}));
    const QImage image = uitest::grab(window);
    // The square picture covers columns 0 to 39, so the round one starts at column 40 and pixel
    // 40,0 is its top left corner. There the white layout must show, while 60,20, its middle,
    // keeps the image's blue.
    EXPECT_EQ(image.pixel(0, 0), 0xFF0000FFu) << "a square corner";
    EXPECT_EQ(image.pixel(40, 0), 0xFFFFFFFFu) << "a rounded corner shows what lies beneath";
    EXPECT_EQ(image.pixel(60, 20), 0xFF0000FFu);
}

TEST(DpiAwareTest, ConversionsAnswerWhatTheyAreGiven) {
    EXPECT_EQ(CDpiAware::LogicalToDevice(340), 340);
    EXPECT_EQ(CDpiAware::DeviceToLogical(RECT{1, 2, 3, 4}), (RECT{1, 2, 3, 4}));
    EXPECT_EQ(CDpiAware::GetScale(), 100);
}
