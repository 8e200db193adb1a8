#pragma once

#include "uilib/control.h"

namespace UiLib {

class CContainerUI;

// The drawn scroll bar of a scrolling container along one axis (CContainerUI::GetVerticalScrollBar,
// GetHorizontalScrollBar). It is the sender of the container's "scroll" notifications; its
// rectangle is the bar's track while shown (empty otherwise). Attributes: thumbimage and
// railimage (drawn over the thumb and the track instead of their colours).
class UILIB_API CScrollBarUI : public CControlUI {
public:
    CScrollBarUI(CContainerUI* owner, bool horizontal);
    LPCTSTR GetClass() const override;

    CContainerUI* GetOwner() const { return m_pOwner; }
    bool IsHorizontal() const { return m_bHorizontal; }
    // The owner's position and range along this bar's axis; setting scrolls the owner.
    int GetScrollPos() const;
    int GetScrollRange() const;
    void SetScrollPos(int pos);

    const CDuiString& GetThumbImage() const { return m_sThumbImage; }
    const CDuiString& GetRailImage() const { return m_sRailImage; }
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

    // Draws the track and thumb (`thumb` in window coordinates).
    void PaintBar(QPainter& painter, const RECT& track, const RECT& thumb);

private:
    CContainerUI* m_pOwner;
    bool m_bHorizontal;
    CDuiString m_sThumbImage;
    CDuiString m_sRailImage;
};

}  // namespace UiLib
