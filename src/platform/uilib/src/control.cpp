/*
 * Gives a control its default state and behaviour: position, size limits, colours, texts, event
 * handling and painting. Setters that alter only the look ask for a repaint through Invalidate,
 * while those that alter size or placement go through NeedParentUpdate, so that the parent lays
 * its children out again. Input enters at Event, which offers it to the action player and the
 * OnEvent delegates before DoEvent handles it or hands it up to the parent. Painting enters at
 * DoPaint, which sets up the clip and runs the paint steps in a fixed order. The manager pointer
 * may be null, and requests to it are then skipped.
 */
#include "uilib/control.h"

#include <QPainter>
#include <algorithm>

#include "changed_value.h"
#include "action_script.h"
#include "attributes.h"
#include "language_text.h"
#include "paint_region.h"
#include "plain_paint.h"
#include "render.h"
#include "uilib/paint_manager.h"

namespace UiLib {

using detail::same;

namespace {

// The presses a list row acts on (selection, "itemclick", "itemdbclick", "menu"); its hover
// the paint manager tells the row itself.
bool is_row_pointer_event(int type) {
    return type == UIEVENT_BUTTONDOWN || type == UIEVENT_DBLCLICK || type == UIEVENT_RBUTTONDOWN;
}

// The search starts at the parent, so a row does not count as lying in itself. This is what ends
// the forwarding in DoEvent once a press has reached the row.
bool lies_in_list_row(CControlUI& control) {
    for (CControlUI* at = control.GetParent(); at; at = at->GetParent()) {
        if (at->GetListItem()) return true;
    }
    return false;
}

}  // namespace

// Calls the delegates in order and stops at the first that returns false; empty ones are skipped.
// With no delegates the result is true. One added during the run is first called by the next
// event, since the loop walks a copy.
bool CEventSource::operator()(void* param) const {
    // A delegate may add another while this runs.
    for (const Delegate& delegate : std::vector<Delegate>(m_delegates)) {
        if (delegate && !delegate(param)) {
            return false;
        }
    }
    return true;
}

CControlUI::CControlUI() = default;

// A control that was never given a manager has nothing to take back from one.
CControlUI::~CControlUI() {
    if (m_pManager) {
        m_pManager->KillTimer(this);
        m_pManager->ReapObjects(this);
    }
}

LPCTSTR CControlUI::GetClass() const {
    return L"ControlUI";
}

// m_pPage is either null or a control with a non-empty virtualWnd, so its m_rare exists and needs
// no test here.
CDuiString CControlUI::GetVirtualWnd() const {
    return m_pPage ? m_pPage->m_rare->virtualWnd : CDuiString();
}

// The name must be stored before PageChanged, because TakeParent reads it to decide whether this
// control is its own page.
void CControlUI::SetVirtualWnd(LPCTSTR name) {
    SetRareText(&RareTexts::virtualWnd, name);
    PageChanged();
}

// The page is the nearest control, counting from this one upwards, that has a virtualWnd name. The
// parent's cached answer is copied instead of walking the tree, so a parent must have its own page
// settled before its children take it.
void CControlUI::TakeParent(CControlUI* parent) {
    m_pParent = parent;
    m_pPage = m_rare && !m_rare->virtualWnd.IsEmpty() ? this : parent ? parent->m_pPage : nullptr;
}

void CControlUI::PageChanged() {
    TakeParent(m_pParent);
}

// The nearest group wins: a control's own comes before its parent's, and an empty one means "ask
// further up". The result is empty when no ancestor has one.
CDuiString CControlUI::GetLanguageGroup() const {
    for (const CControlUI* c = this; c; c = c->m_pParent) {
        if (!c->Rare().languageGroup.IsEmpty()) {
            return c->Rare().languageGroup;
        }
    }
    return CDuiString();
}

// Most texts hold no placeholder: their language group is not looked for (every label's text is
// read at every paint).
CDuiString CControlUI::GetText() const {
    return detail::has_language_placeholder(m_sText) ? detail::resolve_language(m_sText, GetLanguageGroup())
                                                     : m_sText;
}

CDuiString CControlUI::GetToolTip() const {
    const CDuiString& toolTip = Rare().toolTip;
    return detail::has_language_placeholder(toolTip) ? detail::resolve_language(toolTip, GetLanguageGroup())
                                                     : toolTip;
}

void CControlUI::SetToolTip(LPCTSTR text) {
    SetRareText(&RareTexts::toolTip, text);
}

// Returns one shared empty block when this control has none, so readers need no null test. Writing
// must go through SetRareText, which gives the control a block of its own.
const CControlUI::RareTexts& CControlUI::Rare() const {
    static const RareTexts none;
    return m_rare ? *m_rare : none;
}

void CControlUI::SetRareText(CDuiString RareTexts::*text, LPCTSTR value) {
    if (!value) value = L"";
    // Clearing a text that was never set must not allocate a block. Once there is a block, an
    // empty value is stored in it like any other and the block stays.
    if (!m_rare && *value == L'\0') return;
    if (!m_rare) m_rare = std::make_unique<RareTexts>();
    (*m_rare).*text = value;
}

// The comparison is with the raw text: m_sText keeps its language placeholders, and GetText
// resolves them at each read.
void CControlUI::SetText(LPCTSTR text) {
    if (detail::assign_changed(m_sText, text ? text : L"")) Invalidate();
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    m_pManager = manager;
    TakeParent(parent);
    // DoInit runs once, at the first non-null manager, when manager, parent and page are already
    // in place. The flag is set before the call, so a SetManager made from inside DoInit does not
    // start it again.
    if (manager && !m_bInited) {
        m_bInited = true;
        DoInit();
    }
}

void CControlUI::SetPos(RECT rc) {
    // The rectangle is stored first because Invalidate reads m_rcItem. Being placed is also what
    // settles a pending update request.
    m_rcItem = rc;
    m_bUpdateNeeded = false;
    Invalidate();
}

// Both edges move by the same amount, so the size stays: left 10 and right 50 with dx 5 become 15
// and 55. Going through SetPos also brings its repaint request.
void CControlUI::Shift(int dx, int dy) {
    SetPos(RECT{m_rcItem.left + dx, m_rcItem.top + dy, m_rcItem.right + dx, m_rcItem.bottom + dy});
}

// The available size is ignored here. A result of 0 means that no fixed size is set, and the
// minimum is not applied to it.
SIZE CControlUI::EstimateSize(SIZE) {
    auto limit = [](int fixed, int min, int max) {
        // The minimum wins over a smaller maximum, which also keeps the bounds in the order
        // std::clamp requires: fixed 50, min 80, max 60 becomes clamp(50, 80, 80), which is 80.
        return fixed > 0 ? std::clamp(fixed, min, std::max(min, max)) : 0;
    };
    return SIZE{limit(m_cxyFixed.cx, m_cxyMin.cx, m_cxyMax.cx),
                limit(m_cxyFixed.cy, m_cxyMin.cy, m_cxyMax.cy)};
}

// Negative sizes are stored as 0, here and in the other size setters. An unchanged value asks for
// no new layout.
void CControlUI::SetFixedWidth(int cx) {
    if (detail::assign_changed(m_cxyFixed.cx, cx < 0 ? 0 : cx)) NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
    if (detail::assign_changed(m_cxyFixed.cy, cy < 0 ? 0 : cy)) NeedParentUpdate();
}

// Unlike SetFixedHeight, this stores the height without asking for a layout, so it can be used
// while one is running without causing another.
void CControlUI::SetMeasuredHeight(int cy) {
    m_cxyFixed.cy = cy < 0 ? 0 : cy;
}

void CControlUI::SetMeasuredWidth(int cx) {
    m_cxyFixed.cx = cx < 0 ? 0 : cx;
}

void CControlUI::SetMinWidth(int cx) {
    if (detail::assign_changed(m_cxyMin.cx, cx < 0 ? 0 : cx)) NeedParentUpdate();
}

void CControlUI::SetMaxWidth(int cx) {
    if (detail::assign_changed(m_cxyMax.cx, cx < 0 ? 0 : cx)) NeedParentUpdate();
}

void CControlUI::SetMinHeight(int cy) {
    if (detail::assign_changed(m_cxyMin.cy, cy < 0 ? 0 : cy)) NeedParentUpdate();
}

void CControlUI::SetMaxHeight(int cy) {
    if (detail::assign_changed(m_cxyMax.cy, cy < 0 ? 0 : cy)) NeedParentUpdate();
}

void CControlUI::SetPadding(RECT rc) {
    if (detail::assign_changed(m_rcPadding, rc)) NeedParentUpdate();
}

void CControlUI::SetFloat(bool floating) {
    if (detail::assign_changed(m_bFloat, floating)) NeedParentUpdate();
}

void CControlUI::SetFixedXY(POINT pt) {
    if (detail::assign_changed(m_ptFixedXY, pt)) NeedParentUpdate();
}

void CControlUI::SetBkColor(DWORD color) {
    if (detail::assign_changed(m_dwBkColor, color)) Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR image) {
    if (Rare().bkImage == (image ? image : L"")) return;
    SetRareText(&RareTexts::bkImage, image);
    Invalidate();
}

void CControlUI::SetTextColor(DWORD color) {
    if (detail::assign_changed(m_dwTextColor, color)) Invalidate();
}

void CControlUI::SetFont(int index) {
    if (detail::assign_changed(m_iFont, index)) Invalidate();
}

void CControlUI::SetBorderSize(int size) {
    if (detail::assign_changed(m_nBorderSize, size < 0 ? 0 : size)) Invalidate();
}

void CControlUI::SetBorderColor(DWORD color) {
    if (detail::assign_changed(m_dwBorderColor, color)) Invalidate();
}

void CControlUI::SetVisible(bool visible) {
    if (m_bVisible == visible) {
        return;
    }
    // The flag changes before the manager is called, so code reached from there already sees the
    // control as hidden. The parent is updated in both directions, since showing or hiding can
    // move the siblings.
    m_bVisible = visible;
    if (!visible && m_pManager) {
        m_pManager->ReapObjects(this);
    }
    NeedParentUpdate();
}

void CControlUI::SetEnabled(bool enabled) {
    if (detail::assign_changed(m_bEnabled, enabled)) Invalidate();
}

bool CControlUI::GetCaretRect(RECT&) {
    return false;
}

void CControlUI::SetCompositionText(LPCTSTR) {}

bool CControlUI::IsFocused() const {
    return m_pManager && m_pManager->GetFocus() == this;
}

void CControlUI::SetFocus() {
    if (m_pManager) {
        m_pManager->SetFocus(this);
    }
}

CControlUI* CControlUI::FindControl(LPCTSTR name) {
    // A search by name asks every control of a tree: most differ at the first letter.
    const wchar_t first = name ? name[0] : L'\0';
    return m_sName.GetData()[0] == first && m_sName == name ? this : nullptr;
}

// Each flag adds one condition. With no flags the control is returned whatever its state, even if
// the point lies outside it.
CControlUI* CControlUI::FindControlAt(POINT pt, UINT flags) {
    if (((flags & UIFIND_VISIBLE) && !IsVisible()) || ((flags & UIFIND_ENABLED) && !IsEnabled()) ||
        ((flags & UIFIND_MOUSEENABLED) && !m_bMouseEnabled) ||
        ((flags & UIFIND_HITTEST) && !detail::contains(m_rcItem, pt))) {
        return nullptr;
    }
    return this;
}

void CControlUI::SetAction(LPCTSTR action, CPaintManagerUI* manager) {
    // A running player is stopped before it is destroyed and before a new one takes its place. A
    // null or empty action just removes the old one.
    if (m_actions) {
        m_actions->stop_all();
        m_actions.reset();
    }
    if (action && *action) {
        m_actions = std::make_unique<detail::ActionPlayer>(*this, action, manager);
    }
}

void CControlUI::Event(TEventUI& event) {
    // A timer that the action player claims as its own goes no further: neither the delegates nor
    // DoEvent see it.
    if (event.Type == UIEVENT_TIMER && m_actions && m_actions->on_timer(static_cast<UINT>(event.wParam))) {
        return;
    }
    // A delegate returning false keeps the event from DoEvent, but not from the action player
    // below, which still gets mouse enter and leave.
    if (OnEvent.IsEmpty() || OnEvent(&event)) {
        DoEvent(event);
    }
    if ((event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE) && m_actions) {
        m_actions->on_event(event.Type);
    }
}

// Forwarding calls the parent's DoEvent, not its Event, so the parent's OnEvent delegates are not
// run for an event that came up from a child.
void CControlUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER) {
        if (m_pManager) {
            m_pManager->SendNotify(this, L"timer", event.wParam, event.lParam);
        }
    } else if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) {
        Invalidate();
    } else if (event.Type == UIEVENT_SCROLLWHEEL && m_pParent) {
        // A control that does not scroll hands the wheel to its container.
        m_pParent->DoEvent(event);
    } else if (is_row_pointer_event(event.Type) && m_pParent && lies_in_list_row(*this)) {
        // The pointer goes to the deepest control under it and no further: a row's texts,
        // pictures and inner layouts, doing nothing with it, would keep the presses and the menu
        // from their row. A control that acts on it (a button) does not come here.
        m_pParent->DoEvent(event);
    }
}

