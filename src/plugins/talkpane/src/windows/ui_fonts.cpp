#include "talkpane/ui_fonts.h"

#include <QString>
#include <uilib/control.h>
#include <uilib/paint_manager.h>

namespace qel::talkpane {

QFont control_font(const UiLib::CControlUI* control, int index) {
    UiLib::TFontInfo info;
    if (control && control->GetManager()) info = control->GetManager()->GetFontInfo(index);
    QFont font;
    if (!info.sFontName.IsEmpty()) font.setFamily(QString::fromStdWString(info.sFontName.str()));
    font.setPixelSize(info.iSize > 0 ? info.iSize : 12);
    font.setBold(info.bBold);
    font.setUnderline(info.bUnderline);
    font.setItalic(info.bItalic);
    return font;
}

}  // namespace qel::talkpane
