/*
 * Measures, paints and handles input for the picture, video and voice rows of a chat list. Bubble
 * rectangles are not stored: painting and hit testing both derive them from the row's current
 * position, so the two agree. Animation runs as a loop between event and paint: the timer event
 * sets m_bAdvance and invalidates, and the next paint steps one frame and sets the timer again
 * when its period must change. The video row builds on the picture row and adds captions and a
 * play button over it. Clicks leave through NotifyItemEvent, with an action and a hit kind that
 * tell the receiver what was pressed.
 */
#include "talkpane/richtext/media_items.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <uilib/language.h>

#include "talkpane/richtext/item_paint.h"

namespace UiLib::RichUI {

namespace {

// The corner values are the left, top, right and bottom margins kept unstretched. The wider side
// margin faces the head, so left and right swap between the two pictures.
constexpr const wchar_t* kPictureLeft =
    L"res='talkpane\\bubble_chat\\bubble_left_normal.png' corner='15,25,5,5'";
constexpr const wchar_t* kPictureRight =
    L"res='talkpane\\bubble_chat\\bubble_right_normal.png' corner='5,25,15,5'";
constexpr const wchar_t* kVoiceLeft =
    L"res='talkpane\\bubble_chat\\bubble_left_normal.png' corner='12,25,5,5'";
constexpr const wchar_t* kVoiceRight =
    L"res='talkpane\\bubble_chat\\bubble_right_normal.png' corner='5,25,12,5'";
constexpr const wchar_t* kPlayImage = L"res='talkpane\\bubble_chat\\play.png'";

}  // namespace

// --- picture ---

CDuiString CImageItem::GetSummaryText() {
    return CLanguageUI::GetString(L"frame_chat", L"chat_content_texttype_img");
}

// Shrinks the picture to fit the row, keeping its proportions and not enlarging it. Painting and
// measuring both go through here, so the row height matches what is drawn.
SIZE CImageItem::DisplaySize(int available) const {
    const CControlUI* parent = GetParent();
    const double max_height = parent ? 0.8 * (parent->GetPos().bottom - parent->GetPos().top) : 100.0;
    // Clamped at zero for a very narrow row; the scaled size then comes out as 0 by 0 and the
    // fallback at the end gives 50 by 20.
    const double max_width =
        std::max(0, static_cast<int>(available - GetPadding().left - GetPadding().right - 120));
    const double w = m_nPictureWidth;
    const double h = m_nPictureHeight;
    double width = w;
    double height = h;
    if (w > 0 && h > 0) {
        if (max_width < w) {
            // The tighter limit decides the scale. An 800x600 picture with limits 400 and 480 has
            // ratios 0.5 for width and 0.8 for height, so width wins and gives 400x300. With a
            // height limit of 240 the ratio is 0.4, so height wins and gives 320x240.
            if (max_height / h > max_width / w) {
                width = max_width;
                height = h * max_width / w;
            } else {
                height = max_height;
                width = w * max_height / h;
            }
        } else if (max_height < h) {
            height = max_height;
            width = w * max_height / h;
        }
    }
    const int shown_width = static_cast<int>(width);
    const int shown_height = static_cast<int>(height);
    // Each side falls back on its own, so a picture with unknown size, or one scaled to under a
    // pixel, still gets a visible and clickable bubble.
    return SIZE{shown_width > 0 ? shown_width : 50, shown_height > 0 ? shown_height : 20};
}

// The bubble is placed from the head's side of the row: the left edge is fixed for the other side,
// the right edge for own messages, and the width follows from the picture and both horizontal
// insets.
RECT CImageItem::GetBubbleRect() const {
    const RECT& item = GetPos();
    const CHeadItem& head = Head();
    const SIZE shown = DisplaySize(item.right - item.left);
    const int width = shown.cx + m_rcInsets.left + m_rcInsets.right;
    RECT bubble{};
    if (GetSide() == side_other) {
        bubble.left = item.left + head.m_rcMargin.left + head.m_nHeadWidth + m_nOuterGap;
        bubble.right = bubble.left + width;
    } else {
        // The head's left margin also serves as its right margin here, which mirrors the layout.
        bubble.right = item.right - head.m_rcMargin.left - head.m_nHeadWidth - m_nOuterGap;
        bubble.left = bubble.right - width;
    }
    bubble.top = item.top + head.NickTop(m_nNickGap);
    bubble.bottom = bubble.top + shown.cy + m_rcInsets.top + m_rcInsets.bottom;
    return bubble;
}

RECT CImageItem::PictureRect() const {
    const RECT bubble = GetBubbleRect();
    // The horizontal insets are stated for a bubble on the left; an own bubble is mirrored, so
    // they swap. The sum is the same either way, and the picture keeps the width DisplaySize gave.
    const bool own = GetSide() != side_other;
    return RECT{bubble.left + (own ? m_rcInsets.right : m_rcInsets.left), bubble.top + m_rcInsets.top,
                bubble.right - (own ? m_rcInsets.left : m_rcInsets.right), bubble.bottom - m_rcInsets.bottom};
}

// The height is computed again when the width changes or m_bDirty is set. A setter that changes
// the picture size, nick or insets without setting the flag would leave the old height in use.
SIZE CImageItem::EstimateSize(SIZE available) {
    if (available.cx == m_nCacheWidth && !m_bDirty) return SIZE{available.cx, GetFixedHeight()};
    const CHeadItem& head = Head();
    const int height = head.RowHeight(m_nNickGap + m_rcInsets.top + m_rcInsets.bottom +
                                      (head.m_sNick.empty() ? 0 : head.m_nNickHeight) +
                                      DisplaySize(available.cx).cy);
    SetMeasuredHeight(height);
    SetMeasuredWidth(0);
    m_nCacheWidth = available.cx;
    m_bDirty = false;
    return SIZE{available.cx, height};
}

void CImageItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    painter.save();
    // Intersecting keeps the clip the caller has set, so a partly scrolled row does not paint
    // outside the list. The base paint at the end still runs under this clip.
    painter.setClipRect(to_qrect(GetPos()), Qt::IntersectClip);
    DrawImageAt(painter, GetSide() == side_other ? kPictureLeft : kPictureRight, GetBubbleRect());
    const RECT picture = PictureRect();
    if (!m_sPicture.empty()) DrawImageAt(painter, m_sPicture, picture);
    // The selection frame is one pixel larger on each side, so a picture or GIF filling the
    // rectangle does not cover it.
    if (m_bSelected)
        draw_frame(painter, 0xff3a95de,
                   RECT{picture.left - 1, picture.top - 1, picture.right + 1, picture.bottom + 1});
    if (m_pGif && !m_pGif->IsEmpty()) {
        // The flag is used up here, so a repaint for another reason, such as scrolling, does not
        // speed up the animation.
        if (m_bAdvance) {
            m_pGif->NextFrame();
            m_bAdvance = false;
        }
        // Not animating: the last frame stays.
        while (!m_bAnimate && m_pGif->GetCurrentFrame() != m_pGif->GetFrameCount() - 1) m_pGif->NextFrame();
        m_pGif->Draw(painter, picture);
        const UINT delay = m_pGif->GetFrameDelay(m_pGif->GetCurrentFrame());
        // GIF frames may each have their own delay. The timer is set again only when the delay
        // differs from the running one, as setting it on every paint would keep restarting the
        // period.
        if (delay != m_nDelay && GetManager()) {
            GetManager()->SetTimer(this, kAnimationTimer, delay);
            m_nDelay = delay;
        }
    }
    CRichItemBase::DoPaint(painter, rcPaint);
    painter.restore();
}

