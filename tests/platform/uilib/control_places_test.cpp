// The places a painted window writes for the tests of the installed program (with
// UILIB_CONTROL_PLACES set): a control's place is written when it changed, and every place of a
// window once more when the window is shown again, as a menu opened again is.
#include <gtest/gtest.h>
#include <string>
#include <uilib/window.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// The hook reads the variable once, at the first paint of the process: this program is its own.
const bool places_wanted = setenv("UILIB_CONTROL_PLACES", "1", 1) == 0;

// Counts its paints.
class PaintCount : public CControlUI {
public:
    explicit PaintCount(int& count) : count_(count) {}
    void DoPaint(QPainter&, const RECT&) override { ++count_; }

private:
    int& count_;
};

// A window holding one control, named `name`, that counts its paints.
struct CountedWindow {
    explicit CountedWindow(const wchar_t* name) {
        window.open();
        auto* counted = new PaintCount(paints);
        counted->SetName(name);
        static_cast<CContainerUI*>(window.GetPaintManager().GetRoot())->Add(counted);
    }
    // Shows the window; true once the control painted.
    bool show() {
        window.ShowWindow();
        return uitest::pump_until([&] { return paints > 0; });
    }

    SkinWindow window{L"<Window size=\"100,50\"><VerticalLayout/></Window>"};
    int paints = 0;
};

size_t occurrences(const std::string& text, const std::string& of) {
    size_t count = 0;
    for (size_t at = text.find(of); at != std::string::npos; at = text.find(of, at + of.size())) ++count;
    return count;
}

}  // namespace

using ControlPlaces = UiTest;

TEST_F(ControlPlaces, AWindowShownAgainWritesThePlacesOfItsControlsAgain) {
    ASSERT_TRUE(places_wanted);
    CountedWindow counted(L"counted");
    SkinWindow& window = counted.window;
    int& paints = counted.paints;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(counted.show());
    window.GetPaintManager().Invalidate();
    ASSERT_TRUE(uitest::pump_paints());
    const int shown_once = paints;
    window.ShowWindow(false);
    window.ShowWindow(true);
    ASSERT_TRUE(uitest::pump_until([&] { return paints > shown_once; }));
    const std::string written = testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(written, "uilib place: test_skin_window counted "), 2u)
        << "once when first shown, not at a repaint in the same place, once when shown again\n"
        << written;
}

// A window the program moves (the call dock slides in from the screen's edge) changes every
// control's place on the screen without a paint: the places are written at the move.
TEST_F(ControlPlaces, AWindowMovedWritesItsControlsNewPlacesWithoutAPaint) {
    ASSERT_TRUE(places_wanted);
    CountedWindow counted(L"moved");
    SkinWindow& window = counted.window;
    ASSERT_TRUE(counted.show());
    ASSERT_TRUE(uitest::pump_paints());
    testing::internal::CaptureStdout();
    RECT before{};
    GetWindowRect(window.GetHWND(), &before);
    const int x = before.left + 37;
    const int y = before.top + 21;
    MoveWindow(window.GetHWND(), x, y, 0, 0);
    const bool moved = uitest::pump_until([&] {
        RECT now{};
        GetWindowRect(window.GetHWND(), &now);
        return now.left == x && now.top == y;
    });
    // Sentinel: what the move's handling posted has run.
    ASSERT_TRUE(uitest::pump_posted());
    const std::string written = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(moved);
    POINT corner{0, 0};
    ClientToScreen(window.GetHWND(), &corner);
    const std::string line = "uilib place: test_skin_window moved " + std::to_string(corner.x) + " " +
                             std::to_string(corner.y) + " ";
    EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
}
