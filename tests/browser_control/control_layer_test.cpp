// The page is a child widget over the control: controls painted later stay above it, and the
// page follows the control's visibility.
#include <QImage>
#include <uitest/ui_driver.h>

#include "browser_fixture.h"

namespace {

using ControlLayerTest = BrowserTest;

// Both are 0xAARRGGBB, the form QImage::pixel returns, so the comparisons below include a full
// alpha.
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kRed = 0xFFFF0000;

// Probes fixed points: (50, 40) lies inside the label's rectangle 20,20,100,60, while (200, 150)
// and (10, 10) lie outside it and see the page.
TEST_F(ControlLayerTest, AFloatingLabelShowsAboveThePageUntilItGoesAndHidingTheControlHidesThePage) {
    BrowserWindow window(
        L"<Window size=\"320,240\"><Container bkcolor=\"#FFFFFFFF\">"
        L"<CefBrowser name=\"web\" transparent=\"false\"/>"
        L"<Label name=\"over\" float=\"true\" pos=\"20,20,100,60\" bkcolor=\"#FFFF0000\"/>"
        L"</Container></Window>");
    ASSERT_TRUE(window.open());
    UiLib::CCefBrowserUI* web = window.web();
    ASSERT_NE(web, nullptr);
    web->SetEventHandler(&handler);
    ASSERT_TRUE(web->LoadHtml(L"<html><body style='background:#00ff00'><title>green</title></body></html>"));
    ASSERT_TRUE(wait_title(L"green"));
    QImage shot;
    // The title can arrive before the page is painted, so fresh shots are taken until both colours
    // are there.
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            shot = uitest::grab(window);
            return shot.pixel(200, 150) == kGreen && shot.pixel(50, 40) == kRed;
        },
        15000))
        << std::hex << shot.pixel(200, 150) << " " << shot.pixel(50, 40);
    // Only the label's own rectangle covers the page: a point just outside its corner is still
    // green.
    EXPECT_EQ(shot.pixel(10, 10), kGreen);

    // A control above that goes away leaves the page showing there.
    auto* container = dynamic_cast<UiLib::CContainerUI*>(web->GetParent());
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(container->Remove(window.GetPaintManager().FindControl(L"over")));
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            shot = uitest::grab(window);
            return shot.pixel(50, 40) == kGreen;
        },
        15000))
        << std::hex << shot.pixel(50, 40);

    web->SetVisible(false);
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            shot = uitest::grab(window);
            // White is the container's own background, so both points show that nothing of the
            // page is left on screen.
            return shot.pixel(200, 150) == 0xFFFFFFFF && shot.pixel(50, 40) == 0xFFFFFFFF;
        },
        15000))
        << std::hex << shot.pixel(200, 150) << " " << shot.pixel(50, 40);
    web->SetEventHandler(nullptr);
}

}  // namespace