void CImageItem::DoEvent(TEventUI& event) {
    // These notifications do not end the handling: the event still goes on to the base class
    // below.
    if (event.Type == UIEVENT_BUTTONUP && contains(GetStatusImageRect(), event.ptMouse))
        NotifyItemEvent(this, event, ViewHandler(), 0, 6, L"点击了重新发送图片按钮", Head().m_sNick);
    if (event.Type == UIEVENT_RBUTTONDOWN && contains(GetBubbleRect(), event.ptMouse))
        NotifyItemEvent(this, event, ViewHandler(), 1, 1, kMenuText, kMenuData);
    // The timer belongs to this row's animation, so it is consumed and not passed to the base
    // class.
    if (event.Type == UIEVENT_TIMER && event.wParam == kAnimationTimer) {
        m_bAdvance = true;
        Invalidate();
        return;
    }
    CRichItemBase::DoEvent(event);
}

// --- video ---

LPCTSTR CVedioItem::GetClass() const {
    return L"RichVedioItemUI";
}

CDuiString CVedioItem::GetSummaryText() {
    return CLanguageUI::GetString(L"frame_chat", L"chat_content_texttype_vedio");
}

// Replaces any earlier button, so calling it again does not stack buttons. The path travels as the
// button's data. The record keeps a plain pointer to this row, which owns the record.
void CVedioItem::SetPlayButton(const std::wstring& path) {
    m_sPlayImage = kPlayImage;
    m_aPlayButtons.clear();
    auto record = std::make_unique<RichButtonRecord>();
    record->kind = 0;
    record->drawn = std::make_unique<RichDrawnButton>();
    record->drawn->enabled = true;
    record->drawn->image = m_sPlayImage;
    record->drawn->data = path;
    // May still be null if no handler is set yet; DoEvent then fills it in from the view.
    record->drawn->handler = m_ppEventHandler;
    record->drawn->manager = GetManager();
    record->drawn->owner = this;
    m_aPlayButtons.insert(m_aPlayButtons.begin(), std::move(record));
}

