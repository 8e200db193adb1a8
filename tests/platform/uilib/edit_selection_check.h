#pragma once

#include <QImage>
#include <QKeyEvent>
#include <uitest/ui_driver.h>

#include "skin_window.h"

namespace {

// The light blue the edit paints behind its selection.
constexpr QRgb kEditSelectionColor = 0xFFB3D7FF;

// Pixels of the grab between the logical x positions [left, right) over the control's height
// that pass `test`, at whatever scale the grab was taken.
template <typename Test>
int pixels_where(const QImage& grab, const UiLib::RECT& control, int left, int right, Test test) {
    const double ratio = grab.devicePixelRatio();
    const QImage image = grab.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = static_cast<int>(control.top * ratio); y < static_cast<int>(control.bottom * ratio); ++y) {
        for (int x = static_cast<int>(left * ratio); x < static_cast<int>(right * ratio); ++x) {
            count += test(image.pixel(x, y));
        }
    }
    return count;
}

inline int selection_pixels(const QImage& grab, const UiLib::RECT& control, int left, int right) {
    return pixels_where(grab, control, left, right, [](QRgb pixel) { return pixel == kEditSelectionColor; });
}

// A focused edit whose last word is selected with Shift+Left shows the selection's colour under
// that word and nowhere before it, keeps its text drawn on it, and drops it once Left collapses
// the selection.
inline void expect_edit_selection_drawn() {
    using namespace UiLib;
    SkinWindow window(
        L"<Window size=\"240,40\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"15\" default=\"true\"/>"
        L"<VerticalLayout bkcolor=\"#FFFFFFFF\"><Edit name=\"field\" height=\"40\" textcolor=\"#FF000000\"/>"
        L"</VerticalLayout></Window>");
    window.open();
    window.ShowWindow();
    auto* edit = window.find<CEditUI>(L"field");
    ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"field"));
    uitest::type_text(window, L"hello world");
    RECT caret;
    ASSERT_TRUE(edit->GetCaretRect(caret));
    const int end = caret.left;
    for (int i = 0; i < 5; ++i) {
        uitest::press_key(window, Qt::Key_Left, Qt::ShiftModifier);
    }
    ASSERT_TRUE(edit->GetCaretRect(caret));
    const int wordStart = caret.left;
    ASSERT_LT(wordStart, end);

    const RECT field = edit->GetPos();
    const QImage selected = uitest::grab(window);
    const int area = (end - wordStart) * (field.bottom - field.top);
    EXPECT_GT(selection_pixels(selected, field, wordStart + 1, end), area / 4);
    EXPECT_EQ(selection_pixels(selected, field, field.left, wordStart - 1), 0);
    // The word is still drawn on the selection.
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 96; };
    EXPECT_GT(pixels_where(selected, field, wordStart, end, dark), 10);

    uitest::press_key(window, Qt::Key_Left);
    EXPECT_EQ(selection_pixels(uitest::grab(window), field, field.left, field.right), 0);
}

}  // namespace
