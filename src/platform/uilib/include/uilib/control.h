#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "uilib/dui_string.h"
#include "uilib/export.h"
#include "uilib/notify.h"
#include "uilib/types.h"

class QPainter;

namespace UiLib {

class CPaintManagerUI;
class CContainerUI;
class IListItemUI;
namespace detail {
class ActionPlayer;
}  // namespace detail

// Flags of a search by point (CControlUI::FindControlAt, CPaintManagerUI::FindControl): which
// controls it may return. A container applies them to its children too.
enum : UINT {
    UIFIND_ALL = 0x00,
    UIFIND_VISIBLE = 0x01,    // hidden controls, and everything inside them, are skipped
    UIFIND_ENABLED = 0x02,    // disabled controls, and everything inside them, are skipped
    UIFIND_HITTEST = 0x04,    // only where the point lies inside the control, within its parent's clip
    UIFIND_TOP_FIRST = 0x10,  // later siblings (painted on top) first; else in document order
    UIFIND_MOUSEENABLED =
        0x20,  // mouse="false" controls let the point through; mousechild="false" hides children
};
// What the mouse hits: the deepest visible, mouse-enabled control under the point, topmost first.
inline constexpr UINT UIFIND_MOUSE = UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_MOUSEENABLED | UIFIND_TOP_FIRST;

// Delegates called with a pointer to the event (TEventUI* for CControlUI::OnEvent). A delegate
// returning false stops the event: later delegates and the control's own DoEvent do not see it.
class UILIB_API CEventSource {
public:
    using Delegate = std::function<bool(void*)>;
    void operator+=(Delegate delegate) { m_delegates.push_back(std::move(delegate)); }
    bool IsEmpty() const { return m_delegates.empty(); }
    bool operator()(void* param) const;

private:
    std::vector<Delegate> m_delegates;
};

// A windowless control: a rectangle of its window, laid out by its parent and painted with
// QPainter by the window's paint manager. Colours are 0xAARRGGBB; 0 means "none".
class UILIB_API CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual LPCTSTR GetClass() const;
    // The row side of a list's row, null for other controls: lists ask it of each of their
    // thousands of rows, where a cross-cast would compare type names across modules.
    virtual IListItemUI* GetListItem() { return nullptr; }
    // Whether the control is entered and left as one with its children: the paint manager tells
    // it the pointer's enter when it comes onto the control or any control inside it from outside,
    // and the leave only when it goes out of all of them (list rows, a part that shows its
    // controls under the pointer); other controls are left for a child they hold.
    virtual bool HoverSpansChildren() { return GetListItem() != nullptr; }

    const CDuiString& GetName() const { return m_sName; }
    void SetName(LPCTSTR name) { m_sName = name; }
    // The text with each "<langid::key>" replaced by the key's text in the control's language
    // group (a key the group lacks stays as written).
    virtual CDuiString GetText() const;
    virtual void SetText(LPCTSTR text);
    // The text shown while the mouse rests on the control (attribute "tooltip"); language
    // placeholders are replaced as in the text.
    virtual CDuiString GetToolTip() const;
    virtual void SetToolTip(LPCTSTR text);
    // The group of the language file that "<langid::key>" placeholders are looked up in
    // (attribute "langgroup"): the control's own, else its nearest ancestor's.
    void SetLanguageGroup(LPCTSTR group) { SetRareText(&RareTexts::languageGroup, group); }
    CDuiString GetLanguageGroup() const;
    // The virtual window (page) the control belongs to: its own, else its parent's.
    void SetVirtualWnd(LPCTSTR name);
    CDuiString GetVirtualWnd() const;
    UINT_PTR GetTag() const { return m_tag; }
    void SetTag(UINT_PTR tag) { m_tag = tag; }
    // A text the control's user keeps with it (attribute "userdata"); the toolkit never reads it.
    const CDuiString& GetUserData() const { return Rare().userData; }
    void SetUserData(LPCTSTR data) { SetRareText(&RareTexts::userData, data); }

    // Expires when the control is deleted: work queued for later holds this instead of the pointer.
    // Made at the first ask (UI thread, like every use of a control): most controls are never asked.
    std::weak_ptr<void> GetLifeToken() const {
        if (!m_life) m_life = std::make_shared<char>(0);
        return m_life;
    }

