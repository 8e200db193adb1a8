#pragma once

#include <QFont>

namespace UiLib {
class CControlUI;
}

namespace qel::talkpane {

// The font of index `index` of the control's window (the window's default font when the control
// is in no window or the index is unknown).
QFont control_font(const UiLib::CControlUI* control, int index);

}  // namespace qel::talkpane
