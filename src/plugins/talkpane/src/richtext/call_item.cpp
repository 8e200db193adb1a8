/*
 * Draws a call record in a chat as a bubble holding a call icon and one line of text.
 * SetCallText() puts the text into a child button and drops the cached width, so EstimateSize()
 * works out the row height again; painting then derives the bubble from the item's position, the
 * icon from the bubble and the button's place from both. The bubble is as wide as its text needs,
 * and its rectangle is recomputed on each use instead of being stored.
 */
#include "talkpane/richtext/call_item.h"

#include <QPainter>
#include <uilib/language.h>

#include "talkpane/richtext/item_paint.h"

namespace UiLib::RichUI {

CCallItem::CCallItem()
    : m_nTextHeight(device(17)),
      m_szIcon{device(24), device(24)},
      m_nInsetRight(device(10)),
      m_nOuterGap(device(10)),
      m_nNickGap(device(5)) {}

CDuiString CCallItem::GetSummaryText() {
    return CLanguageUI::GetString(L"frame_chat", m_nCallKind == 1 ? L"chat_content_texttype_vediocall"
                                                                  : L"chat_content_texttype_voicecall");
}

// The bounds check keeps the index inside the six-entry table; other kinds get the fallback
// literal, and DoPaint() skips an empty result.
std::wstring CCallItem::IconOfKind(int kind) {
    static const wchar_t* const icons[] = {L"res='talkpane\\bubble_chat\\icon_voice_blue.png'",
                                           L"res='talkpane\\bubble_chat\\icon_voice_gray.png'",
                                           L"res='talkpane\\bubble_chat\\icon_voice_red.png'",
                                           L"res='talkpane\\bubble_chat\\icon_video_blue.png'",
                                           L"res='talkpane\\bubble_chat\\icon_video_gray.png'",
                                           L"res='talkpane\\bubble_chat\\icon_video_red.png'"};
    return kind >= 0 && kind < 6 ? icons[kind] : L"";
}

void CCallItem::SetCallText(const std::wstring& text, const std::wstring& data) {
    SetText(text.c_str());
    m_nTextHeight = font_height(manager_font(GetManager(), m_nTextFont), device(17));
    auto* button = new CRichButton;
    button->SetText(text.c_str());
    button->SetNormalText(text);
    button->SetUserData(data.c_str());
    button->SetTextColor(m_dwTextColor);
    button->SetHotTextColor(m_dwHotTextColor);
    button->SetFloat(true);
    button->SetFont(m_nTextFont);
    button->SetEventHandler(m_ppEventHandler);
    button->SetButtonKind(m_nCallKind);
    auto record = std::make_unique<RichButtonRecord>();
    record->kind = 0;
    record->button = button;
    // Goes in front because TextWidth() measures the button of the first record.
    m_aButtons.insert(m_aButtons.begin(), std::move(record));
    Add(button);
    // -1 makes the next EstimateSize() miss its cache and compute the height for the new text.
    m_nCacheWidth = -1;
    NeedParentUpdate();
}

int CCallItem::TextWidth() const {
    const CRichButton* button = m_aButtons.empty() ? nullptr : m_aButtons.front()->button;
    const CDuiString text = button ? button->GetText() : GetText();
    return measure_text(manager_font(GetManager(), m_nTextFont), QString::fromStdWString(text.str()), 9999,
                        true)
        .cx;
}

RECT CCallItem::GetBubbleRect() const {
    const RECT& item = GetPos();
    const CHeadItem& head = Head();
    const int text = TextWidth();
    RECT bubble{};
    // The own-side bubble is built from the right edge inwards. At a scale of one the constants
    // cancel (-20 + 4 + 16 = 0), so with item.right at 600, a 40 wide head and the 10 gap the
    // bubble ends at 550 whatever the text width.
    bubble.left = GetSide() == side_other ? item.left + head.m_nHeadWidth + m_nOuterGap
                                          : item.right - head.m_nHeadWidth - m_nOuterGap - m_nInsetRight -
                                                m_nInsetLeft - m_szIcon.cx - text - device(20) + 4;
    bubble.right = bubble.left + device(16) + m_nInsetRight + m_nInsetLeft + m_szIcon.cx + text;
    bubble.top = item.top + head.NickTop(m_nNickGap);
    bubble.bottom = bubble.top + m_nTextHeight + device(12);
    return bubble;
}

RECT CCallItem::IconRect() const {
    const RECT bubble = GetBubbleRect();
    const int left = bubble.left + (GetSide() == side_other ? 15 : 6);
    // Centred on the bubble: one from 100 to 129 with a 24 high icon gives (229 - 24) / 2 = 102.
    const int top = (bubble.top + bubble.bottom - m_szIcon.cy) / 2;
    return RECT{left, top, left + m_szIcon.cx, top + m_szIcon.cy};
}

SIZE CCallItem::EstimateSize(SIZE available) {
    if (available.cx == m_nCacheWidth) return SIZE{available.cx, GetFixedHeight()};
    m_nCacheWidth = available.cx;
    const int height = Head().RowHeight(Head().NickTop(m_nNickGap) + m_nTextHeight + device(12));
    SetMeasuredHeight(height);
    SetMeasuredWidth(0);
    return SIZE{available.cx, height};
}

void CCallItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const RECT bubble = GetBubbleRect();
    painter.save();
    painter.setClipRect(to_qrect(GetPos()), Qt::IntersectClip);
    DrawImageAt(painter,
                GetSide() == side_other
                    ? L"res='talkpane\\bubble_chat\\bubble_left_normal.png' corner='15,25,5,5'"
                    : L"res='talkpane\\bubble_chat\\bubble_right_normal.png' corner='5,25,15,5'",
                bubble);
    const RECT icon = IconRect();
    const std::wstring image = IconOfKind(m_nIconKind);
    if (!image.empty()) DrawImageAt(painter, image, icon);
    const RECT text{icon.right + m_nInsetLeft, bubble.top, bubble.right - m_nInsetRight, bubble.bottom};
    for (const auto& record : m_aButtons) {
        // SetPos() is called only for a changed rectangle, so repainting an unmoved item leaves
        // the button alone.
        if (record->button && !same_rect(text, record->button->GetPos())) record->button->SetPos(text);
        if (record->drawn) record->drawn->PaintDrawnButton(painter, GetManager(), rcPaint);
    }
    // Runs after the bubble and icon are drawn, so that what the base class paints lies over them,
    // still inside the clip.
    CRichItemBase::DoPaint(painter, rcPaint);
    painter.restore();
}

void CCallItem::DoEvent(TEventUI& event) {
    ViewHandler();
    CRichItemBase::DoEvent(event);
}

}  // namespace UiLib::RichUI
