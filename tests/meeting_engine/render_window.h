#pragma once

#include <QColor>
#include <QImage>
#include <string>
#include <uilib/window.h>
#include <uitest/ui_driver.h>

#include "meeting_engine/video_renderer.h"

namespace qelconf::test {

// A bare toolkit window a renderer draws into.
class RenderWindow : public UiLib::CWindowWnd {
public:
    RenderWindow(int width, int height) { Create(nullptr, L"video", 0, 0, 0, 0, width, height); }
    UiLib::LPCTSTR GetWindowClassName() const override { return L"qelconf_render_test"; }
};

// Whether every pixel of the region is within `tolerance` of the colour (per channel).
inline bool region_is(const QImage& image, const UiLib::RECT& region, QColor color, int tolerance = 6) {
    if (image.isNull()) return false;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) > tolerance ||
                std::abs(pixel.green() - color.green()) > tolerance ||
                std::abs(pixel.blue() - color.blue()) > tolerance) {
                return false;
            }
        }
    }
    return true;
}

// Pumps the UI loop until the window's grab shows the colour in the region (5 s at most).
inline bool grab_shows(UiLib::CWindowWnd& window, const UiLib::RECT& region, QColor color,
                       int tolerance = 6) {
    return uitest::pump_until([&] { return region_is(uitest::grab(window), region, color, tolerance); });
}

}  // namespace qelconf::test