RECT CVedioItem::PlayRect() const {
    const RECT picture = PictureRect();
    const int side = device(40);
    // Centres the square: for a picture from 100 to 300 and a side of 40, left is (100 + 300 - 40)
    // / 2 = 180 and right is 220.
    const int left = (picture.left + picture.right - side) / 2;
    const int top = (picture.top + picture.bottom - side) / 2;
    return RECT{left, top, left + side, top + side};
}

// The picture is painted first, so the captions and the button lie over it. That call restores the
// painter before it returns, so its row clip no longer applies here.
void CVedioItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    CImageItem::DoPaint(painter, rcPaint);
    const RECT bubble = GetBubbleRect();
    const RECT picture = PictureRect();
    const QFont font = manager_font(GetManager(), m_nOverlayFont);
    const int bottom = picture.bottom - device(12);
    const auto shadowed = [&](const std::wstring& text, int left) {
        const QString shown = QString::fromStdWString(text);
        const int width = measure_text(font, shown, 9999, false).cx;
        const RECT at{left, bottom - m_nOverlayHeight, left + width, bottom};
        // Black goes first and white one pixel up and left over it, leaving a dark edge that keeps
        // the caption readable on a light picture.
        draw_text(painter, font, 0xff000000, at, shown, text_vcentre);
        draw_text(painter, font, 0xffffffff, RECT{at.left - 1, at.top - 1, at.right - 1, at.bottom - 1},
                  shown, text_vcentre);
    };
    shadowed(m_sCornerText, bubble.left + m_rcInsets.left + device(12));
    // The start is fixed and does not depend on the text's width, so a longer text grows to the
    // right.
    shadowed(m_sLengthText, bubble.right - device(10) - m_rcInsets.right - device(32));
    for (const auto& record : m_aPlayButtons) {
        if (!record->drawn) continue;
        // The rectangle is refreshed on each paint, and DoEvent tests the mouse against this
        // stored copy, so a button can be hit only where it was last painted.
        record->drawn->rect = PlayRect();
        record->drawn->PaintDrawnButton(painter, GetManager(), rcPaint);
    }
}

void CVedioItem::DoEvent(TEventUI& event) {
    // The range test relies on the mouse event codes standing next to each other in the library's
    // enumeration.
    if (event.Type >= UIEVENT_MOUSEMOVE && event.Type <= UIEVENT_RBUTTONUP)
        for (const auto& record : m_aPlayButtons)
            if (record->drawn && contains(record->drawn->rect, event.ptMouse)) {
                if (!record->drawn->handler) record->drawn->handler = ViewHandler();
                record->drawn->DrawnButtonEvent(event);
            }
    CImageItem::DoEvent(event);
}

// --- voice ---

std::wstring FrameStrip::GetFrameImage(int index) const {
    // Out of range indexes are clamped, and a count of 0 gives frame 0. Frames lie side by side:
    // with 24x24 frames, index 1 reads source 24,0,48,24.
    index = std::max(0, std::min(index, count - 1));
    return L"file='" + path + L"' source='" + std::to_wstring(width * index) + L",0," +
           std::to_wstring(width * (index + 1)) + L"," + std::to_wstring(height) + L"'";
}

