#include "talkpane/richtext/rich_button.h"

namespace UiLib::RichUI {

namespace {

bool contains(const RECT& rc, POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// The conversation view (class "BubbleChat") whose row holds the button, or none.
CContainerUI* bubble_view_of(CControlUI* item) {
    CControlUI* view = item ? item->GetParent() : nullptr;
    if (!view || std::wstring(view->GetClass()) != L"BubbleChat") return nullptr;
    return dynamic_cast<CContainerUI*>(view);
}

}  // namespace

void CRichButton::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_MOUSEENTER && !m_sHoverText.empty()) SetText(m_sHoverText.c_str());
    if (event.Type == UIEVENT_MOUSELEAVE && !m_sNormalText.empty()) SetText(m_sNormalText.c_str());
    if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK) m_bCaptured = true;
    if (event.Type != UIEVENT_BUTTONUP) {
        CButtonUI::DoEvent(event);
        return;
    }
    if (!m_bCaptured) return;
    m_bCaptured = false;
    if (contains(GetPos(), event.ptMouse)) {
        CControlUI* item = GetParent();
        int index = -1;
        if (CContainerUI* view = bubble_view_of(item)) {
            index = view->GetItemIndex(item);
            if (!m_ppEventHandler) {
                if (auto* owner = dynamic_cast<CRichItemBase*>(item))
                    m_ppEventHandler = owner->GetEventHandler();
            }
        }
        RichItemNotify notify = MakeNotify(item, event, index, 0, 7);
        notify.text = GetText().str();
        notify.data = GetUserData().str();
        notify.button_kind = m_nButtonKind;
        NotifyHandler(m_ppEventHandler, notify);
    }
    // The toolkit's own click is not sent; its pressed state ends with a release outside.
    TEventUI release = event;
    release.ptMouse = POINT{-1, -1};
    CButtonUI::DoEvent(release);
    Invalidate();
}

}  // namespace UiLib::RichUI