bool CControlUI::Activate() {
    return false;
}

// Every attribute of every skin element that no class above handles comes here: the names are
// told apart by their first letter before any is compared in full.
void CControlUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (!name) {
        return;
    }
    // A new attribute must go under the case of its first letter, or it is never found. The cases
    // are lower-case, so a name starting with a capital, like an empty one, is ignored.
    switch (name[0]) {
        case L'n':
            if (same(name, L"name")) SetName(value);
            break;
        case L't':
            if (same(name, L"text")) {
                SetText(value);
            } else if (same(name, L"textcolor")) {
                SetTextColor(detail::parse_color(value));
            } else if (same(name, L"tooltip")) {
                SetToolTip(value);
            }
            break;
        case L'u':
            if (same(name, L"userdata")) SetUserData(value);
            break;
        case L'p':
            if (same(name, L"pos")) {
                // The rectangle is split into a place and a size: left 10, top 20, right 110,
                // bottom 50 gives the point (10, 20), width 100 and height 30. It does not make
                // the control floating; that is the "float" attribute's work.
                RECT rc = detail::parse_rect(value);
                SetFixedXY(POINT{rc.left, rc.top});
                SetFixedWidth(rc.right - rc.left);
                SetFixedHeight(rc.bottom - rc.top);
            } else if (same(name, L"padding")) {
                SetPadding(detail::parse_rect(value));
            }
            break;
        case L'w':
            if (same(name, L"width")) SetFixedWidth(detail::parse_int(value));
            break;
        case L'h':
            if (same(name, L"height")) SetFixedHeight(detail::parse_int(value));
            break;
        case L'm':
            if (same(name, L"mouse")) {
                SetMouseEnabled(detail::parse_bool(value));
            } else if (same(name, L"minwidth")) {
                SetMinWidth(detail::parse_int(value));
            } else if (same(name, L"maxwidth")) {
                SetMaxWidth(detail::parse_int(value));
            } else if (same(name, L"minheight")) {
                SetMinHeight(detail::parse_int(value));
            } else if (same(name, L"maxheight")) {
                SetMaxHeight(detail::parse_int(value));
            }
            break;
        case L'f':
            if (same(name, L"float")) {
                SetFloat(detail::parse_bool(value));
            } else if (same(name, L"font")) {
                SetFont(detail::parse_int(value));
            }
            break;
        case L'b':
            if (same(name, L"bkcolor")) {
                SetBkColor(detail::parse_color(value));
            } else if (same(name, L"bkimage")) {
                SetBkImage(value);
            } else if (same(name, L"bordersize")) {
                SetBorderSize(detail::parse_int(value));
            } else if (same(name, L"bordercolor")) {
                SetBorderColor(detail::parse_color(value));
            }
            break;
        case L'l':
            if (same(name, L"langgroup")) SetLanguageGroup(value);
            break;
        case L'v':
            if (same(name, L"visible")) SetVisible(detail::parse_bool(value));
            break;
        case L'e':
            if (same(name, L"enabled")) SetEnabled(detail::parse_bool(value));
            break;
        default:
            break;
    }
}

