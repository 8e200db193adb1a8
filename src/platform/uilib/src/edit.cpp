#include "uilib/edit.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "attributes.h"
#include "language_text.h"
#include "render.h"
#include "uilib/paint_manager.h"

namespace UiLib {

CEditUI::CEditUI() {
    m_dwBkColor = 0xFFFFFFFF;
    m_rcTextPadding = RECT{4, 0, 4, 0};
}

LPCTSTR CEditUI::GetClass() const {
    return L"EditUI";
}

void CEditUI::SetText(LPCTSTR text) {
    CLabelUI::SetText(text);
    m_iCaret = m_sText.GetLength();
}

void CEditUI::SetPasswordMode(bool password) {
    m_bPasswordMode = password;
    m_sComposition.Empty();
    Invalidate();
    if (m_pManager && IsFocused()) {
        m_pManager->InputMethodChanged();
    }
}

void CEditUI::SetCompositionText(LPCTSTR text) {
    m_sComposition = IsInputMethodEnabled() ? CDuiString(text) : CDuiString();
    Invalidate();
}

CDuiString CEditUI::ShownText() const {
    std::wstring shown =
        m_bPasswordMode ? std::wstring(static_cast<size_t>(m_sText.GetLength()), L'*') : m_sText.str();
    shown.insert(static_cast<size_t>(m_iCaret), m_sComposition.str());
    return CDuiString(std::move(shown));
}

int CEditUI::ShownCaret() const {
    return m_iCaret + m_sComposition.GetLength();
}

bool CEditUI::GetCaretRect(RECT& rc) {
    if (!m_pManager) {
        return false;
    }
    QFontMetrics metrics(detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
    int x = m_rcItem.left + m_rcTextPadding.left +
            metrics.horizontalAdvance(detail::to_qstring(ShownText().Left(ShownCaret()).str()));
    int height = metrics.height();
    int top = (m_rcItem.top + m_rcItem.bottom - height) / 2;
    rc = RECT{x, top, x + 1, top + height};
    return true;
}

void CEditUI::DoEvent(TEventUI& event) {
    if (IsEnabled() && event.Type == UIEVENT_CHAR) {
        Insert(event.chKey);
    } else if (IsEnabled() && event.Type == UIEVENT_KEYDOWN) {
        OnKey(event.chKey);
    } else {
        if (event.Type == UIEVENT_KILLFOCUS) {
            m_sComposition.Empty();
        }
        CLabelUI::DoEvent(event);
    }
}

void CEditUI::Insert(wchar_t ch) {
    // Control characters come as key presses; only printable text goes in.
    if (ch < 0x20 || ch == 0x7F) {
        return;
    }
    std::wstring text = m_sText.str();
    text.insert(static_cast<size_t>(m_iCaret), 1, ch);
    ChangeText(std::move(text), m_iCaret + 1);
}

void CEditUI::OnKey(wchar_t key) {
    std::wstring text = m_sText.str();
    int length = static_cast<int>(text.size());
    switch (key) {
        case VK_RETURN:
            if (m_pManager) {
                m_pManager->SendNotify(this, L"return");
            }
            break;
        case VK_BACK:
            if (m_iCaret > 0) {
                text.erase(static_cast<size_t>(m_iCaret - 1), 1);
                ChangeText(std::move(text), m_iCaret - 1);
            }
            break;
        case VK_DELETE:
            if (m_iCaret < length) {
                text.erase(static_cast<size_t>(m_iCaret), 1);
                ChangeText(std::move(text), m_iCaret);
            }
            break;
        case VK_LEFT:
            m_iCaret = std::max(0, m_iCaret - 1);
            Invalidate();
            break;
        case VK_RIGHT:
            m_iCaret = std::min(length, m_iCaret + 1);
            Invalidate();
            break;
        case VK_HOME:
            m_iCaret = 0;
            Invalidate();
            break;
        case VK_END:
            m_iCaret = length;
            Invalidate();
            break;
        default:
            break;
    }
}

void CEditUI::ChangeText(std::wstring text, int caret) {
    m_sText = CDuiString(std::move(text));
    m_iCaret = caret;
    Invalidate();
    if (m_pManager) {
        m_pManager->SendNotify(this, L"textchanged");
    }
}

void CEditUI::SetTipValue(LPCTSTR text) {
    m_sTipValue = text ? text : L"";
    Invalidate();
}

void CEditUI::SetTipValueColor(DWORD color) {
    m_dwTipValueColor = color;
    Invalidate();
}

void CEditUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"password")) {
        SetPasswordMode(detail::parse_bool(value));
    } else if (detail::same(name, L"tipvalue")) {
        SetTipValue(value);
    } else if (detail::same(name, L"tipvaluecolor")) {
        SetTipValueColor(detail::parse_color(value));
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CEditUI::PaintText(QPainter& painter) {
    CDuiString shown = ShownText();
    if (shown.IsEmpty() && !m_sTipValue.IsEmpty()) {
        DrawLabelText(painter, detail::resolve_language(m_sTipValue, GetLanguageGroup()), m_dwTipValueColor);
    } else {
        DrawLabelText(painter, shown, m_dwTextColor);
    }
    RECT caret;
    if (!IsFocused() || !GetCaretRect(caret)) {
        return;
    }
    if (!m_sComposition.IsEmpty()) {
        QFontMetrics metrics(detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
        int width = metrics.horizontalAdvance(detail::to_qstring(m_sComposition.str()));
        painter.fillRect(QRect(caret.left - width, caret.bottom - 1, width, 1),
                         detail::to_qcolor(m_dwTextColor));
    }
    painter.fillRect(detail::to_qrect(caret), detail::to_qcolor(m_dwTextColor));
}

}  // namespace UiLib