    CPaintManagerUI* GetManager() const { return m_pManager; }
    CControlUI* GetParent() const { return m_pParent; }
    // Joins a window (and its subtree with it); called when a control is added to a container.
    // The first time a control joins a manager, its DoInit runs (children before their container).
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent);
    // Finds its page again (its own name or its parent's page), and so does everything below it.
    virtual void PageChanged();
    virtual void DoInit() {}

    // Layout: the rectangle given by the parent, and what the control asks of it.
    const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc);
    // Moves the control by (dx, dy); a control is placed again at the moved rectangle.
    virtual void Shift(int dx, int dy);
    // Takes `rc` as its rectangle and lays out its insides only when it is next placed: for a
    // control that is out of view before and after.
    void Park(RECT rc) {
        m_rcItem = rc;
        m_bUpdateNeeded = true;
    }
    // The size the control asks of its layout given the space `available` (0 on an axis: take a
    // share or fill). Default: the fixed size, each set axis clamped to its min/max.
    virtual SIZE EstimateSize(SIZE available);
    int GetFixedWidth() const { return m_cxyFixed.cx; }
    void SetFixedWidth(int cx);
    int GetFixedHeight() const { return m_cxyFixed.cy; }
    void SetFixedHeight(int cy);
    // The size an EstimateSize override measured, kept as the fixed one without asking for a
    // layout: the layout that asked for the estimate places the control with what it returned.
    // (SetFixedHeight there asked the running layout for another one, and that one for the next.)
    void SetMeasuredHeight(int cy);
    void SetMeasuredWidth(int cx);
    int GetMinWidth() const { return m_cxyMin.cx; }
    void SetMinWidth(int cx);
    int GetMaxWidth() const { return m_cxyMax.cx; }
    void SetMaxWidth(int cx);
    int GetMinHeight() const { return m_cxyMin.cy; }
    void SetMinHeight(int cy);
    int GetMaxHeight() const { return m_cxyMax.cy; }
    void SetMaxHeight(int cy);
    const RECT& GetPadding() const { return m_rcPadding; }
    void SetPadding(RECT rc);
    bool IsFloat() const { return m_bFloat; }
    void SetFloat(bool floating);
    // Offset of a floating control from its parent's top-left corner.
    POINT GetFixedXY() const { return m_ptFixedXY; }
    void SetFixedXY(POINT pt);

    DWORD GetBkColor() const { return m_dwBkColor; }
    void SetBkColor(DWORD color);
    const CDuiString& GetBkImage() const { return Rare().bkImage; }
    virtual void SetBkImage(LPCTSTR image);
    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetTextColor(DWORD color);
    int GetFont() const { return m_iFont; }
    void SetFont(int index);
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int size);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD color);

    virtual bool IsVisible() const { return m_bVisible; }
    virtual void SetVisible(bool visible);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enabled);
    bool IsFocused() const;
    void SetFocus();
    // Whether a press gives this control the keyboard focus.
    virtual bool CanFocus() const { return false; }

    // Input method, asked of the focused control: whether it takes composed text, whether what
    // is typed is sensitive (hidden, not remembered), where the caret is (window client
    // coordinates; false when there is none), and the text being composed (shown, not yet typed).
    virtual bool IsInputMethodEnabled() const { return false; }
    virtual bool IsSensitiveInput() const { return false; }
    virtual bool GetCaretRect(RECT& rc);
    virtual void SetCompositionText(LPCTSTR text);

    // Name look-up over the subtree, and the deepest control of the subtree that passes the
    // UIFIND_ flags for the point (without UIFIND_HITTEST the point does not matter).
    virtual CControlUI* FindControl(LPCTSTR name);
    virtual CControlUI* FindControlAt(POINT pt, UINT flags);

    // Binds the action-script groups named in `action` ("enter|leave"; see
    // CPaintManagerUI::AddActionScriptGroup), looked up on `manager` or, when null, on the
    // control's own paint manager when the event comes. Stops what the previous binding played;
    // an empty text binds nothing.
    void SetAction(LPCTSTR action, CPaintManagerUI* manager = nullptr);

    // The one entry for events: the OnEvent delegates first, then DoEvent unless one said false;
    // the bound action scripts start on mouse enter and leave whatever those did.
    void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);
    CEventSource OnEvent;

    // Whether the mouse hits this control (else the point goes to what lies beneath it).
    bool IsMouseEnabled() const { return m_bMouseEnabled; }
    void SetMouseEnabled(bool enabled) { m_bMouseEnabled = enabled; }
    // Runs the control's action ("click" for buttons); false when disabled or not clickable.
    virtual bool Activate();

    virtual void SetAttribute(LPCTSTR name, LPCTSTR value);

    void Invalidate();
    // This control lays out its children again (from its current rectangle) before the next paint.
    void NeedUpdate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    // The control's own size or visibility changed: its parent lays out again.
    void NeedParentUpdate();

    virtual void DoPaint(QPainter& painter, const RECT& rcPaint);

