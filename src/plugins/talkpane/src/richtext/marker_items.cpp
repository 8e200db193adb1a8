/*
 * Lays out and paints the items that stand between or over the chat's messages: time separator,
 * check-more and no-more rows, floating hint, new-message bar and custom tip. Rows work out their
 * height in EstimateSize and, in DoPaint, centre their content in the position they were given,
 * placing child buttons at the same time. Time separator, check-more row and custom tip measure
 * again only when the width changes or their measure is reset, so a size can outlive many paints.
 * Animation runs in a circle: a paint sets the timer, the timer marks a frame as due, and the next
 * paint shows it.
 */
#include "talkpane/richtext/marker_items.h"

#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <uilib/language.h>

#include "talkpane/richtext/item_paint.h"
#include "talkpane/richtext/rich_text_ui.h"

namespace UiLib::RichUI {

namespace {

constexpr uint32_t kGreyText = 0xff999999;
constexpr uint32_t kDarkText = 0xff333333;
constexpr const wchar_t* kCheckMoreIcon = L"res='talkpane\\bubble_chat\\icon_checkmore.png'";
constexpr const wchar_t* kLoadingGif = L"talkpane\\bubble_chat\\loading_14.gif";
constexpr const wchar_t* kTipTop = L"res='talkpane\\bubble_chat\\bg_tips_top.png' corner='32,15,10,10'";
constexpr const wchar_t* kTipTopMirrored =
    L"res='talkpane\\bubble_chat\\bg_tips_top.png' corner='10,15,32,10'";
constexpr const wchar_t* kTipBottom = L"res='talkpane\\bubble_chat\\bg_tips_bottom.png' corner='32,10,10,15'";
constexpr const wchar_t* kTipBottomMirrored =
    L"res='talkpane\\bubble_chat\\bg_tips_bottom.png' corner='10,10,32,15'";
// Where the hint's arrow points, from its near edge.
constexpr int kTipArrow = 24;

// A steady clock, so frame deadlines do not jump when the system time is changed. The values are
// good only for comparing with each other.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int width_of(const RECT& rc) {
    return rc.right - rc.left;
}

}  // namespace

QFont CMarkerItem::Font() const {
    return manager_font(GetManager(), m_nFont);
}

// Tells whether this width still has to be measured, and notes it as done. False lets the caller
// answer with the size it already has, so a change of text must be followed by ResetMeasure or the
// old size stays.
bool CMarkerItem::Remeasure(int width) {
    if (width == m_nCacheWidth) return false;
    m_nCacheWidth = width;
    return true;
}

// --- time separator ---

void CTimeItem::SetTimeText(const std::wstring& text) {
    m_sTime = text;
    // The kept size belongs to the old text, and the width alone would not show that it is out of
    // date.
    ResetMeasure();
}

void CTimeItem::AddLink(CRichButton* link) {
    if (!link) return;
    // The link floats and starts hidden: DoPaint gives it its place beside the time, and the mouse
    // entering the row shows it.
    link->SetFloat(true);
    link->SetVisible(false);
    auto record = std::make_unique<RichButtonRecord>();
    record->kind = 1;
    record->button = link;
    MadeLinks().records.push_back(std::move(record));
    Add(link);
}

// Made on first need, so a separator without links carries just an empty pointer.
CTimeItem::Links& CTimeItem::MadeLinks() {
    if (!m_pLinks) m_pLinks = std::make_unique<Links>();
    return *m_pLinks;
}

void CTimeItem::EnableLinks(bool enabled) {
    // Disabling links that were never made has nothing to record, so nothing is allocated for it.
    if (m_pLinks || enabled) MadeLinks().enabled = enabled;
}

void CTimeItem::ShowLinks(bool visible) {
    if (!m_pLinks) return;
    for (const auto& link : m_pLinks->records) link->button->SetVisible(visible);
}

SIZE CTimeItem::EstimateSize(SIZE available) {
    if (!Remeasure(available.cx)) return SIZE{available.cx, GetFixedHeight()};
    const QFont font = Font();
    // The text is measured on one unbounded line: at another width (the list measures its rows
    // without the scroll bar, then with it) its size stays and only its place moves.
    const bool one_line = !m_sTime.empty() && m_sTime.find(L'\n') == std::wstring::npos;
    if (one_line && m_shapedTime.holds(m_sTime, font, application_ratio())) return Fixed(available, m_szText.cy);
    // Empty text and text with line breaks go through the wrapping measurer, which counts a line
    // for each break. The width of 9999 is there so that breaks come from the text and not from
    // the row.
    if (!one_line) {
        m_szText = measure_text(font, QString::fromStdWString(m_sTime), 9999, true);
    } else {
        // One line, measured by the shape its paints draw (as `measure_text` measures it).
        const QSizeF line = m_shapedTime.line_size(m_sTime, font);
        m_szText = SIZE{static_cast<int>(std::ceil(line.width())),
                        std::max(font_height(font, device(17)), static_cast<int>(std::ceil(line.height())))};
    }
    return Fixed(available, m_szText.cy);
}

