/*
 * Draws a forwarded-messages card: a title, wrapped body text, and a bottom strip with a
 * description and action buttons. EstimateSize() must run before painting, since it stores the
 * body's width and height and fills the line height that GetBubbleRect() and DoPaint() depend on.
 * SetText() drops the cached width so that the next layout measures again. A right click on the
 * card is reported to the view's handler before the base class sees it.
 */
#include "talkpane/richtext/forward_item.h"

#include <QPainter>
#include <algorithm>
#include <uilib/language.h>

#include "talkpane/richtext/item_paint.h"

namespace UiLib::RichUI {

namespace {

// In logical units: each use passes it through device().
constexpr int kStripHeight = 30;

}  // namespace

CForwardMsgItem::CForwardMsgItem()
    : m_rcPadding{device(25), device(10), device(10), device(10)},
      m_nOuterGap(device(10)),
      m_nNickGap(device(5)),
      m_nCardWidth(device(313)) {}

CDuiString CForwardMsgItem::GetSummaryText() {
    return CLanguageUI::GetString(L"frame_chat", L"content_forwardmsg");
}

void CForwardMsgItem::SetText(LPCTSTR text) {
    CRichItemBase::SetText(text);
    // Its height is measured from the text: the layout measures it again.
    m_nCacheWidth = -1;
    NeedParentUpdate();
}

QFont CForwardMsgItem::ContentFont() const {
    return m_hContentFont ? *m_hContentFont : manager_font(GetManager(), -1);
}

// Zero marks an unmeasured line; the first measurement is kept for later calls.
int CForwardMsgItem::ContentLineHeight() {
    if (m_nLineHeight == 0) m_nLineHeight = font_height(ContentFont(), device(17));
    return m_nLineHeight;
}

// CFontManager's constructor registers this face at size 14, so the lookup finds it; GetFont()
// itself adds nothing and answers null for an unknown key.
int CForwardMsgItem::TitleHeight() const {
    const font_handle title = CFontManager::instance().GetFont(L"微软雅黑", 14, false, false, false);
    return title ? font_height(*title, device(17)) : device(17);
}

// Null text is refused before anything is allocated. Records are appended, so
// LayOutActionButtons() receives the buttons in the order they were added.
bool CForwardMsgItem::AddActionButton(LPCTSTR text, LPCTSTR data) {
    if (!text) return false;
    CRichButton* button = MakeActionButton(text, data, 13, m_nActionFont, m_ppEventHandler);
    auto record = std::make_unique<RichButtonRecord>();
    record->kind = 1;
    record->button = button;
    m_aButtons.push_back(std::move(record));
    Add(button);
    return true;
}

SIZE CForwardMsgItem::EstimateSize(SIZE available) {
    if (available.cx == m_nCacheWidth) return SIZE{available.cx, GetFixedHeight()};
    m_nCacheWidth = available.cx;
    // The wrap width is the card less its side paddings: at a scale of one, 313 - 10 - 25 = 278.
    const SIZE content = measure_text(ContentFont(), QString::fromStdWString(GetText().str()),
                                      m_nCardWidth - m_rcPadding.right - m_rcPadding.left, true);
    m_nContentWidth = GetText().IsEmpty() ? 0 : content.cx;
    // Long text is capped at kMaxLines lines, which bounds the height of the card.
    m_nContentHeight =
        GetText().IsEmpty() ? 0 : std::min(static_cast<int>(content.cy), kMaxLines * ContentLineHeight());
    const CHeadItem& head = Head();
    // With an empty, hidden nickname, a 17 high title and 34 of body text, at a scale of one this
    // is 10 + 34 + 30 + 2 * 10 + 17 = 111 before RowHeight() is applied.
    const int height = head.RowHeight((head.m_sNick.empty() ? 0 : head.m_nNickHeight) + m_rcPadding.bottom +
                                      m_nContentHeight + (head.NickShown() ? m_nNickGap : 0) +
                                      device(kStripHeight) + 2 * m_rcPadding.top + TitleHeight());
    SetMeasuredWidth(0);
    SetMeasuredHeight(height);
    return SIZE{available.cx, height};
}

RECT CForwardMsgItem::GetBubbleRect() const {
    const RECT& item = GetPos();
    const CHeadItem& head = Head();
    RECT card{};
    card.left = GetSide() == side_other ? item.left + head.m_nHeadWidth + head.m_rcMargin.left + m_nOuterGap
                                        : item.right - 10 - std::max(m_nCardWidth, device(72)) -
                                              head.m_rcMargin.left - head.m_nHeadWidth;
    card.right = card.left + m_nCardWidth;
    card.top = item.top + head.NickTop(m_nNickGap);
    // This method is const and cannot fill the line height cache, so it measures afresh until
    // ContentLineHeight() has run.
    const int line = m_nLineHeight > 0 ? m_nLineHeight : font_height(ContentFont(), device(17));
    card.bottom =
        card.top + m_nContentHeight + 2 * m_rcPadding.top + m_rcPadding.bottom + line + device(kStripHeight);
    return card;
}

void CForwardMsgItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const bool other = GetSide() == side_other;
    const RECT& item = GetPos();
    const RECT card = GetBubbleRect();
    const CHeadItem& head = Head();
    painter.save();
    painter.setClipRect(to_qrect(item), Qt::IntersectClip);
    DrawImageAt(painter,
                other ? L"res='talkpane\\bubble_chat\\bg_info_left.png' corner='12,24,5,35'"
                      : L"res='talkpane\\bubble_chat\\bg_info_right.png' corner='5,24,12,35'",
                card);
    // On the other side the text is indented by the left padding (25 logical units), on the own
    // side by the smaller right padding (10).
    const int column = other ? item.left + head.m_nHeadWidth + 10 + m_rcPadding.left
                             : item.right + m_rcPadding.right - m_nCardWidth - 10 - head.m_nHeadWidth;
    const int title_height =
        GetManager() ? font_height(manager_font(GetManager(), m_nTitleFont), device(17)) : device(17);
    const int title_top = item.top + m_rcPadding.top + (head.m_sNick.empty() ? 0 : head.m_nNickHeight) +
                          (head.NickShown() ? m_nNickGap : 0);
    draw_text(painter, manager_font(GetManager(), m_nTitleFont), m_dwTitleColor,
              RECT{column, title_top, column + m_nCardWidth - m_rcPadding.right - m_rcPadding.left,
                   title_top + title_height},
              QString::fromStdWString(m_sTitle), text_vcentre | text_ellipsis);
    const int content_top = title_top + title_height + device(5);
    draw_text(painter, ContentFont(), m_dwContentColor,
              RECT{column, content_top, column + m_nContentWidth, content_top + m_nContentHeight},
              QString::fromStdWString(GetText().str()), text_wrap);
    const int describe_height = GetManager() ? font_height(manager_font(GetManager(), 1), 17) : 17;
    const int strip_top = card.bottom - device(kStripHeight);
    // Centres the line in the strip: 30 high with 17 of text leaves (30 - 17) / 2 = 6 above it.
    const int describe_top = strip_top + (device(kStripHeight) - describe_height) / 2;
    draw_text(
        painter, manager_font(GetManager(), m_nDescribeFont), 0xff999999,
        RECT{column, describe_top, column + 100, describe_top + describe_height},
        QString::fromStdWString(CLanguageUI::GetString(L"frame_chat", L"chat_forwardmsg_describe").str()),
        text_vcentre | text_ellipsis);
    LayOutActionButtons(m_aButtons, manager_font(GetManager(), m_nActionFont), card.right - (other ? 0 : 10),
                        strip_top, card.bottom);
    CRichItemBase::DoPaint(painter, rcPaint);
    painter.restore();
}

void CForwardMsgItem::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_RBUTTONDOWN && contains(GetBubbleRect(), event.ptMouse) && ViewHandler() &&
        *ViewHandler()) {
        // The item's index is passed on only inside a BubbleChat parent; anywhere else the handler
        // gets -1.
        const bool in_view = GetParent() && std::wstring(GetParent()->GetClass()) == L"BubbleChat";
        RichItemNotify notify = MakeNotify(this, event, in_view ? IndexInParent(this) : -1, 1, 1);
        NotifyHandler(ViewHandler(), notify);
    }
    CRichItemBase::DoEvent(event);
}

}  // namespace UiLib::RichUI
