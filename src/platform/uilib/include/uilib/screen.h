#pragma once

#include "uilib/export.h"
#include "uilib/types.h"

// The primary screen as the Windows metrics calls describe it. The work area is the screen less
// the desktop's panels and docks; the strip of the screen outside it stands for the taskbar.
namespace UiLib {

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

struct ScreenGeometry {
    RECT screen;
    RECT work_area;
};

// The primary screen's rectangle and work area (what tests set, when they did); 1920 x 1080 with
// no panel while there is no screen.
UILIB_API ScreenGeometry GetScreenGeometry();
// Tests: this geometry in place of the screen's (pop-ups keep inside this work area too) until
// ClearScreenGeometry.
UILIB_API void SetScreenGeometry(const RECT& screen, const RECT& workArea);
UILIB_API void ClearScreenGeometry();

// SM_CXSCREEN / SM_CYSCREEN: the screen's width and height; 0 for other indices.
UILIB_API int GetSystemMetrics(int index);
// SystemParametersInfo(SPI_GETWORKAREA).
UILIB_API bool GetWorkArea(RECT* rc);
// The taskbar's rectangle (the window of class "Shell_TrayWnd"): the widest strip between an edge
// of the screen and the work area. Without a panel (false) it is the empty strip along the bottom
// edge (left, bottom, right, bottom), so what is placed next to the taskbar sits at the bottom.
UILIB_API bool GetTaskbarRect(RECT* rc);

}  // namespace UiLib