// Centres the time, moved left by half of 10 for each gap between links. In a row 400 wide with
// text 100 wide and three links, spread is 20 and the text starts at (400 - 100 - 20) / 2 = 140.
// The links' own widths are not counted.
RECT CTimeItem::TimeRect() const {
    const RECT& item = GetPos();
    const int links = static_cast<int>(LinkCount());
    const int spread = links > 0 ? 10 * (links - 1) : 0;
    const int left = item.left + (width_of(item) - m_szText.cx - spread) / 2;
    return RECT{left, item.top, left + m_szText.cx, item.top + m_szText.cy};
}

void CTimeItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const RECT& item = GetPos();
    const RECT time = TimeRect();
    // The list paints its rows outside the paint area too; their text is not drawn there.
    // Shaped once: a long view paints many separators at each scroll step. Not clipped to its
    // box, which is the text's own size: a glyph's edge may reach a pixel beyond it, which a clip
    // would shave off, and each clip costs the painter a table of the device's lines (the view's
    // clip keeps the text in the view).
    if (intersects(item, rcPaint) && !m_sTime.empty() && time.right > time.left) {
        const QPen pen = painter.pen();
        painter.setPen(QColor::fromRgba(kGreyText));
        m_shapedTime.draw_centred(painter, m_sTime, Font(), to_qrect(time));
        // The pen is put back by hand, so the base class's painting below starts with the one the
        // caller set.
        painter.setPen(pen);
    }
    if (LinksEnabled()) {
        // Links follow the time with gaps of 10. With the time ending at 250 and links 40 and 30
        // wide, they take 260 to 300 and 310 to 340.
        int x = time.right + 10;
        for (const auto& record : m_pLinks->records) {
            CRichButton* link = record->button;
            // Measured in the link's own font, which may differ from the row's.
            const int width = measure_text(manager_font(GetManager(), link->GetFont()),
                                           QString::fromStdWString(link->GetText().str()), 9999, false)
                                  .cx;
            const RECT placed{x, time.top, x + width, time.bottom};
            // Moved only when the place differs, so painting an unchanged row does not touch the
            // layout.
            if (!same_rect(placed, link->GetPos())) link->SetPos(placed);
            x += width + 10;
        }
    }
    IRichItem::DoPaint(painter, rcPaint);
}

void CTimeItem::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_MOUSEENTER && LinksEnabled()) ShowLinks(true);
    // Hiding does not ask whether links are enabled: links switched off while the mouse is over
    // the row still go away when it leaves.
    if (event.Type == UIEVENT_MOUSELEAVE) ShowLinks(false);
    IRichItem::DoEvent(event);
}

// --- check-more row ---

CCheckMoreItem::CCheckMoreItem() : m_pButton(new CRichButton), m_szIcon{device(13), device(13)} {
    m_pButton->SetTextColor(0xff3a95de);
    m_pButton->SetHotTextColor(0xff0273f1);
    // A floating button takes no place of its own in the row; DoPaint sets its rectangle next to
    // the icon.
    m_pButton->SetFloat(true);
    Add(m_pButton);
}

void CCheckMoreItem::SetText(LPCTSTR text) {
    m_pButton->SetText(text);
    ResetMeasure();
}

// Swaps the button for the ring and back. The timer is stopped here but started in DoPaint, so a
// loading row that is not painted starts none.
void CCheckMoreItem::SetLoading(bool on) {
    m_bLoading = on;
    if (on) {
        // The row keeps its ring from page to page: it starts again from its first frame.
        if (m_frames.IsEmpty())
            LoadGif(m_frames, kLoadingGif);
        else
            m_frames.Rewind();
        // Zero means that no deadline is set yet; the first paint sets one from the current
        // frame's delay.
        m_nNextFrameMs = 0;
    } else if (GetManager()) {
        GetManager()->KillTimer(this, kAnimationTimer);
    }
    m_pButton->SetVisible(!on);
    Invalidate();
}