void CControlUI::Invalidate() {
    if (m_pManager) {
        m_pManager->Invalidate(m_rcItem);
    }
}

// The flag is cleared again by SetPos, while the counter is not, so it still shows that a request
// was made. Both are kept even without a manager.
void CControlUI::NeedUpdate() {
    m_bUpdateNeeded = true;
    ++m_nUpdateRequests;
    if (m_pManager) {
        m_pManager->NeedUpdate(m_rcItem);
    }
}

// The parent decides where its children go, so it is the one to lay out again. A control without a
// parent asks for itself.
void CControlUI::NeedParentUpdate() {
    if (m_pParent) {
        m_pParent->NeedUpdate();
    } else {
        NeedUpdate();
    }
}

void CControlUI::DoPaint(QPainter& painter, const RECT& rcPaint) {
    if (!detail::intersects(m_rcItem, rcPaint) || !detail::paint_region::reaches(m_rcItem)) {
        return;
    }
    if (detail::plain_paint::paints_inside(*this)) {
        // The toolkit's own classes keep inside their rectangle by themselves, and leave the
        // painter's state as they found it: a state saved and clipped for each of them would
        // change no pixel.
        const detail::unclipped_paint unclipped(*this);
        // This must run while the unclipped object is in scope: DrawImage asks unclipped_paint::is
        // for this control and passes the answer on to the drawing code.
        PaintSteps(painter, rcPaint);
        return;
    }
    painter.save();
    // IntersectClip narrows the clip already set by the controls around this one; replacing it
    // would let a child paint outside its container. The restore below undoes it for the next
    // sibling.
    painter.setClipRect(detail::to_qrect(m_rcItem), Qt::IntersectClip);
    PaintSteps(painter, rcPaint);
    painter.restore();
}

