/*
 * Turns mouse events into button state and notifications, and picks the image to draw from that
 * state. A press sets the pushed flag, and a release inside the button calls Activate, which sends
 * "click"; an option updates its selection before that, so "selectchanged" precedes the click.
 * Options of one group find each other through the paint manager's list, so an option has to leave
 * and join it as its name or manager changes. For painting, each class tries its own state images
 * first and falls back to those of a simpler state.
 */
#include "uilib/button.h"

#include "attributes.h"
#include "render.h"
#include "uilib/paint_manager.h"
#include "uilib/tab_layout.h"

namespace UiLib {

CButtonUI::CButtonUI() {
    m_uTextStyle = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
}

LPCTSTR CButtonUI::GetClass() const {
    return L"ButtonUI";
}

void CButtonUI::DoEvent(TEventUI& event) {
    // A disabled button neither changes its flags nor clicks; the label gets the event instead.
    if (!IsEnabled()) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_MOUSEENTER:
            m_bHot = true;
            Invalidate();
            break;
        case UIEVENT_MOUSELEAVE:
            m_bHot = false;
            Invalidate();
            break;
        case UIEVENT_BUTTONDOWN:
        // The second press of a quick pair counts as a press too, so the release after it clicks
        // again.
        case UIEVENT_DBLCLICK:
            m_bPushed = true;
            Invalidate();
            break;
        case UIEVENT_BUTTONUP:
            // A release counts only after a press on this button. Outside the rectangle it just
            // ends the press, without a click.
            if (m_bPushed) {
                m_bPushed = false;
                Invalidate();
                // Last: the click handler may delete this button.
                if (detail::contains(m_rcItem, event.ptMouse)) {
                    Activate();
                }
            }
            break;
        default:
            CLabelUI::DoEvent(event);
    }
}

// True means that "click" was sent. No member is touched after SendNotify, since the button may be
// gone by then.
bool CButtonUI::Activate() {
    if (!IsEnabled() || !IsVisible() || !m_pManager) {
        return false;
    }
    m_pManager->SendNotify(this, L"click");
    return true;
}

void CButtonUI::SetEnabled(bool enabled) {
    // While disabled the button handles no leave or release, so a flag left set would still show
    // it as hot or pushed once it is enabled again.
    if (!enabled) {
        m_bHot = false;
        m_bPushed = false;
    }
    CLabelUI::SetEnabled(enabled);
}

void CButtonUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"normalimage")) {
        m_sNormalImage = value;
    } else if (detail::same(name, L"hotimage")) {
        m_sHotImage = value;
    } else if (detail::same(name, L"pushedimage")) {
        m_sPushedImage = value;
    } else if (detail::same(name, L"disabledimage")) {
        m_sDisabledImage = value;
    } else if (detail::same(name, L"foreimage")) {
        m_sForeImage = value;
    } else {
        CLabelUI::SetAttribute(name, value);
        // The label has dealt with the attribute, so the repaint below is for the image names
        // only.
        return;
    }
    Invalidate();
}

// Disabled goes before pushed, and pushed before hot. A pushed button without a pushed image shows
// the normal one, even when it is also hot and has a hot image. False means nothing was drawn,
// which lets a caller try another set.
bool CButtonUI::DrawStateImage(QPainter& painter, const StateImages& images) {
    // The most specific state image that is set, falling back to the normal one.
    const CDuiString* state = !IsEnabled() ? &images.disabled
                              : m_bPushed  ? &images.pushed
                              : m_bHot     ? &images.hot
                                           : nullptr;
    if (state && !state->IsEmpty() && DrawImage(painter, *state)) {
        return true;
    }
    return !images.normal.IsEmpty() && DrawImage(painter, images.normal);
}

void CButtonUI::SetForeImage(LPCTSTR image) {
    m_sForeImage = image ? image : L"";
    Invalidate();
}

void CButtonUI::PaintStatusImage(QPainter& painter) {
    PaintStateImage(painter);
    // Drawn after the state image, so it lies on top of it in whatever state the button is.
    if (!m_sForeImage.IsEmpty()) {
        DrawImage(painter, m_sForeImage);
    }
}

