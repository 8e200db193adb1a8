#include "talkpane/richtext/rich_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <uilib/paint_manager.h>

#include "talkpane/richtext/item_paint.h"
#include "talkpane/richtext/rich_text_ui.h"

namespace UiLib::RichUI {

namespace {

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
    // A right press asks for the row's menu, as over the part of the row the button lies on (a
    // failed picture under its retry button).
    if (event.Type == UIEVENT_RBUTTONDOWN && GetParent()) {
        GetParent()->DoEvent(event);
        return;
    }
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
            // The view's own handler when the row has none yet: a row whose button takes every
            // event over it may never have been told the view's.
            if (!m_ppEventHandler) {
                if (auto* owner = dynamic_cast<CRichItemBase*>(item))
                    m_ppEventHandler = owner->GetEventHandler();
                if (auto* rich = dynamic_cast<CRichTextUI*>(view); rich && !m_ppEventHandler)
                    m_ppEventHandler = rich->HandlerHolder();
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

CRichButton* MakeActionButton(LPCTSTR text, LPCTSTR data, int button_kind, int font,
                              EventHandlerHolder handler) {
    auto* button = new CRichButton;
    button->SetText(text);
    button->SetTextColor(0xff3a95de);
    button->SetHotTextColor(0xff66a8de);
    button->SetPushedTextColor(0xff0d80de);
    button->SetFont(font);
    button->SetFloat(true);
    button->SetButtonKind(button_kind);
    button->SetUserData(data);
    button->SetEventHandler(handler);
    return button;
}

void LayOutActionButtons(const std::vector<std::unique_ptr<RichButtonRecord>>& records, const QFont& font,
                         int right, int strip_top, int strip_bottom) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if ((*it)->kind != 1 || !(*it)->button) continue;
        CRichButton* button = (*it)->button;
        const SIZE text = measure_text(font, QString::fromStdWString(button->GetText().str()), 9999, false);
        right -= device(10);
        const int top = strip_top + (strip_bottom - strip_top - text.cy) / 2;
        const RECT placed{right - text.cx, top, right, top + text.cy};
        if (!same_rect(placed, button->GetPos())) button->SetPos(placed);
        right -= text.cx;
    }
}

void CRichButton::PaintText(QPainter& painter) {
    const DWORD normal = m_dwTextColor;
    DWORD shown = 0;
    if (!IsEnabled())
        shown = m_dwDisabledTextColor;
    else if (m_bPushed)
        shown = m_dwPushedTextColor;
    else if (m_bHot)
        shown = m_dwHotTextColor;
    if (shown) m_dwTextColor = shown;
    CButtonUI::PaintText(painter);
    m_dwTextColor = normal;
}

void RichDrawnButton::PaintDrawnButton(QPainter& painter, CPaintManagerUI* paint_manager, const RECT& paint) {
    if (!manager) manager = paint_manager;
    const bool hot = (state & kHot) != 0;
    const std::wstring& shown = hot && !hot_text.empty() ? hot_text : text;
    painter.save();
    painter.setClipRect(QRect(paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top),
                        Qt::IntersectClip);
    if (!shown.empty()) {
        QFont qfont;
        if (manager) {
            const TFontInfo info = manager->GetFontInfo(font);
            if (!info.sFontName.IsEmpty()) qfont.setFamily(QString::fromStdWString(info.sFontName.str()));
            if (info.iSize > 0) qfont.setPixelSize(info.iSize);
            qfont.setBold(info.bBold);
            qfont.setUnderline(info.bUnderline);
        }
        const uint32_t colour = hot ? hot_text_color : (text_color == 0 ? 0xff333333 : text_color);
        const QRect box(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        painter.setFont(qfont);
        painter.setPen(QColor::fromRgba(colour));
        painter.drawText(
            box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            QFontMetrics(qfont).elidedText(QString::fromStdWString(shown), Qt::ElideRight, box.width()));
    }
    if (!image.empty() && owner) owner->DrawImageAt(painter, image, rect);
    painter.restore();
}

void RichDrawnButton::DrawnButtonEvent(TEventUI& event) {
    const bool inside = contains(rect, event.ptMouse);
    switch (event.Type) {
        case UIEVENT_MOUSEMOVE:
            if (enabled) state |= kHot;
            break;
        case UIEVENT_MOUSELEAVE:
            state &= ~kHot;
            break;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (inside) state |= kPressed | kCaptured;
            break;
        case UIEVENT_BUTTONUP:
            if (!(state & kCaptured)) break;
            if (inside && enabled) {
                CControlUI* parent = owner ? owner->GetParent() : nullptr;
                const bool in_view = parent && std::wstring(parent->GetClass()) == L"RichTextUI";
                RichItemNotify notify = MakeNotify(owner, event, in_view ? IndexInParent(owner) : -1, 0, 8);
                notify.text = text;
                notify.data = data;
                NotifyHandler(handler, notify);
            }
            state &= ~(kPressed | kCaptured);
            break;
        default:
            return;
    }
    if (owner) owner->Invalidate();
}

}  // namespace UiLib::RichUI
