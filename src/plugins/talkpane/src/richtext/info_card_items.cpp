/*
 * Draws a card with an icon, a title, a description and a strip of action buttons, shared by the
 * location, file and link items, which differ in their description label, summary text and
 * fallback icon. Title, description and buttons are child controls, while the background, icon,
 * badge and source line are painted directly. Each paint first takes the card rectangle, which for
 * described links also settles the description height, then moves the children into it and lets
 * the base class run. The title and description setters drop the cached width; the badge setters
 * only repaint.
 */
#include "talkpane/richtext/info_card_items.h"

#include <QPainter>
#include <uilib/language.h>
#include <uilib/paint_manager.h>

#include "talkpane/richtext/item_paint.h"

namespace UiLib::RichUI {

namespace {

constexpr const wchar_t* kCardLeft = L"res='talkpane\\bubble_chat\\bg_info_left.png' corner='12,24,5,35'";
constexpr const wchar_t* kCardRight = L"res='talkpane\\bubble_chat\\bg_info_right.png' corner='5,24,12,35'";
constexpr const wchar_t* kBrokenPicture = L"res='talkpane\\bubble_chat\\pic-def-faile.png'";
constexpr const wchar_t* kGenericFile = L"res='public\\file_icon\\other.png'";
constexpr int kStripHeight = 30;

// The file an image description names: the text between its first and last apostrophe.
std::wstring image_name(const std::wstring& image) {
    const auto first = image.find(L'\'');
    const auto last = image.rfind(L'\'');
    // With no apostrophe or just one, the input is taken as a plain name and returned whole. For
    // file='a.png' the marks are at 5 and 11, so substr(6, 5) gives a.png.
    if (first == std::wstring::npos || last <= first) return image;
    return image.substr(first + 1, last - first - 1);
}

bool starts_with(const std::wstring& text, const wchar_t* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the string
    // is not scanned.
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

CInfoRichItem::CInfoRichItem() : m_szIcon{device(40), device(40)} {}

LPCTSTR CInfoRichItem::GetClass() const {
    return L"RichInfoRichItemUI";
}

// The derived constructors call this with a label they have just made; it joins the item's
// children here and is positioned later by PlaceButtons().
void CInfoRichItem::SetDescriptionLabel(CLabelUI* label) {
    m_pDescription = label;
    label->SetFloat(true);
    Add(label);
}

const wchar_t* CInfoRichItem::MissingIcon() const {
    return kGenericFile;
}

void CInfoRichItem::SetTitle(LPCTSTR text, bool clickable) {
    // Null or unchanged text returns before the button and the cached width are touched, so
    // repeated calls cost no new layout.
    if (!text || m_sTitle == text) return;
    m_sTitle = text;
    m_bTitleClickable = clickable;
    CRichButton* title = nullptr;
    // The title is the record of kind 0. An existing one is reused, so later titles change the
    // same button instead of adding another.
    for (const auto& record : m_aButtons)
        if (record->kind == 0 && record->button) title = record->button;
    if (!title) {
        title = new CRichButton;
        auto record = std::make_unique<RichButtonRecord>();
        record->kind = 0;
        record->button = title;
        m_aButtons.insert(m_aButtons.begin(), std::move(record));
        Add(title);
    }
    title->SetText(text);
    title->SetTextStyle(DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    title->SetTextColor(0xff333333);
    if (GetItemType() == item_type_location) title->SetHotTextColor(0xff2e9bff);
    title->SetFont(m_nTitleFont);
    title->SetFloat(true);
    title->SetMouseEnabled(clickable);
    title->SetToolTip(text);
    title->SetButtonKind(8);
    title->SetEventHandler(m_ppEventHandler);
    m_nCacheWidth = -1;
    NeedParentUpdate();
}

void CInfoRichItem::SetDescription(LPCTSTR text) {
    if (!text || m_sDescription == text) return;
    m_sDescription = text;
    if (m_pDescription) {
        m_pDescription->SetFont(m_nDescriptionFont);
        m_pDescription->SetText(text);
        m_pDescription->SetToolTip(text);
    }
    m_nCacheWidth = -1;
    NeedParentUpdate();
}

bool CInfoRichItem::AddActionButton(LPCTSTR text, LPCTSTR data, int button_kind) {
    CRichButton* button = MakeActionButton(text, data, button_kind, m_nActionFont, m_ppEventHandler);
    // A button the container refuses is still owned here and must be deleted; the record is made
    // only after Add() succeeds, so m_aButtons never points at the deleted one.
    if (!Add(button)) {
        delete button;
        return false;
    }
    auto record = std::make_unique<RichButtonRecord>();
    record->kind = 1;
    record->button = button;
    m_aButtons.push_back(std::move(record));
    return true;
}

void CInfoRichItem::ClearActionButtons() {
    for (auto it = m_aButtons.begin(); it != m_aButtons.end();) {
        // Only kind 1 goes, so the title button stays. erase() returns the next element, which is
        // why the iterator advances just in the kept case.
        if ((*it)->kind != 1) {
            ++it;
            continue;
        }
        if ((*it)->button) Remove((*it)->button);
        it = m_aButtons.erase(it);
    }
}

void CInfoRichItem::SetResultBadge(bool ok) {
    m_sResultBadge = ok ? L"file='talkpane\\bubble_chat\\icon_ok_14.png'"
                        : L"file='talkpane\\bubble_chat\\icon_error_14.png'";
    // The badge lies over the icon and takes no room of its own, so a repaint is enough.
    Invalidate();
}

void CInfoRichItem::ClearResultBadge() {
    m_sResultBadge.clear();
    Invalidate();
}

SIZE CInfoRichItem::CardSize() {
    const int type = GetItemType();
    const bool described = m_pDescription && !m_pDescription->GetText().IsEmpty();
    // Cards other than described links have a fixed height and leave m_nDescriptionHeight as it
    // was.
    if (type != item_type_link || !described) return SIZE{device(kCardWidth), device(92)};
    const QFont font = manager_font(GetManager(), m_nDescriptionFont);
    const int line = GetManager() ? font_height(font, 17) : 17;
    const SIZE text = measure_text(font, QString::fromStdWString(m_sDescription), device(232), true);
    // With 17 high lines, text measuring 17 keeps the 92 high card, while 34 or more gets two
    // lines and, at a scale of one, 2 * 17 + 70 = 104.
    if (text.cy < 2 * line) {
        m_nDescriptionHeight = line;
        return SIZE{device(kCardWidth), device(92)};
    }
    m_nDescriptionHeight = 2 * line;
    return SIZE{device(kCardWidth), 2 * line + device(70)};
}

RECT CInfoRichItem::GetBubbleRect() const {
    const RECT& item = GetPos();
    const CHeadItem& head = Head();
    // CardSize() is not const because it records the description height; asking for the rectangle
    // therefore refreshes what PlaceButtons() uses.
    const SIZE size = const_cast<CInfoRichItem*>(this)->CardSize();
    RECT card{};
    if (GetSide() == side_other) {
        card.left = item.left + head.m_nHeadWidth + head.m_rcMargin.left + 12;
        card.right = card.left + size.cx;
    } else {
        card.right = item.right - head.m_rcMargin.left - head.m_nHeadWidth - 10;
        card.left = card.right - size.cx;
    }
    card.top = item.top + head.NickTop(device(5));
    card.bottom = card.top + size.cy;
    return card;
}

SIZE CInfoRichItem::EstimateSize(SIZE available) {
    if (available.cx == m_nCacheWidth) return SIZE{available.cx, GetFixedHeight()};
    m_nCacheWidth = available.cx;
    const CHeadItem& head = Head();
    const int height = head.RowHeight(GetPadding().top + (head.m_sNick.empty() ? 0 : head.m_nNickHeight) +
                                      (head.NickShown() ? head.m_rcMargin.top : 0) + CardSize().cy);
    SetMeasuredHeight(height);
    SetMeasuredWidth(0);
    return SIZE{available.cx, height};
}

// The icon rectangle repeats the one in DoPaint(), and both must change together. With the card at
// 100 on the other side, a 40 wide icon spans 120 to 160 and the title starts at 170.
void CInfoRichItem::PlaceButtons(const RECT& card) {
    const bool other = GetSide() == side_other;
    const int icon_left = card.left + (other ? 20 : 10);
    const RECT icon{icon_left, card.top + 12, icon_left + m_szIcon.cx, card.top + 12 + m_szIcon.cy};
    const int title_height = GetManager() ? font_height(manager_font(GetManager(), m_nTitleFont), 17) : 17;
    const RECT title{icon.right + 10, icon.top - 2, card.right - 10, icon.top - 2 + title_height};
    for (const auto& record : m_aButtons) {
        if (record->kind != 0 || !record->button) continue;
        if (!same_rect(title, record->button->GetPos())) record->button->SetPos(title);
        break;
    }
    if (m_pDescription) {
        const RECT text{title.left, title.bottom + 2, title.right, title.bottom + 2 + m_nDescriptionHeight};
        if (!same_rect(text, m_pDescription->GetPos())) m_pDescription->SetPos(text);
    }
    LayOutActionButtons(m_aButtons, manager_font(GetManager(), m_nActionFont), card.right - (other ? 0 : 10),
                        card.bottom - device(kStripHeight), card.bottom);
}

void CInfoRichItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const RECT card = GetBubbleRect();
    const bool other = GetSide() == side_other;
    painter.save();
    painter.setClipRect(to_qrect(GetPos()), Qt::IntersectClip);
    DrawImageAt(painter, other ? kCardLeft : kCardRight, card);
    const int icon_left = card.left + (other ? 20 : 10);
    const RECT icon{icon_left, card.top + 12, icon_left + m_szIcon.cx, card.top + 12 + m_szIcon.cy};
    const std::wstring name = image_name(m_sIconImage);
    // AddImage() decides whether the icon can be shown. A description that starts with res=' or
    // file=' only gets the zoom option appended; a bare path is wrapped in file='...' first.
    if (!name.empty() && CPaintManagerUI::AddImage(name.c_str())) {
        m_sShownIcon = starts_with(m_sIconImage, L"res='") || starts_with(m_sIconImage, L"file='")
                           ? m_sIconImage + L" zoomalg='bilinear'"
                           : L"file='" + m_sIconImage + L"' zoomalg='bilinear'";
    } else {
        m_sShownIcon = MissingIcon();
    }
    DrawImageAt(painter, m_sShownIcon, icon);
    if (!m_sResultBadge.empty()) {
        const int badge = device(14);
        // The badge overlaps the icon's lower right corner by 11 pixels: with icon.right at 160 it
        // starts at 149, so it has to be drawn after the icon.
        const RECT at{icon.right - 11, icon.bottom - 11, icon.right - 11 + badge, icon.bottom - 11 + badge};
        DrawImageAt(painter, m_sResultBadge, at);
    }
    draw_text(painter, manager_font(GetManager(), m_nSourceFont), 0xff666666,
              RECT{card.left + (other ? 20 : 10), card.bottom - device(kStripHeight),
                   card.left + (other ? 20 : 10) + 160, card.bottom},
              QString::fromStdWString(m_sSource), text_vcentre | text_ellipsis);
    PlaceButtons(card);
    CRichItemBase::DoPaint(painter, rcPaint);
    painter.restore();
}

void CInfoRichItem::DoEvent(TEventUI& event) {
    ViewHandler();
    // Resending needs a failed send, permission and a release over the status image; the base
    // class still gets the event afterwards.
    if (event.Type == UIEVENT_BUTTONUP && m_nSendState == send_state_failed && m_bAllowResend &&
        contains(GetStatusImageRect(), event.ptMouse))
        NotifyItemEvent(this, event, m_ppEventHandler, 0, 6, L"", L"resend");
    if (event.Type == UIEVENT_RBUTTONDOWN && contains(GetBubbleRect(), event.ptMouse))
        NotifyItemEvent(this, event, m_ppEventHandler, 1, 1, kMenuText, kMenuData);
    CRichItemBase::DoEvent(event);
}

CLocationRichItem::CLocationRichItem() {
    auto* label = new CLabelUI;
    label->SetTextColor(0xff666666);
    label->SetTextStyle(DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
    SetDescriptionLabel(label);
}

CDuiString CLocationRichItem::GetSummaryText() {
    return CLanguageUI::GetString(L"frame_chat", L"chat_content_texttype_location");
}

CFileRichItem::CFileRichItem() {
    auto* label = new CLabelUI;
    label->SetTextColor(0xff999999);
    label->SetTextStyle(DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
    SetDescriptionLabel(label);
}

CDuiString CFileRichItem::GetSummaryText() {
    return CLanguageUI::GetString(L"frame_chat", L"chat_content_texttype_file");
}

CLinkRichItem::CLinkRichItem() {
    // Unlike the other two labels, this one is not set to a single line here, as CardSize() can
    // give a link's description two lines.
    auto* label = new CTextUI;
    label->SetTextColor(0xff999999);
    label->SetTextStyle(label->GetTextStyle() | DT_END_ELLIPSIS);
    SetDescriptionLabel(label);
}

CDuiString CLinkRichItem::GetSummaryText() {
    return CLanguageUI::GetString(L"frame_chat", L"chat_content_texttype_link");
}

const wchar_t* CLinkRichItem::MissingIcon() const {
    return kBrokenPicture;
}

}  // namespace UiLib::RichUI
