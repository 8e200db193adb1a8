#pragma once

#include "uilib/label.h"

namespace UiLib {

// A label that reacts to the mouse: hot while hovered, pushed while pressed, and sends "click"
// when released over itself. State images: normalimage, hotimage, pushedimage, disabledimage;
// foreimage is drawn over whichever state image shows (a tip or mark on the button).
class UILIB_API CButtonUI : public CLabelUI {
public:
    CButtonUI();
    LPCTSTR GetClass() const override;

    const CDuiString& GetForeImage() const { return m_sForeImage; }
    // An empty description takes the foreground image away.
    void SetForeImage(LPCTSTR image);

    bool IsHot() const { return m_bHot; }
    bool IsPushed() const { return m_bPushed; }

    void DoEvent(TEventUI& event) override;
    bool Activate() override;
    void SetEnabled(bool enabled) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    // The state image, then the foreground image over it.
    void PaintStatusImage(QPainter& painter) override;
    // The image of the current state; the subclasses with more states choose among theirs.
    virtual void PaintStateImage(QPainter& painter);
    // One set of state images (normal, hot, pushed, disabled): draws the one of the current
    // state, else the set's normal one; false when neither could be drawn.
    struct StateImages {
        const CDuiString& normal;
        const CDuiString& hot;
        const CDuiString& pushed;
        const CDuiString& disabled;
    };
    bool DrawStateImage(QPainter& painter, const StateImages& images);

    bool m_bHot = false;
    bool m_bPushed = false;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sDisabledImage;
    CDuiString m_sForeImage;
};

// A button with a selected state: a click toggles it, or selects it within its group (and
// clears the others of the group). A change sends "selectchanged" before the "click".
class UILIB_API COptionUI : public CButtonUI {
public:
    ~COptionUI() override;
    LPCTSTR GetClass() const override;

    bool IsSelected() const { return m_bSelected; }
    virtual void Selected(bool selected);
    const CDuiString& GetGroup() const { return m_sGroupName; }
    void SetGroup(LPCTSTR group);
    // Binds the option to page `index` of the tab layout named `layout` (attributes
    // "bindtabindex", "bindtablayoutname"): selecting the option shows that page. -1 unbinds.
    void BindTabLayout(int index, LPCTSTR layout);

    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
    bool Activate() override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintStateImage(QPainter& painter) override;
    DWORD ShownTextColor() const override;
    // Unselects the other options of this one's group (manager and group set).
    void ClearOthersOfGroup();
    // Shows the bound page, when the option is bound and its tab layout is in the tree.
    void SelectBoundPage();

    bool m_bSelected = false;
    CDuiString m_sGroupName;
    CDuiString m_sSelectedImage;
    DWORD m_dwSelectedTextColor = 0;  // 0: the text colour also while selected
    int m_iBindTabIndex = -1;
    CDuiString m_sBindTabLayoutName;
};

// A check box: an option that belongs to no group, with a third, partial state (shown while only
// some of what it stands for is ticked). A click ticks a box that is unticked or partial and
// unticks a ticked one. Twelve images: the button's four for unticked, selected... for ticked,
// partial... for partial (each set: normal, hot, pushed, disabled).
class UILIB_API CCheckBoxUI : public COptionUI {
public:
    LPCTSTR GetClass() const override;

    bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool check) { Selected(check); }
    bool IsPartial() const { return m_bPartial; }
    // Shows the partial state (not ticked); "selectchanged" when it changed.
    void SetPartial();

    void Selected(bool selected) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintStateImage(QPainter& painter) override;

private:
    bool m_bPartial = false;
    CDuiString m_sSelectedHotImage;
    CDuiString m_sSelectedPushedImage;
    CDuiString m_sSelectedDisabledImage;
    CDuiString m_sPartialImage;
    CDuiString m_sPartialHotImage;
    CDuiString m_sPartialPushedImage;
    CDuiString m_sPartialDisabledImage;
};

}  // namespace UiLib
