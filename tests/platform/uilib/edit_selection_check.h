#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <uitest/ui_driver.h>
#include <vector>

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

// Client x of the caret before character `index` of the focused edit's text, placed by keys.
inline int caret_x_at(UiLib::CWindowWnd& window, UiLib::CEditUI& edit, int index) {
    uitest::press_key(window, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
        uitest::press_key(window, Qt::Key_Right);
    }
    UiLib::RECT caret{};
    EXPECT_TRUE(edit.GetCaretRect(caret));
    return caret.left;
}

// One mouse event as the windowing system gives it, with the buttons and modifiers held.
inline void mouse_event(UiLib::CWindowWnd& window, QEvent::Type type, UiLib::POINT pt, Qt::MouseButtons held,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = window.GetWidget();
    const QPointF at(pt.x, pt.y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

// The mouse places the caret at the character boundary nearest the pointer, a drag or a
// Shift+press selects from where the caret was to the pointer, and a dragged selection is drawn
// under exactly the characters between.
inline void expect_edit_mouse_selection() {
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
    const RECT field = edit->GetPos();
    const int y = (field.top + field.bottom) / 2;
    // Just right of a boundary, nearer to it than to the next one.
    std::vector<POINT> at;
    for (int i = 0; i <= 11; ++i) {
        at.push_back(POINT{caret_x_at(window, *edit, i) + 1, y});
    }
    const POINT pastEnd{field.right - 2, y};
    const POINT beforeStart{field.left + 1, y};

    enum kind { press, shift_press, drag_to, move_to, release, select_all };
    struct step {
        kind what;
        POINT pt;
    };
    struct selection {
        int start;
        int end;
        int caret;
    };
    const struct {
        const char* what;
        std::vector<step> steps;
        selection after;
    } cases[] = {
        {"a press puts the caret at the nearest boundary", {{press, at[3]}, {release, at[3]}}, {3, 3, 3}},
        {"a press past the text puts it at the end", {{press, pastEnd}, {release, pastEnd}}, {11, 11, 11}},
        {"a press before the text puts it at the start",
         {{press, beforeStart}, {release, beforeStart}},
         {0, 0, 0}},
        {"a drag selects from the press to the pointer",
         {{press, at[2]}, {drag_to, at[7]}, {release, at[7]}},
         {2, 7, 7}},
        {"a drag backwards selects the same",
         {{press, at[7]}, {drag_to, at[2]}, {release, at[2]}},
         {2, 7, 2}},
        {"Shift+press selects from the caret",
         {{press, at[2]}, {release, at[2]}, {shift_press, at[7]}, {release, at[7]}},
         {2, 7, 7}},
        {"a press drops a selection", {{select_all, {}}, {press, at[4]}, {release, at[4]}}, {4, 4, 4}},
        {"moving without the button selects nothing",
         {{press, at[2]}, {release, at[2]}, {move_to, at[7]}},
         {2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const step& s : c.steps) {
            switch (s.what) {
                case press:
                    mouse_event(window, QEvent::MouseButtonPress, s.pt, Qt::LeftButton);
                    break;
                case shift_press:
                    mouse_event(window, QEvent::MouseButtonPress, s.pt, Qt::LeftButton, Qt::ShiftModifier);
                    break;
                case drag_to:
                    mouse_event(window, QEvent::MouseMove, s.pt, Qt::LeftButton);
                    break;
                case move_to:
                    mouse_event(window, QEvent::MouseMove, s.pt, Qt::NoButton);
                    break;
                case release:
                    mouse_event(window, QEvent::MouseButtonRelease, s.pt, Qt::NoButton);
                    break;
                case select_all:
                    uitest::press_key(window, Qt::Key_A, Qt::ControlModifier);
                    break;
            }
        }
        EXPECT_EQ(edit->GetSelStart(), c.after.start);
        EXPECT_EQ(edit->GetSelEnd(), c.after.end);
        EXPECT_EQ(edit->GetCaret(), c.after.caret);
    }

    mouse_event(window, QEvent::MouseButtonPress, at[2], Qt::LeftButton);
    mouse_event(window, QEvent::MouseMove, at[7], Qt::LeftButton);
    mouse_event(window, QEvent::MouseButtonRelease, at[7], Qt::NoButton);
    const QImage dragged = uitest::grab(window);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        dragged.save(QString::fromLocal8Bit(keep) +
                     QStringLiteral("/edit_drag_%1x.png").arg(dragged.devicePixelRatio()));
    const int left = at[2].x - 1;
    const int right = at[7].x - 1;
    EXPECT_GT(selection_pixels(dragged, field, left + 1, right),
              (right - left) * (field.bottom - field.top) / 4);
    EXPECT_EQ(selection_pixels(dragged, field, field.left, left - 1), 0);
    EXPECT_EQ(selection_pixels(dragged, field, right + 1, field.right), 0);
}

}  // namespace
