/*
 * Works out the rectangle of the call-in dock from screen size and taskbar, with its own measures
 * scaled to device pixels.
 */
#include "callin_dock_place.h"

#include <uilib/picture.h>

namespace qel::meetroom {

namespace {

constexpr int dock_width = 340;
constexpr int dock_height = 336;
constexpr int margin = 2;

}  // namespace

UiLib::RECT callin_dock_rect(int screen_width, int screen_height, const UiLib::RECT& taskbar) {
    const int m = UiLib::CDpiAware::LogicalToDevice(margin);
    const int w = screen_width;
    const int h = screen_height;
    UiLib::POINT corner{w - m, h - m};
    // At scale 1, a 1920 x 1080 screen with a bottom taskbar 40 high gives the corner 1918, 1038.
    // A taskbar at the top or left matches neither case and leaves the screen's own corner.
    if (taskbar.left <= 0 && taskbar.bottom >= h && taskbar.right >= w)
        corner = {w - m, h - (taskbar.bottom - taskbar.top) - m};
    else if (taskbar.left > 0 && taskbar.top <= 0 && taskbar.right >= w && taskbar.bottom >= h)
        corner = {w - (taskbar.right - taskbar.left) - m, h - m};
    const int width = UiLib::CDpiAware::LogicalToDevice(dock_width);
    const int height = UiLib::CDpiAware::LogicalToDevice(dock_height);
    return UiLib::RECT{corner.x - width, corner.y - height, corner.x, corner.y};
}

}  // namespace qel::meetroom
