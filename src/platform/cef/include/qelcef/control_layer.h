#pragma once

#include <functional>
#include <memory>

#include "qelcef/export.h"

class QWidget;

namespace UiLib {
class CControlUI;
}

namespace qelcef {

// Keeps a page widget in step with the control that shows it, and paints the window's controls
// that lie above that control (later in paint order and overlapping it) in a transparent layer
// raised over the page. Input on those controls goes to the window as if the layer were not there.
class QELCEF_API control_layer {
public:
    // `sync` runs from the UI loop after the window painted (the page follows the control's
    // rectangle and visibility there). Both widgets belong to the control's window.
    control_layer(UiLib::CControlUI* control, QWidget* window, std::function<void()> sync);
    ~control_layer();
    control_layer(const control_layer&) = delete;
    control_layer& operator=(const control_layer&) = delete;

    // Places the layer over the control's rectangle, above the page, and recomputes what it shows
    // once the current layout pass is over; hidden while the control is hidden.
    void update(bool visible);

    // The control and all its parents are visible.
    static bool shown(const UiLib::CControlUI* control);

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace qelcef
