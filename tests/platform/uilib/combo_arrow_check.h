#pragma once

#include <QImage>
#include <QString>
#include <cstdlib>
#include <uitest/ui_driver.h>

#include "skin_window.h"

namespace {

// A combo without an arrow image shows a drawn drop arrow near its right edge, centred on its
// height, and its text stops short of the arrow, at whatever scale the process paints at; the
// arrow takes no width a layout gives out (an empty combo without a width still fills its place).
inline void expect_combo_arrow_drawn() {
    using namespace UiLib;
    SkinWindow window(
        L"<Window size=\"200,40\"><VerticalLayout bkcolor=\"#FFFFFFFF\"><HorizontalLayout height=\"26\">"
        L"<Combo name=\"plain\" width=\"120\" textcolor=\"#FFFF0000\" textpadding=\"6,0,6,0\""
        L" text=\"a text far too long for the combo to hold\"/>"
        L"<Control width=\"10\"/><Combo name=\"empty\"/></HorizontalLayout><Control/></VerticalLayout></Window>");
    window.open();
    window.ShowWindow();
    const RECT combo = window.find<CComboUI>(L"plain")->GetPos();
    const QImage grab = uitest::grab(window);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) +
                  QStringLiteral("/combo_arrow_%1x.png").arg(grab.devicePixelRatio()));
    const QImage image = grab.convertToFormat(QImage::Format_ARGB32);
    const double ratio = grab.devicePixelRatio();
    // Logical columns [left, right) and rows [top, bottom) of the grab.
    const auto count = [&](int left, int right, int top, int bottom, auto test) {
        int n = 0;
        for (int y = static_cast<int>(top * ratio); y < static_cast<int>(bottom * ratio); ++y) {
            for (int x = static_cast<int>(left * ratio); x < static_cast<int>(right * ratio); ++x) {
                n += test(QColor(image.pixel(x, y)));
            }
        }
        return n;
    };
    const auto grey = [](const QColor& c) {
        return c.red() < 200 && std::abs(c.red() - c.green()) < 24 && std::abs(c.green() - c.blue()) < 24;
    };
    const auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 120 && c.blue() < 120; };
    const int middle = (combo.top + combo.bottom) / 2;
    const int arrowLeft = combo.right - 20;
    EXPECT_GT(count(arrowLeft, combo.right - 2, middle - 4, middle + 4, grey), 6 * ratio * ratio)
        << "the drop arrow is drawn centred near the right edge";
    EXPECT_EQ(count(arrowLeft, combo.right - 2, combo.top + 1, middle - 6, grey), 0) << "and nowhere above";
    EXPECT_EQ(count(arrowLeft, combo.right, combo.top, combo.bottom, red), 0) << "the text stops short of it";
    EXPECT_GT(count(combo.left, arrowLeft, combo.top, combo.bottom, red), 20) << "the text is drawn";

    const RECT empty = window.find<CComboUI>(L"empty")->GetPos();
    EXPECT_EQ(empty.right - empty.left, 70) << "the empty combo fills the rest of its row";
    EXPECT_GT(count(empty.right - 20, empty.right - 2, middle - 4, middle + 4, grey), 6 * ratio * ratio)
        << "its arrow at its right edge";
}

}  // namespace