SIZE CCheckMoreItem::EstimateSize(SIZE available) {
    if (!Remeasure(available.cx)) return SIZE{available.cx, GetFixedHeight()};
    const SIZE text = measure_text(Font(), QString::fromStdWString(m_pButton->GetText().str()), 999, true);
    // The taller of text and icon decides, with 10 as the least: text 17 high beside an icon of 13
    // gives a row of 17.
    return Fixed(available, std::max({static_cast<int>(text.cy), static_cast<int>(m_szIcon.cy), 10}));
}

void CCheckMoreItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const RECT& item = GetPos();
    if (m_bLoading) {
        const int64_t now = now_ms();
        // Frames advance here and not in the timer event, so the picture changes only when it is
        // really painted. The deadline counts from this paint: at 5000 with a delay of 80 the next
        // frame is due at 5080, and a late paint does not make later frames hurry.
        if (m_bAdvance) {
            GetNextFrame(m_frames);
            m_nNextFrameMs = now + m_frames.GetFrameDelay(m_frames.GetCurrentFrame());
            m_bAdvance = false;
        } else if (m_nNextFrameMs == 0) {
            // Gives the first frame its full delay; with the deadline left at 0 the first tick
            // would already skip it.
            m_nNextFrameMs = now + m_frames.GetFrameDelay(m_frames.GetCurrentFrame());
        }
        const SIZE size = GetImageSize(m_frames);
        const int left = item.left + (width_of(item) - size.cx) / 2;
        m_frames.Draw(painter, RECT{left, item.top, left + size.cx, item.top + size.cy});
        if (GetManager()) GetManager()->SetTimer(this, kAnimationTimer, kAnimationPeriod);
        IRichItem::DoPaint(painter, rcPaint);
        return;
    }
    const int text = measure_text(Font(), QString::fromStdWString(m_pButton->GetText().str()), 999, true).cx;
    // Icon, a gap of 5 and text are centred as one group. In a row from 0 to 200 with text 80 and
    // icon 13 wide, the icon starts at (200 - 80 - 13 - 5) / 2 = 51 and the button covers 69 to
    // 149.
    const int icon_left = item.left + (width_of(item) - text - m_szIcon.cx - 5) / 2;
    const int icon_top = item.top + (item.bottom - item.top - m_szIcon.cy) / 2;
    const RECT button{icon_left + m_szIcon.cx + 5, item.top, icon_left + m_szIcon.cx + 5 + text, item.bottom};
    if (!same_rect(button, m_pButton->GetPos())) m_pButton->SetPos(button);
    IRichItem::DoPaint(painter, rcPaint);
    // The icon is drawn after the base class, so it lies on top of whatever that paints.
    m_rcIcon = RECT{icon_left, icon_top, icon_left + m_szIcon.cx, icon_top + m_szIcon.cy};
    DrawImageAt(painter, kCheckMoreIcon, m_rcIcon);
}

void CCheckMoreItem::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kAnimationTimer) {
        // Nothing left to animate: the row's timer stops.
        if (!m_bLoading) {
            if (GetManager()) GetManager()->KillTimer(this, kAnimationTimer);
            return;
        }
        // The timer ticks at one fixed period while frames have their own delays, so a tick before
        // the deadline does nothing and a later one asks for the paint that advances.
        if (now_ms() >= m_nNextFrameMs) {
            m_bAdvance = true;
            Invalidate();
        }
        return;
    }
    IRichItem::DoEvent(event);
}

// --- no-more row ---

void CNoMoreItem::DoInit() {
    SetText(CLanguageUI::GetString(L"frame_chat", L"no_more_msg"));
    // The row stands over the oldest message's separator, whose text starts at its top: room
    // on both sides keeps the two lines of grey text apart.
    SetPadding(RECT{0, 10, 0, 10});
}

SIZE CNoMoreItem::EstimateSize(SIZE available) {
    // The text may take 65 percent of the row: 400 gives 260. A width below 1 keeps the former
    // limit.
    if (available.cx >= 1) m_nMaxWidth = static_cast<int>(std::lround(available.cx * 0.65));
    m_szText = measure_text(Font(), QString::fromStdWString(GetText().str()), m_nMaxWidth, false);
    // The text is measured unwrapped and can come out wider than the limit, so its box is cut to
    // it.
    m_szText.cx = std::min(m_szText.cx, m_nMaxWidth);
    // The padding set in DoInit is part of the height: text 17 high gives a row of 37.
    return Fixed(available, m_szText.cy + GetPadding().top + GetPadding().bottom);
}

void CNoMoreItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const RECT& item = GetPos();
    const int height = GetManager() ? font_height(Font(), device(17)) : 17;
    // The 20 on each side cancel out, so the text is simply centred: in a row 300 wide, text of
    // 100 starts at (300 - 100 - 40) / 2 + 20 = 100.
    const int left = item.left + (width_of(item) - m_szText.cx - 40) / 2 + 20;
    // Starts at least 1 below the row's top, even when the row is no taller than the text.
    const int top = item.top + std::max(1, static_cast<int>(item.bottom - item.top - height) / 2);
    m_rcText = RECT{left, top, left + m_szText.cx, top + height};
    draw_text(painter, Font(), kGreyText, m_rcText, QString::fromStdWString(GetText().str()), text_vcentre);
    const int middle = (item.top + item.bottom) / 2;
    const int left_end = m_rcText.left - kLineGap;
    // The line is shortened where it would come closer than kEdgeGap to the row's edge. Long text
    // can leave it no length at all, which the test before drawing catches.
    const int left_start = std::max(left_end - kLineLength, static_cast<int>(item.left) + kEdgeGap);
    const int right_start = m_rcText.right + kLineGap;
    const int right_end = std::min(right_start + kLineLength, static_cast<int>(item.right) - kEdgeGap);
    m_rcLeftLine = RECT{left_start, middle, left_end, middle + 1};
    m_rcRightLine = RECT{right_start, middle, right_end, middle + 1};
    // draw_line includes its end point while left_end is exclusive, hence the -1 in the call.
    if (left_end > left_start)
        draw_line(painter, 0xffd8d8d8, POINT{left_start, middle}, POINT{left_end - 1, middle});
    if (right_end > right_start)
        draw_line(painter, 0xffd8d8d8, POINT{right_start, middle}, POINT{right_end - 1, middle});
    IRichItem::DoPaint(painter, rcPaint);
}

// --- floating hint ---

CTipsUI::CTipsUI() : m_rcPadding{17, 21, 17, 15}, m_sBackground(kTipTop) {
    SetFloat(true);
}

// Shows the hint below its anchor with the arrow at x, and changes sides when the parent has no
// room: mirrored if it would pass the right edge, above the anchor if it would pass the bottom.
void CTipsUI::ShowAt(int x, int anchor_bottom, int anchor_top) {
    const SIZE text = measure_text(Font(), QString::fromStdWString(m_sText), 200, true);
    const int width = m_rcPadding.left + m_rcPadding.right + text.cx;
    const int height = m_rcPadding.top + m_rcPadding.bottom + text.cy;
    // Without a parent the bounds are so large that neither change of side happens.
    const RECT parent = GetParent() ? GetParent()->GetPos() : RECT{0, 0, 0x3fffffff, 0x3fffffff};
    int left = x - device(kTipArrow);
    const bool mirrored = left + width > parent.right;
    // The arrow stays at x when mirrored. With an arrow offset of 24, x 300, width 150 and a right
    // edge at 400, left would be 276 and the hint would end at 426; mirrored it covers 174 to 324.
    if (mirrored) left = x + device(kTipArrow) - width;
    int top = anchor_bottom;
    const bool above = top + height > parent.bottom;
    // The larger padding goes to the side that faces the anchor: the top when the hint hangs below
    // it, the bottom when it stands above.
    m_rcPadding.top = device(above ? 15 : 21);
    m_rcPadding.bottom = device(above ? 21 : 15);
    if (above) top = anchor_top - height;
    m_sBackground =
        above ? (mirrored ? kTipBottomMirrored : kTipBottom) : (mirrored ? kTipTopMirrored : kTipTop);
    // The fixed position is relative to the parent, while SetPos below takes the same place in the
    // coordinates of GetPos.
    SetFixedXY(POINT{left - parent.left, top - parent.top});
    SetFixedWidth(width);
    SetFixedHeight(height);
    SetPos(RECT{left, top, left + width, top + height});
    SetVisible(true);
}

void CTipsUI::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const RECT& rc = GetPos();
    DrawImageAt(painter, m_sBackground, rc);
    draw_text(painter, Font(), kDarkText,
              RECT{rc.left + m_rcPadding.left, rc.top + m_rcPadding.top, rc.right - m_rcPadding.right,
                   rc.bottom - m_rcPadding.bottom},
              QString::fromStdWString(m_sText), text_centre | text_vcentre);
    IRichItem::DoPaint(painter, rcPaint);
}

// --- new-message bar ---

CNewMsgTipUI::CNewMsgTipUI() {
    m_nFont = 0;
    SetBkColor(0xffbde2ff);
}

LPCTSTR CNewMsgTipUI::GetClass() const {
    return L"NewMsgTipUI";
}

