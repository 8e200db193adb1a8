#pragma once

#include <QFont>

namespace UiLib {
class CControlUI;
}

namespace qel::homeview {

// The font of index `index` of the control's window (the default font outside a window).
QFont control_font(const UiLib::CControlUI* control, int index);

}  // namespace qel::homeview