protected:
    virtual void PaintBkColor(QPainter& painter);
    virtual void PaintBkImage(QPainter& painter);
    virtual void PaintStatusImage(QPainter& painter);
    virtual void PaintText(QPainter& painter);
    // Between the control's own content and its border (containers paint their children here).
    virtual void PaintChildren(QPainter& painter, const RECT& rcPaint);
    virtual void PaintBorder(QPainter& painter);
    // Draws an image description (a file name, or key='value' pairs: file/res, dest, source,
    // corner, mask, zoomalg, gray, fade; see docs/uilib.md) into this control's rectangle; false
    // when the image cannot be had.
    bool DrawImage(QPainter& painter, const CDuiString& image);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    // Takes `parent` as its parent, and the page that comes with it.
    void TakeParent(CControlUI* parent);

private:
    // Texts most controls never get (a long list's rows none), kept apart from the control: it
    // carries one pointer for them until one is set to something.
    struct RareTexts {
        CDuiString toolTip;
        CDuiString languageGroup;
        CDuiString virtualWnd;
        CDuiString userData;
        CDuiString bkImage;
    };
    std::unique_ptr<RareTexts> m_rare;
    // The control at or above this one that names its page (null: none), kept as parents are
    // taken and pages named: every notification asks for its sender's page, and a walk up the
    // parents met a cache miss at each part of a row not touched since it was made (a tick's box,
    // its row's layout and the row).
    const CControlUI* m_pPage = nullptr;

protected:
    mutable std::shared_ptr<void> m_life;
    CDuiString m_sName;
    CDuiString m_sText;
    UINT_PTR m_tag = 0;
    RECT m_rcItem;
    SIZE m_cxyFixed;
    SIZE m_cxyMin;
    SIZE m_cxyMax{9999, 9999};
    RECT m_rcPadding;
    POINT m_ptFixedXY;
    bool m_bInited = false;
    bool m_bUpdateNeeded = true;

private:
    friend class CContainerUI;
    // The paint steps in their order, under whatever clip DoPaint chose.
    void PaintSteps(QPainter& painter, const RECT& rcPaint);
    // How many containers' children hold this control (255: many, never counted down), kept by
    // the containers themselves (not by SetManager, which anyone may call): a control held by
    // none needs no search for being a duplicate. It sits in the padding before the next member,
    // so the layout stays as it was.
    unsigned char m_nHeld = 0;

protected:
    // Counts NeedUpdate calls: a container tells its own scroll's request from its children's.
    unsigned m_nUpdateRequests = 0;
    bool m_bMouseEnabled = true;
    bool m_bFloat = false;
    bool m_bVisible = true;
    bool m_bEnabled = true;
    DWORD m_dwBkColor = 0;
    DWORD m_dwTextColor = 0xFF000000;
    int m_iFont = -1;
    int m_nBorderSize = 0;
    DWORD m_dwBorderColor = 0;
    std::unique_ptr<detail::ActionPlayer> m_actions;

private:
    // The control's texts, or a shared empty set while it has none.
    const RareTexts& Rare() const;
    // Sets one of them; clearing one that was never set makes no record.
    void SetRareText(CDuiString RareTexts::*text, LPCTSTR value);
};

}  // namespace UiLib