CVoiceItem::CVoiceItem() : m_nIconWidth(device(24)), m_nTextHeight(device(17)) {}

LPCTSTR CVoiceItem::GetClass() const {
    return L"RichVoiceItemUI";
}

CDuiString CVoiceItem::GetSummaryText() {
    return CLanguageUI::GetString(L"frame_chat", L"chat_content_texttype_voice");
}

void CVoiceItem::SetText(LPCTSTR text) {
    CRichItemBase::SetText(text);
    m_nTextHeight = font_height(manager_font(GetManager(), m_nTextFont), device(17));
    // EstimateSize compares just the width, so an impossible width is what forces a new
    // measurement after the text height changed.
    m_nCacheWidth = -1;
}

void CVoiceItem::SetAnimationStrip(LPCTSTR path) {
    if (!path) return;
    if (!m_pStrip) m_pStrip = std::make_unique<FrameStrip>();
    m_pStrip->path = path;
    // The strip is taken to hold three frames of 24x24 image pixels. These address the source
    // unscaled; DoPaint scales them with device() for the screen.
    m_pStrip->count = 3;
    m_pStrip->width = 24;
    m_pStrip->height = 24;
}

void CVoiceItem::SetPlaying(bool on) {
    CPaintManagerUI* manager = GetManager();
    // Without a manager there is no timer to control, so the playing state is left as it was too.
    if (!manager) return;
    m_bPlaying = on;
    manager->KillTimer(this, kAnimationTimer);
    if (on) {
        // The old timer is gone, so the remembered period must go as well. Otherwise DoPaint would
        // find it equal to kFramePeriod, set no timer, and the strip would stand still on the
        // second playback.
        m_nInterval = 0;
        if (m_pGif && !m_pGif->IsEmpty()) {
            manager->SetTimer(this, kAnimationTimer, m_pGif->GetFrameDelay(m_pGif->GetCurrentFrame()));
            Invalidate();
        }
        return;
    }
    Invalidate();
}

// The bar grows with the duration up to a share of the free width. With 400 free, 50 percent and a
// scale of 60, the full length is 200: a duration of 15 gives 50, and 90 would give 300 but is cut
// to 200.
int CVoiceItem::BarLength(int width) const {
    const CHeadItem& head = Head();
    const int available = width - m_nSpacing - head.m_rcMargin.left - head.m_nHeadWidth;
    const int full =
        std::max(1, static_cast<int>(std::lround(std::max(1, m_nWidthPercent) / 100.0 * available)));
    const int scale = std::max(1, m_nLengthScale);
    return std::min(full, static_cast<int>(std::lround(static_cast<double>(full) / scale * m_nDuration)));
}

int CVoiceItem::TextWidth() const {
    return measure_text(manager_font(GetManager(), m_nTextFont), QString::fromStdWString(GetText().str()),
                        9999, false)
        .cx;
}

RECT CVoiceItem::GetBubbleRect() const {
    const RECT& item = GetPos();
    const CHeadItem& head = Head();
    const int bar = BarLength(item.right - item.left);
    const int text = TextWidth();
    RECT bubble{};
    bubble.left = GetSide() == side_other
                      ? item.left + head.m_nHeadWidth + m_nSpacing + head.m_rcMargin.left
                      : item.right - m_nSpacing - head.m_rcMargin.left - head.m_nHeadWidth - m_nIconWidth -
                            bar - device(10) - device(35);
    bubble.right = bubble.left + m_nIconWidth + bar + text + 30;
    bubble.top = item.top + head.NickTop(m_nNickGap);
    // The 20 is 10 above and 10 below the text, which DoPaint draws at top + 10. EstimateSize adds
    // the same 20, so these must change together.
    bubble.bottom = bubble.top + m_nTextHeight + 20;
    return bubble;
}

SIZE CVoiceItem::EstimateSize(SIZE available) {
    if (available.cx == m_nCacheWidth) return SIZE{available.cx, GetFixedHeight()};
    m_nCacheWidth = available.cx;
    const CHeadItem& head = Head();
    const int height = head.RowHeight(m_nTextHeight + m_nNickGap + 20 + head.NickTop(0));
    SetMeasuredHeight(height);
    SetMeasuredWidth(0);
    return SIZE{available.cx, height};
}

void CVoiceItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const bool other = GetSide() == side_other;
    const RECT bubble = GetBubbleRect();
    painter.save();
    painter.setClipRect(to_qrect(GetPos()), Qt::IntersectClip);
    DrawImageAt(painter, other ? kVoiceLeft : kVoiceRight, bubble);
    const int text = TextWidth();
    const int box = device(100);
    const int left = other ? bubble.left + 20 : bubble.right - 20 - box;
    draw_text(painter, manager_font(GetManager(), m_nTextFont), 0xff333333,
              RECT{left, bubble.top + 10, left + box, bubble.top + 10 + m_nTextHeight},
              QString::fromStdWString(GetText().str()),
              text_vcentre | text_ellipsis | (other ? 0u : static_cast<unsigned>(text_right)));
    if (m_pStrip) {
        if (m_bAdvance) {
            m_pStrip->current = m_pStrip->count > 0 ? (m_pStrip->current + 1) % m_pStrip->count : 0;
            m_bAdvance = false;
        }
        // A row that is not playing shows the last frame. The current index is kept meanwhile, so
        // playback goes on from where it stopped.
        const int frame = m_bPlaying ? m_pStrip->current : m_pStrip->count - 1;
        const int size = device(m_pStrip->width);
        const int x = other ? bubble.left + text + 30 : bubble.right - text - 50;
        const int y = (bubble.top + bubble.bottom - device(m_pStrip->height)) / 2;
        DrawImageAt(painter, m_pStrip->GetFrameImage(frame),
                    RECT{x, y, x + size, y + device(m_pStrip->height)});
        // SetPlaying leaves starting the strip's timer to this paint; remembering the period stops
        // later paints from setting it again.
        if (m_bPlaying && m_nInterval != kFramePeriod && GetManager()) {
            GetManager()->SetTimer(this, kAnimationTimer, kFramePeriod);
            m_nInterval = kFramePeriod;
        }
    }
    // Runs before the base paint so that it finds the status image of the current state. Other
    // states leave the image as it is.
    switch (m_nReadState) {
        case voice_failed:
            SetStatusImage(L"res='talkpane\\bubble_chat\\icon_warning.png'");
            SetStatusImageSize(device(14), device(14));
            break;
        case voice_unread:
            SetStatusImage(L"res='talkpane\\bubble_chat\\icon_unread.png'");
            SetStatusImageSize(device(8), device(8));
            break;
        case voice_read_done:
            SetStatusImage(L"");
            SetStatusImageSize(device(8), device(8));
            break;
        default:
            break;
    }
    CRichItemBase::DoPaint(painter, rcPaint);
    painter.restore();
}

void CVoiceItem::Notify(const TEventUI& event, int action, int hit_kind, const std::wstring& text) {
    NotifyItemEvent(this, event, ViewHandler(), action, hit_kind, text, m_sData);
}

// The bubble wins over the retry icon if both contain the point, and the icon counts only after a
// failure. A click is only reported: nothing here changes m_bPlaying, so the receiver has to call
// SetPlaying.
void CVoiceItem::DoEvent(TEventUI& event) {
    const bool in_bubble = contains(GetBubbleRect(), event.ptMouse);
    const bool on_retry = m_nReadState == voice_failed && contains(GetStatusImageRect(), event.ptMouse);
    if (event.Type == UIEVENT_BUTTONUP) {
        if (in_bubble)
            Notify(event, 0, 1, L"点击了播放或暂停语音消息按钮");
        else if (on_retry)
            Notify(event, 0, 6, L"点击了语音消息的消息重发按钮");
    }
    if (event.Type == UIEVENT_RBUTTONDOWN && in_bubble)
        NotifyItemEvent(this, event, ViewHandler(), 1, 1, kMenuText, kMenuData);
    if (event.Type == UIEVENT_TIMER && event.wParam == kAnimationTimer) {
        m_bAdvance = true;
        Invalidate();
        return;
    }
    CRichItemBase::DoEvent(event);
}

}  // namespace UiLib::RichUI