// Later steps paint over earlier ones, so the order matters: the text lies above the images, the
// children above the text, and the border above the children.
void CControlUI::PaintSteps(QPainter& painter, const RECT& rcPaint) {
    PaintBkColor(painter);
    PaintBkImage(painter);
    PaintStatusImage(painter);
    PaintText(painter);
    PaintChildren(painter, rcPaint);
    PaintBorder(painter);
}

void CControlUI::PaintBkColor(QPainter& painter) {
    // Not filled where children cover all of it with opaque colour: they paint over every pixel.
    if (m_dwBkColor != 0 && !detail::plain_paint::fill_hidden(*this, painter)) {
        painter.fillRect(detail::to_qrect(m_rcItem), detail::to_qcolor(m_dwBkColor));
    }
}

void CControlUI::PaintBkImage(QPainter& painter) {
    if (const CDuiString& image = Rare().bkImage; !image.IsEmpty()) {
        DrawImage(painter, image);
    }
}

void CControlUI::PaintStatusImage(QPainter&) {}

void CControlUI::PaintText(QPainter&) {}

void CControlUI::PaintChildren(QPainter&, const RECT&) {}

void CControlUI::PaintBorder(QPainter& painter) {
    if (m_nBorderSize <= 0 || m_dwBorderColor == 0) {
        return;
    }
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 below. With top 10,
    // height 20 and a border of 2, bottom() is 29 and the lower strip starts at 28, covering rows
    // 28 and 29.
    QRect rc = detail::to_qrect(m_rcItem);
    QColor color = detail::to_qcolor(m_dwBorderColor);
    int b = m_nBorderSize;
    // A border wider than the control stays inside it.
    for (const QRect& side :
         {QRect(rc.left(), rc.top(), rc.width(), b), QRect(rc.left(), rc.bottom() + 1 - b, rc.width(), b),
          QRect(rc.left(), rc.top(), b, rc.height()), QRect(rc.right() + 1 - b, rc.top(), b, rc.height())})
        painter.fillRect(side.intersected(rc), color);
}

bool CControlUI::DrawImage(QPainter& painter, const CDuiString& image) {
    return detail::draw_image(painter, m_rcItem, detail::parse_image(image.GetData()),
                              detail::unclipped_paint::is(*this));
}

}  // namespace UiLib
