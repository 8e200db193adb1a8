#pragma once

#include "uilib/label.h"

namespace UiLib {

// A label that reacts to the mouse: hot while hovered, pushed while pressed, and sends "click"
// when released over itself. State images: normalimage, hotimage, pushedimage, disabledimage.
class UILIB_API CButtonUI : public CLabelUI {
public:
    CButtonUI();
    LPCTSTR GetClass() const override;

    bool IsHot() const { return m_bHot; }
    bool IsPushed() const { return m_bPushed; }

    void DoEvent(TEventUI& event) override;
    bool Activate() override;
    void SetEnabled(bool enabled) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintStatusImage(QPainter& painter) override;

    bool m_bHot = false;
    bool m_bPushed = false;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sDisabledImage;
};

// A button with a selected state: a click toggles it, or selects it within its group (and
// clears the others of the group). A change sends "selectchanged" before the "click".
class UILIB_API COptionUI : public CButtonUI {
public:
    ~COptionUI() override;
    LPCTSTR GetClass() const override;

    bool IsSelected() const { return m_bSelected; }
    void Selected(bool selected);
    const CDuiString& GetGroup() const { return m_sGroupName; }
    void SetGroup(LPCTSTR group);

    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
    bool Activate() override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintStatusImage(QPainter& painter) override;
    // Unselects the other options of this one's group (manager and group set).
    void ClearOthersOfGroup();

    bool m_bSelected = false;
    CDuiString m_sGroupName;
    CDuiString m_sSelectedImage;
};

}  // namespace UiLib
