/*
 * Shows a message with a status line and icon above its text and, when the item has a button row,
 * a strip below for a confirm button. The line layout comes from CTextItem, while the heights,
 * bubble and painting are worked out here. AddConfirmButton makes or updates the button,
 * ShowSigned relabels and disables it, and DoPaint places it from the bubble's current rectangle
 * before the base draws it.
 */
#include "talkpane/richtext/sign_item.h"

#include <QPainter>
#include <algorithm>
#include <uilib/language.h>

#include "talkpane/richtext/item_paint.h"

namespace UiLib::RichUI {

namespace {

constexpr const wchar_t* kInfoIcon = L"res='talkpane\\bubble_chat\\icon_information_14.png'";
constexpr const wchar_t* kOkIcon = L"res='talkpane\\bubble_chat\\icon_ok_14.png'";
constexpr const wchar_t* kInfoBackground =
    L"res='talkpane\\bubble_chat\\bg_info_left.png' corner='15,25,5,35'";
constexpr const wchar_t* kSignLeft = L"res='talkpane\\bubble_chat\\bg_sign_left.png' corner='15,25,5,5'";
constexpr const wchar_t* kSignRight = L"res='talkpane\\bubble_chat\\bg_sign_right.png' corner='5,25,15,5'";
constexpr uint32_t kDisabledText = 0xff737373;

}  // namespace

void DisableAsSigned(CRichButton* button) {
    if (!button) return;
    button->SetEnabled(false);
    button->SetDisabledTextColor(kDisabledText);
}

void CSignItem::ShowSigned() {
    CRichButton* button = FindConfirmButton();
    if (!button) return;
    button->SetText(m_sSignedText.c_str());
    DisableAsSigned(button);
}

CDuiString CSignItem::GetSummaryText() {
    return CLanguageUI::GetString(L"frame_chat", L"chat_content_texttype_sign");
}

// Reads the heights of lines already made, so the text must be laid out first.
int CSignItem::ContentHeight() {
    int lines = 0;
    for (const CLine* line : Lines()) lines += std::max(0, line->height);
    return GetLineHeight() + device(10) + m_rcBubblePadding.bottom + lines;
}

SIZE CSignItem::EstimateSize(SIZE available) {
    // Called for the lines it makes; the size it returns is dropped, since this bubble adds a
    // status line and perhaps a button strip.
    CTextItem::EstimateSize(available);
    return Fixed(available, Head().RowHeight(ContentHeight() + (HasButtonRow() ? device(30) : 0)));
}

// Builds the bubble down from its top out of the lines' rectangles, so its height is right once
// SetPos has placed them.
RECT CSignItem::GetBubbleRect() const {
    const RECT& item = GetPos();
    const CHeadItem& head = Head();
    const int width = std::max(m_nMaxLineWidth, device(72));
    RECT bubble{};
    bubble.left = GetSide() == side_other
                      ? item.left + m_rcBubbleMargin.left + head.m_nHeadWidth + head.m_rcMargin.left
                      : item.right - m_rcBubblePadding.right - m_rcBubblePadding.left -
                            m_rcBubbleMargin.left - width - head.m_rcMargin.left - head.m_nHeadWidth;
    bubble.right = bubble.left + m_rcBubblePadding.left + m_rcBubblePadding.right + width;
    bubble.top = item.top + NickPart() + (head.NickShown() ? m_rcBubbleMargin.top + head.m_rcMargin.top : 0);
    int lines = 0;
    for (const CLine* line : Lines())
        lines += std::max(0, static_cast<int>(line->rect.bottom - line->rect.top));
    const int font_line = m_hFont ? font_height(*m_hFont, device(17)) : m_nLineHeight;
    bubble.bottom = bubble.top + font_line + device(10) + m_rcBubblePadding.bottom + lines +
                    (HasButtonRow() && !m_aButtons.empty() ? device(30) : 0);
    return bubble;
}

RECT CSignItem::GetIconRect() const {
    const RECT bubble = GetBubbleRect();
    const int left = bubble.left + device(GetSide() == side_other ? 20 : 10);
    const int top = bubble.top + device(10);
    return RECT{left, top, left + device(14), top + device(14)};
}

CRichButton* CSignItem::FindConfirmButton() const {
    for (const auto& record : m_aButtons)
        if (record->button && record->button->GetUserData() == kConfirmButton) return record->button;
    return nullptr;
}

// A second call updates the button already there instead of adding another. Returns false for a
// null text, or if a new button can't be added to the item.
bool CSignItem::AddConfirmButton(int mode, LPCTSTR text) {
    if (!text) return false;
    CRichButton* button = FindConfirmButton();
    const bool made = !button;
    if (made) button = new CRichButton;
    button->SetText(text);
    button->SetTextColor(0xff008eff);
    button->SetHotTextColor(0xff66a8de);
    button->SetPushedTextColor(0xff0d80de);
    button->SetFloat(true);
    button->SetFont(0);
    button->SetEventHandler(m_ppEventHandler);
    button->SetUserData(kConfirmButton);
    if (made) {
        auto record = std::make_unique<RichButtonRecord>();
        // LayoutButtons places records of this kind and passes over others.
        record->kind = 1;
        record->button = button;
        m_aButtons.push_back(std::move(record));
        if (!Add(button)) {
            // The record goes before the button is deleted, so that none is left pointing at it.
            // Until Add succeeds, the button belongs to this method.
            m_aButtons.pop_back();
            delete button;
            return false;
        }
    }
    if (mode == 4) DisableAsSigned(button);
    return true;
}

void CSignItem::LayoutButtons() {
    if (!HasButtonRow()) return;
    const RECT bubble = GetBubbleRect();
    const QFont font = m_hFont ? *m_hFont : manager_font(GetManager(), -1);
    int right = bubble.right - device(GetSide() == side_other ? 10 : 15);
    for (auto it = m_aButtons.rbegin(); it != m_aButtons.rend(); ++it) {
        if ((*it)->kind != 1 || !(*it)->button) continue;
        CRichButton* button = (*it)->button;
        const SIZE text = measure_text(font, QString::fromStdWString(button->GetText().str()), 9999, true);
        const RECT target{right - text.cx, bubble.bottom - device(30), right, bubble.bottom};
        // This runs at each paint; a button already in its place is left alone.
        if (!same_rect(target, button->GetPos())) button->SetPos(target);
    }
}

void CSignItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const RECT bubble = GetBubbleRect();
    painter.save();
    painter.setClipRect(to_qrect(GetPos()), Qt::IntersectClip);
    const bool asks = HasButtonRow();
    const wchar_t* background =
        asks ? (m_aButtons.empty() ? kSignLeft : kInfoBackground)
             : (m_nSignType == sign_status_only && GetSide() == side_other ? kSignLeft : kSignRight);
    DrawImageAt(painter, background, bubble);
    const RECT icon = GetIconRect();
    DrawImageAt(painter, asks ? kInfoIcon : kOkIcon, icon);
    const QFont status = m_hStatusFont ? *m_hStatusFont : manager_font(GetManager(), -1);
    const int top = bubble.top + device(8);
    draw_text(painter, status, 0xff666666,
              RECT{icon.right + device(8), top, icon.right + device(8) + (bubble.right - bubble.left),
                   top + GetLineHeight()},
              QString::fromStdWString(m_sSignStatus), text_vcentre);
    // The buttons are child controls that the base paints below, so they need their places by
    // then.
    LayoutButtons();
    PaintSelection(painter);
    for (CLine* line : Lines()) line->PaintChild(painter, rcPaint, GetManager());
    // Skips CTextItem::DoPaint, which would draw its own bubble and the lines a second time.
    CRichItemBase::DoPaint(painter, rcPaint);
    painter.restore();
}

}  // namespace UiLib::RichUI
