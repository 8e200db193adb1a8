#pragma once

#include "uilib/control.h"

namespace UiLib {

// A picture: its background image (`bkimage`) drawn inside corners rounded by the border round
// (`borderround` = "cx,cy", the radii; 0,0 square), with a tooltip text (`tooltip`).
class UILIB_API CPictureUI : public CControlUI {
public:
    LPCTSTR GetClass() const override;

    SIZE GetBorderRound() const { return m_szBorderRound; }
    void SetBorderRound(SIZE round);

    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;

private:
    SIZE m_szBorderRound;
};

// Conversions between logical and device pixels. The toolkit draws at one device pixel per
// logical pixel (Qt scales whole windows on high-density screens), so both directions answer
// what they are given; callers written against a scaling toolkit keep their calls.
class UILIB_API CDpiAware {
public:
    static int GetScale() { return 100; }  // percent
    static int LogicalToDevice(int value) { return value; }
    static int DeviceToLogical(int value) { return value; }
    static SIZE LogicalToDevice(SIZE value) { return value; }
    static SIZE DeviceToLogical(SIZE value) { return value; }
    static POINT LogicalToDevice(POINT value) { return value; }
    static POINT DeviceToLogical(POINT value) { return value; }
    static RECT LogicalToDevice(RECT value) { return value; }
    static RECT DeviceToLogical(RECT value) { return value; }
};

}  // namespace UiLib