void CButtonUI::PaintStateImage(QPainter& painter) {
    DrawStateImage(painter, {m_sNormalImage, m_sHotImage, m_sPushedImage, m_sDisabledImage});
}

// The group list holds plain pointers, so an option must leave it before it is destroyed.
COptionUI::~COptionUI() {
    if (m_pManager && !m_sGroupName.IsEmpty()) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
}

LPCTSTR COptionUI::GetClass() const {
    return L"OptionUI";
}

void COptionUI::SetGroup(LPCTSTR group) {
    // Removal goes by name, so the old group is left before the name is replaced. Without a
    // manager only the name is stored, and SetManager joins the group later.
    if (m_pManager && !m_sGroupName.IsEmpty()) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
    m_sGroupName = group;
    if (m_pManager && !m_sGroupName.IsEmpty()) {
        m_pManager->AddOptionGroup(m_sGroupName, this);
    }
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    // The old manager is reached through m_pManager, so its group is left before the base class
    // takes the new one.
    if (m_pManager && m_pManager != manager && !m_sGroupName.IsEmpty()) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
    CButtonUI::SetManager(manager, parent);
    if (manager && !m_sGroupName.IsEmpty()) {
        manager->AddOptionGroup(m_sGroupName, this);
        // A skin's "selected" is applied before the option knew its group's other members.
        if (m_bSelected) {
            ClearOthersOfGroup();
        }
    }
}

// Needs a manager, which both callers check. The others get Selected(false), which does not come
// back here, so the calls do not recurse.
void COptionUI::ClearOthersOfGroup() {
    const auto* group = m_pManager->GetOptionGroup(m_sGroupName);
    if (!group) {
        return;
    }
    // Walks a copy of the list, because each deselection sends a notification whose handler may
    // change the group.
    for (CControlUI* other : std::vector<CControlUI*>(*group)) {
        if (auto* option = dynamic_cast<COptionUI*>(other); option && option != this) {
            option->Selected(false);
        }
    }
}

void COptionUI::Selected(bool selected) {
    if (m_bSelected == selected) {
        // A skin's "selected" may come before its tab layout is in the tree.
        if (selected) {
            SelectBoundPage();
        }
        return;
    }
    // Set before the others are cleared, so their handlers already see this option as selected.
    // When B replaces A, A sends "selectchanged" first, then B's page is shown, then B sends its
    // own.
    m_bSelected = selected;
    if (selected && m_pManager && !m_sGroupName.IsEmpty()) {
        ClearOthersOfGroup();
    }
    if (selected) {
        SelectBoundPage();
    }
    Invalidate();
    if (m_pManager) {
        m_pManager->SendNotify(this, L"selectchanged");
    }
}

// The index and the layout name may come in either order: each attribute passes the stored other
// half, and SelectBoundPage does nothing until both are usable.
void COptionUI::BindTabLayout(int index, LPCTSTR layout) {
    m_iBindTabIndex = index;
    m_sBindTabLayoutName = layout ? layout : L"";
    if (m_bSelected) {
        SelectBoundPage();
    }
}

void COptionUI::SelectBoundPage() {
    if (!m_pManager || m_iBindTabIndex < 0 || m_sBindTabLayoutName.IsEmpty()) {
        return;
    }
    // A name that finds no control, or one that is not a tab layout, is ignored.
    if (auto* tabs = dynamic_cast<CTabLayoutUI*>(m_pManager->FindControl(m_sBindTabLayoutName))) {
        tabs->SelectItem(m_iBindTabIndex);
    }
}

bool COptionUI::Activate() {
    if (!IsEnabled() || !IsVisible()) {
        return false;
    }
    // In a group a click can only select, so one member stays chosen; an option without a group
    // toggles.
    Selected(m_sGroupName.IsEmpty() ? !m_bSelected : true);
    return CButtonUI::Activate();
}

void COptionUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"group")) {
        SetGroup(value);
    } else if (detail::same(name, L"selected")) {
        Selected(detail::parse_bool(value));
    } else if (detail::same(name, L"selectedimage")) {
        m_sSelectedImage = value;
        Invalidate();
    } else if (detail::same(name, L"selectedtextcolor")) {
        m_dwSelectedTextColor = detail::parse_color(value);
        Invalidate();
    } else if (detail::same(name, L"bindtabindex")) {
        BindTabLayout(detail::parse_int(value), m_sBindTabLayoutName.GetData());
    } else if (detail::same(name, L"bindtablayoutname")) {
        BindTabLayout(m_iBindTabIndex, value);
    } else {
        CButtonUI::SetAttribute(name, value);
    }
}