void CNewMsgTipUI::SetMessage(const std::wstring& avatar, const std::wstring& name, const std::wstring& text,
                              const std::wstring& msg_id) {
    m_sAvatar = avatar;
    m_sName = name;
    m_sText = text;
    m_sMsgId = msg_id;
    Invalidate();
}

// A view that was set directly comes first, otherwise the manager is asked for it by name at each
// call, so one created later is still found. Null when there is no manager or the control is not a
// container.
CContainerUI* CNewMsgTipUI::View() const {
    if (m_pView) return m_pView;
    return GetManager() ? dynamic_cast<CContainerUI*>(GetManager()->FindControl(L"chatBubble")) : nullptr;
}

// With a view present the given rectangle is ignored and the bar covers the strip at the view's
// bottom, so it follows the view whenever it is laid out. Without one the rectangle is used as it
// came.
void CNewMsgTipUI::SetPos(RECT rc) {
    if (CContainerUI* view = View()) {
        const RECT& area = view->GetPos();
        rc = RECT{area.left, area.bottom - device(24), area.right, area.bottom};
    }
    IRichItem::SetPos(rc);
}

void CNewMsgTipUI::DoPaint(QPainter& painter, const RECT& rcPaint) {
    IRichItem::DoPaint(painter, rcPaint);
    const RECT& rc = GetPos();
    const int middle = (rc.top + rc.bottom) / 2;
    // The bottom is the top plus the full height, so an odd size loses no pixel to the halving: a
    // height of 15 spans middle - 7 to middle + 8.
    const RECT avatar{rc.left + 10, middle - m_szAvatar.cy / 2, rc.left + 10 + m_szAvatar.cx,
                      middle - m_szAvatar.cy / 2 + m_szAvatar.cy};
    if (!m_sAvatar.empty()) DrawImageAt(painter, L"file='" + m_sAvatar + L"' zoomalg='bilinear'", avatar);
    const QFont font = Font();
    const QString name = QString::fromStdWString(m_sName);
    const int name_width = measure_text(font, name, 9999, false).cx;
    const RECT name_rect{avatar.right + 7, rc.top, avatar.right + 7 + name_width, rc.bottom};
    draw_text(painter, font, kDarkText, name_rect, name, text_vcentre | text_ellipsis);
    // The message gets what the name leaves, up to 10 before the right edge. After a very long
    // name this rectangle is empty and draw_text paints nothing.
    draw_text(painter, font, kDarkText, RECT{name_rect.right + 7, rc.top, rc.right - 10, rc.bottom},
              QString::fromStdWString(m_sText), text_vcentre | text_ellipsis);
}

void CNewMsgTipUI::DoEvent(TEventUI& event) {
    // Only a released button is handled here; it is not passed on to the base class.
    if (event.Type != UIEVENT_BUTTONUP) {
        IRichItem::DoEvent(event);
        return;
    }
    CContainerUI* found = m_pView;
    if (!found && GetParent()) found = dynamic_cast<CContainerUI*>(GetParent()->FindControl(L"chatBubble"));
    auto* view = dynamic_cast<CRichTextUI*>(found);
    // The click is dropped when the view is not a CRichTextUI or has no handler installed.
    if (!view || !*view->HandlerHolder()) return;
    RichItemNotify notify = MakeNotify(this, event, -1, 0, 8);
    // The handler learns from `text` which message the bar announced, and from `data` that the
    // click came from the bar.
    notify.text = m_sMsgId;
    notify.data = L"bottomtip";
    NotifyHandler(view->HandlerHolder(), notify);
}

// --- custom tip ---

CCustomTipUI::CCustomTipUI() {
    SetFloat(true);
}

SIZE CCustomTipUI::EstimateSize(SIZE available) {
    // Answers with the tip's own width, where the rows above return the width offered to them.
    if (!Remeasure(available.cx)) return SIZE{GetFixedWidth(), GetFixedHeight()};
    m_szText = measure_text(Font(), QString::fromStdWString(GetText().str()), 9999, true);
    SetMeasuredWidth(device(m_rcPadding.left + m_rcPadding.right + m_szText.cx));
    SetMeasuredHeight(device(m_rcPadding.top + m_rcPadding.bottom + m_szText.cy));
    return SIZE{GetFixedWidth(), GetFixedHeight()};
}

void CCustomTipUI::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const RECT& rc = GetPos();
    draw_text(painter, Font(), kDarkText,
              RECT{rc.left + m_rcPadding.left, rc.top, rc.left + m_rcPadding.left + m_szText.cx, rc.bottom},
              QString::fromStdWString(GetText().str()), text_centre | text_vcentre);
    IRichItem::DoPaint(painter, rcPaint);
}

}  // namespace UiLib::RichUI
