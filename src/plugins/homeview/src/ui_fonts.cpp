/*
 * Builds a Qt font from the entry `index` of the control's paint manager; size is in pixels, not
 * points.
 */
#include "homeview/ui_fonts.h"

#include <uilib/control.h>
#include <uilib/paint_manager.h>

namespace qel::homeview {

QFont control_font(const UiLib::CControlUI* control, int index) {
    UiLib::CPaintManagerUI* manager = control ? control->GetManager() : nullptr;
    // A null control or one without a manager gets the values of a default TFontInfo.
    const UiLib::TFontInfo info = manager ? manager->GetFontInfo(index) : UiLib::TFontInfo();
    QFont font(QString::fromStdWString(info.sFontName.str()));
    font.setPixelSize(info.iSize);
    font.setBold(info.bBold);
    font.setUnderline(info.bUnderline);
    font.setItalic(info.bItalic);
    return font;
}

}  // namespace qel::homeview