DWORD COptionUI::ShownTextColor() const {
    // A selected colour of 0 counts as not set, and the button's own colour is used.
    return m_bSelected && m_dwSelectedTextColor != 0 ? m_dwSelectedTextColor : CButtonUI::ShownTextColor();
}

void COptionUI::PaintStateImage(QPainter& painter) {
    // This one image serves the selected option whether it is hot, pushed or disabled; if it
    // cannot be drawn, the button's images are used.
    if (m_bSelected && !m_sSelectedImage.IsEmpty() && DrawImage(painter, m_sSelectedImage)) {
        return;
    }
    CButtonUI::PaintStateImage(painter);
}

LPCTSTR CCheckBoxUI::GetClass() const {
    return L"CheckBoxUI";
}

void CCheckBoxUI::Selected(bool selected) {
    // The partial state keeps m_bSelected false, so COptionUI::Selected would take Selected(false)
    // for no change and send nothing. Selected(true) is a real change and goes on to it.
    if (m_bPartial && selected == m_bSelected) {
        // Leaving the partial state for the ticked state it shares.
        m_bPartial = false;
        Invalidate();
        if (m_pManager) {
            m_pManager->SendNotify(this, L"selectchanged");
        }
        return;
    }
    m_bPartial = false;
    COptionUI::Selected(selected);
}

void CCheckBoxUI::SetPartial() {
    if (m_bPartial) {
        return;
    }
    m_bPartial = true;
    // Cleared directly, so that going from ticked to partial sends one notification, not two. A
    // click on a partial box then ticks it, as the toggle turns false into true.
    m_bSelected = false;
    Invalidate();
    if (m_pManager) {
        m_pManager->SendNotify(this, L"selectchanged");
    }
}

void CCheckBoxUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    struct Image {
        LPCTSTR name;
        CDuiString CCheckBoxUI::*member;
    };
    // Pairs each attribute name with the field it fills, so a further image needs only a row here.
    // "selectedimage" has none because COptionUI stores it.
    static const Image images[] = {
        {L"selectedhotimage", &CCheckBoxUI::m_sSelectedHotImage},
        {L"selectedpushedimage", &CCheckBoxUI::m_sSelectedPushedImage},
        {L"selecteddisabledimage", &CCheckBoxUI::m_sSelectedDisabledImage},
        {L"partialimage", &CCheckBoxUI::m_sPartialImage},
        {L"partialhotimage", &CCheckBoxUI::m_sPartialHotImage},
        {L"partialpushedimage", &CCheckBoxUI::m_sPartialPushedImage},
        {L"partialdisabledimage", &CCheckBoxUI::m_sPartialDisabledImage},
    };
    if (detail::same(name, L"group")) {
        return;  // a check box stands alone
    }
    for (const Image& image : images) {
        if (detail::same(name, image.name)) {
            this->*image.member = value;
            Invalidate();
            return;
        }
    }
    if (detail::same(name, L"partial")) {
        // A false value is ignored: it does not take the box out of the partial state.
        if (detail::parse_bool(value)) {
            SetPartial();
        }
        return;
    }
    COptionUI::SetAttribute(name, value);
}

void CCheckBoxUI::PaintStateImage(QPainter& painter) {
    // A partial box is not selected, so when its images cannot be drawn it skips the selected set
    // and looks like an unticked one.
    if (m_bPartial && DrawStateImage(painter, {m_sPartialImage, m_sPartialHotImage, m_sPartialPushedImage,
                                               m_sPartialDisabledImage})) {
        return;
    }
    // A hot ticked box without a hot image of its own shows the selected image, not the unticked
    // hot one.
    if (m_bSelected && DrawStateImage(painter, {m_sSelectedImage, m_sSelectedHotImage, m_sSelectedPushedImage,
                                                m_sSelectedDisabledImage})) {
        return;
    }
    CButtonUI::PaintStateImage(painter);
}

}  // namespace UiLib
