#pragma once

#include "uilib/control.h"

namespace UiLib {

class CContainerUI;

// The drawn scroll bar of a scrolling container along one axis (CContainerUI::GetVerticalScrollBar,
// GetHorizontalScrollBar). It is the sender of the container's "scroll" notifications; its
// rectangle is the bar's track while shown (empty otherwise). Attributes: thumbimage and
// railimage (drawn over the thumb and the track instead of their colours), scrollstepsize (the
// owner's line step). A press on an arrow button steps one line and, while held, repeats.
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
    // Applies a list of name='value' pairs (a container's "vscrollbarstyle"/"hscrollbarstyle").
    void ApplyStyle(LPCTSTR style);

    // An arrow button pressed (direction -1: up or left, +1: down or right): one line step now,
    // then one each repeat tick until ReleaseArrow.
    void PressArrow(int direction);
    void ReleaseArrow();
    bool IsArrowHeld() const { return m_nArrowHeld != 0; }
    // The control timer that repeats a held arrow's step.
    UINT GetRepeatTimerId() const { return m_uRepeatTimer; }
    void DoEvent(TEventUI& event) override;

    // Draws the track, arrow buttons and thumb (all in window coordinates).
    void PaintBar(QPainter& painter, const RECT& track, const RECT& arrowBefore, const RECT& arrowAfter,
                  const RECT& thumb);

private:
    void StepLine(int direction);
    void PaintArrow(QPainter& painter, const RECT& button, int direction) const;

    CContainerUI* m_pOwner;
    bool m_bHorizontal;
    UINT m_uRepeatTimer;
    int m_nArrowHeld = 0;
    CDuiString m_sThumbImage;
    CDuiString m_sRailImage;
};

}  // namespace UiLib
