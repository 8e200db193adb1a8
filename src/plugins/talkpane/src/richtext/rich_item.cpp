#include "talkpane/richtext/rich_item.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <unordered_set>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/picture.h>

#include "talkpane/richtext/item_paint.h"
#include "talkpane/richtext/kept_images.h"
#include "talkpane/richtext/rich_text_ui.h"
#include "talkpane/richtext/view_records.h"

namespace UiLib::RichUI {

namespace {

constexpr const wchar_t* kFailedImage = L"res='talkpane\\bubble_chat\\icon_warning_14.png'";
constexpr const wchar_t* kSendingGif = L"talkpane\\bubble_chat\\loading_14.gif";
constexpr const wchar_t* kFailTipImage = L"res='talkpane\\bubble_chat\\bg_tips_top.png' corner='32,15,10,10'";
constexpr UINT kFirstFrameInterval = 100;
// Where the hint picture's arrow points, from its left edge.
constexpr int kFailTipArrowX = 24;
constexpr int kStatusBottomGap = 13;
constexpr unsigned kHeadPressed = 0x10;
constexpr unsigned kHeadCaptured = 0x40;

}  // namespace

void NotifyHandler(EventHandlerHolder holder, RichItemNotify& notify) {
    if (holder && *holder) (*holder)->OnItemEvent(notify);
}

RichItemNotify MakeNotify(CControlUI* sender, const TEventUI& event, int index, int action, int hit_kind) {
    RichItemNotify notify;
    if (sender && sender->GetManager()) notify.window = sender->GetManager()->GetPaintWindow();
    notify.sender = sender;
    notify.index = index;
    notify.action = action;
    notify.hit_kind = hit_kind;
    notify.point = event.ptMouse;
    notify.wParam = event.wParam;
    notify.lParam = event.lParam;
    return notify;
}

int IndexInParent(CControlUI* control) {
    auto* parent = control ? dynamic_cast<CContainerUI*>(control->GetParent()) : nullptr;
    return parent ? parent->GetItemIndex(control) : -1;
}

void NotifyItemEvent(CControlUI* item, const TEventUI& event, EventHandlerHolder holder, int action,
                     int hit_kind, const std::wstring& text, const std::wstring& data) {
    RichItemNotify notify = MakeNotify(item, event, IndexInParent(item), action, hit_kind);
    notify.text = text;
    notify.data = data;
    NotifyHandler(holder, notify);
}

bool IRichItem::DrawImageAt(QPainter& painter, const std::wstring& image, const RECT& where) {
    return draw_kept_image(painter, image, to_qrect(where), [&](QPainter& onto) {
        const RECT& item = GetPos();
        const std::wstring dest = L" dest='" + std::to_wstring(where.left - item.left) + L"," +
                                  std::to_wstring(where.top - item.top) + L"," +
                                  std::to_wstring(where.right - item.left) + L"," +
                                  std::to_wstring(where.bottom - item.top) + L"'";
        return DrawImage(onto, CDuiString(image + dest));
    });
}

SIZE IRichItem::Fixed(SIZE available, int height) {
    // The toolkit keeps a negative height as 0.
    if (GetFixedHeight() != std::max(0, height)) SetFixedHeight(height);
    if (GetFixedWidth() != 0) SetFixedWidth(0);
    return SIZE{available.cx, height};
}

void IRichItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    // The toolkit saves and clips the painter for a plug-in's control: for nothing here.
    const RECT v = GetVScrollBarRect(), h = GetHScrollBarRect();
    const bool nothing = GetCount() == 0 && GetBkColor() == 0 && GetBkImage().IsEmpty() &&
                         (GetBorderSize() <= 0 || GetBorderColor() == 0) && v.right <= v.left && h.right <= h.left;
    if (!nothing) CContainerUI::DoPaint(painter, rcPaint);
}

void CMsgInfoBase::SetMsgInfo(const std::shared_ptr<const qel::talkpane::CChatMsgInfo>& info) {
    if (!info) return;
    m_sMsgId = info->msg_id;
    m_nMsgTime = info->time;
    m_sSenderId = info->sender_id;
    m_sSenderName = info->display_name;
    m_bSelf = info->own;
    m_nInfoKind = info->kind;
}

CHeadItem::CHeadItem()
    : m_nHeadWidth(device(30)),
      m_nHeadHeight(device(30)),
      m_nNickHeight(device(17)),
      m_nNickMaxWidth(device(300)),
      m_rcMargin(CDpiAware::LogicalToDevice(RECT{2, 10, 0, 0})) {}

RECT CHeadItem::AvatarRect(const RECT& item) const {
    const int left =
        m_nSide == side_other ? item.left + m_rcMargin.left : item.right - m_nHeadWidth - m_rcMargin.left;
    return RECT{left, item.top, left + m_nHeadWidth, item.top + m_nHeadHeight};
}

void CHeadItem::PaintHead(QPainter& painter, const RECT& paint, CPaintManagerUI* manager, const RECT& item) {
    // Neither a nick nor a picture: nothing to draw, no painter state to make.
    if ((m_nNickHeight <= 0 || m_sNick.empty()) && m_sHeadImage.empty()) return;
    painter.save();
    painter.setClipRect(to_qrect(paint), Qt::IntersectClip);
    if (m_nNickHeight > 0 && !m_sNick.empty()) {
        const int gap = device(10);
        const int left = m_nSide == side_other
                             ? item.left + m_rcMargin.left + m_nHeadWidth + gap
                             : std::max(0, static_cast<int>(item.right - m_nNickMaxWidth - m_rcMargin.left -
                                                            m_nHeadWidth - gap));
        const QRect nick(left, item.top, m_nNickMaxWidth, m_nNickHeight);
        const QFont font = manager_font(manager, m_nNickFont);
        const QString elided =
            QFontMetrics(font).elidedText(QString::fromStdWString(m_sNick), Qt::ElideRight, nick.width());
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(m_dwNickColor));
        painter.drawText(nick, Qt::AlignVCenter | (m_nSide == side_other ? Qt::AlignLeft : Qt::AlignRight),
                         elided);
    }
    // No picture set: no clip to make at every paint. A picture is decoded once and kept by the
    // toolkit's image cache (read again when its file changes).
    const QImage image = m_sHeadImage.empty() ? QImage() : CPaintManagerUI::GetImage(m_sHeadImage.c_str());
    const RECT avatar = AvatarRect(item);
    if (!image.isNull() && m_szCorner.cx > 0 && m_szCorner.cy > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(to_qrect(avatar), m_szCorner.cx, m_szCorner.cy);
        painter.setClipPath(rounded, Qt::IntersectClip);
    }
    if (!image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(to_qrect(avatar), image);
    }
    painter.restore();
}

void CHeadItem::HeadEvent(TEventUI& event, HWND, CControlUI* item, EventHandlerHolder handler) {
    if (!dynamic_cast<IRichItem*>(event.pSender) || !item) return;
    RECT area = AvatarRect(item->GetPos());
    if (NickShown()) {
        area.top += m_rcMargin.top;
        area.bottom += m_rcMargin.top;
    }
    const bool inside = contains(area, event.ptMouse);
    const auto notify = [&](int action) {
        RichItemNotify record = MakeNotify(item, event, IndexInParent(item), action, 0);
        NotifyHandler(handler, record);
    };
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (inside) m_uButtonState |= kHeadPressed | kHeadCaptured;
            break;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & kHeadCaptured) {
                if (inside) notify(0);
                m_uButtonState &= ~(kHeadPressed | kHeadCaptured);
            }
            break;
        case UIEVENT_RBUTTONDOWN:
            if (inside) notify(1);
            break;
        default:
            break;
    }
}

namespace {

// Every row of a long history may show a status picture, and there are only a few of them: each
// is kept once for the thread (its element stays where it is for as long as the table lives).
const std::wstring* kept_status_image(const std::wstring& image) {
    static const std::wstring none;
    if (image.empty()) return &none;
    thread_local std::unordered_set<std::wstring> kept;
    return &*kept.insert(image).first;
}

}  // namespace

CMsgStatus::CMsgStatus(IRichItem* item)
    : m_pStatusImage(kept_status_image(std::wstring())),
      m_pItem(item),
      m_szStatusImage(CDpiAware::LogicalToDevice(SIZE{14, 14})) {}

CMsgStatus::Extras& CMsgStatus::MadeExtras() {
    if (!m_extras) m_extras = std::make_unique<Extras>();
    return *m_extras;
}

void CMsgStatus::SetStatusText(const std::wstring& text) {
    if (m_extras || !text.empty()) MadeExtras().text = text;
}

const GifFrameHolder& CMsgStatus::Frames() const {
    static const GifFrameHolder none;
    return m_extras ? m_extras->frames : none;
}

void CMsgStatus::SetStatusImage(const std::wstring& image) {
    m_pStatusImage = kept_status_image(image);
}

CMsgStatus::~CMsgStatus() = default;

void CMsgStatus::SetStatusGif(LPCTSTR path) {
    // An empty path loads nothing: no record to make for it.
    if (!path || !*path) return;
    Extras& extras = MadeExtras();
    if (LoadGif(extras.frames, path)) extras.gif = path;
}

bool CMsgStatus::SetStatusAnimating(bool on) {
    m_bAnimating = on;
    CPaintManagerUI* manager = m_pItem ? m_pItem->GetManager() : nullptr;
    if (!manager) return false;
    manager->KillTimer(m_pItem, kAnimationTimer);
    if (on) {
        MadeExtras().frame_interval = kFirstFrameInterval;
        const bool started = manager->SetTimer(m_pItem, kAnimationTimer, kFirstFrameInterval);
        m_pItem->Invalidate();
        return started;
    }
    if (m_extras) m_extras->frame_interval = 0;
    m_pItem->Invalidate();
    return true;
}

void CMsgStatus::SetSendState(int state) {
    m_nSendState = state;
    switch (state) {
        case send_state_failed:
            SetStatusImage(kFailedImage);
            SetStatusGif(L"");
            SetStatusAnimating(false);
            break;
        case send_state_sending:
            SetStatusImage(L"");
            SetStatusGif(kSendingGif);
            SetStatusAnimating(true);
            break;
        default:
            SetStatusImage(L"");
            SetStatusGif(L"");
            SetStatusAnimating(false);
            ShowSendFailTip(false);
            break;
    }
}

void CMsgStatus::ShowSendFailTip(bool show) {
    auto* parent = m_pItem ? dynamic_cast<CContainerUI*>(m_pItem->GetParent()) : nullptr;
    if (!show) {
        if (!m_extras) return;
        if (m_extras->fail_tip && parent) parent->Remove(m_extras->fail_tip);
        m_extras->fail_tip = nullptr;
        return;
    }
    if (!m_bAllowResend || !parent) return;
    CControlUI*& fail_tip = MadeExtras().fail_tip;
    if (!fail_tip) {
        auto* tip = new CLabelUI;
        tip->SetFloat(true);
        tip->SetTextPadding(CDpiAware::LogicalToDevice(RECT{17, 21, 17, 15}));
        tip->SetBkImage(kFailTipImage);
        tip->SetTextColor(0xff333333);
        tip->SetText(CLanguageUI::GetString(L"frame_chat", L"chat_content_sendfail"));
        parent->Add(tip);
        fail_tip = tip;
    }
    fail_tip->SetVisible(true);
}

// Below the failure icon, the hint's arrow pointing up at it.
void CMsgStatus::PlaceFailTip() {
    CControlUI* fail_tip = FailTip();
    if (!fail_tip || !m_pItem || !fail_tip->GetParent()) return;
    const QFont font = manager_font(m_pItem->GetManager(), -1);
    const QFontMetrics metrics(font);
    const int text_width = metrics.horizontalAdvance(QString::fromStdWString(fail_tip->GetText().str()));
    const RECT pad = CDpiAware::LogicalToDevice(RECT{17, 21, 17, 15});
    const int width = text_width + pad.left + pad.right;
    const int height = metrics.height() + pad.top + pad.bottom;
    const int centre = (m_rcStatusImage.left + m_rcStatusImage.right) / 2;
    const RECT& parent = fail_tip->GetParent()->GetPos();
    const int left = std::max(0, static_cast<int>(centre - device(kFailTipArrowX) - parent.left));
    const int top = m_rcStatusImage.bottom - parent.top;
    fail_tip->SetFixedXY(POINT{left, top});
    fail_tip->SetFixedWidth(width);
    fail_tip->SetFixedHeight(height);
    fail_tip->SetPos(
        RECT{parent.left + left, parent.top + top, parent.left + left + width, parent.top + top + height});
}

void CMsgStatus::PaintStatus(QPainter& painter, const RECT& area, CPaintManagerUI* manager,
                             const RECT& bubble, int side) {
    const QFont font = m_hStatusTextFont ? *m_hStatusTextFont : manager_font(manager, -1);
    const QFontMetrics metrics(font);
    int line = metrics.height();
    if (line < 1) line = manager ? device(17) : 17;
    const QString text = m_extras ? QString::fromStdWString(m_extras->text) : QString();
    const int text_width = metrics.horizontalAdvance(text);
    const int height = area.bottom - area.top;
    RECT drawn{area.left, area.top + (height - line) / 2, area.left + text_width, area.top + (height - line) / 2 + line};
    if (drawn.top < area.bottom - line - kStatusBottomGap) {
        drawn.bottom = area.bottom - kStatusBottomGap;
        drawn.top = drawn.bottom - line;
    }
    if (!text.isEmpty()) {
        painter.save();
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(m_dwStatusTextColor));
        painter.drawText(to_qrect(drawn), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        painter.restore();
    }
    if (!m_pStatusImage->empty() && m_pItem) {
        const int image_height = m_szStatusImage.cy;
        int top = area.top + (area.bottom - image_height - area.top) / 2;
        if (drawn.top < area.bottom - image_height - kStatusBottomGap)
            top = area.bottom - image_height - kStatusBottomGap;
        m_rcStatusImage = RECT{area.left, top, area.left + m_szStatusImage.cx, top + image_height};
        // An image inside its area draws nothing beyond it: no clip to make.
        const bool inside = contains(area, m_rcStatusImage);
        if (!inside) {
            painter.save();
            painter.setClipRect(to_qrect(area), Qt::IntersectClip);
        }
        m_pItem->DrawImageAt(painter, *m_pStatusImage, m_rcStatusImage);
        if (!inside) painter.restore();
    }
    if (!m_extras || m_extras->gif.empty() || !m_bAnimating || !m_pItem) return;
    Extras& extras = *m_extras;
    const auto frame = extras.frame_due ? GetNextFrame(extras.frames) : GetCurrentFrame(extras.frames);
    extras.frame_due = false;
    if (!frame) return;
    const int x = side == side_other ? bubble.right + 10 : bubble.left - frame->width - 15;
    const int y = bubble.top + (bubble.bottom - bubble.top - frame->height) / 2;
    extras.frames.Draw(painter, RECT{x, y, x + frame->width, y + frame->height});
    if (extras.frame_interval != frame->delay && manager) {
        manager->SetTimer(m_pItem, kAnimationTimer, frame->delay);
        extras.frame_interval = frame->delay;
    }
}

void CMsgStatus::HandleStatusEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_MOUSEMOVE:
            if (m_nSendState == send_state_failed && contains(m_rcStatusImage, event.ptMouse)) {
                ShowSendFailTip(true);
                PlaceFailTip();
            } else {
                ShowSendFailTip(false);
            }
            break;
        case UIEVENT_MOUSELEAVE:
        case UIEVENT_SCROLLWHEEL:
            ShowSendFailTip(false);
            break;
        default:
            break;
    }
}

CRichItemBase::CRichItemBase() : CMsgStatus(this) {}

CRichItemBase::~CRichItemBase() {
    ShowSendFailTip(false);
}

LPCTSTR CRichItemBase::GetClass() const {
    return L"RichItemUI";
}

EventHandlerHolder CRichItemBase::ViewHandler() {
    if (!m_ppEventHandler)
        if (auto* view = dynamic_cast<CRichTextUI*>(GetParent())) m_ppEventHandler = view->HandlerHolder();
    return m_ppEventHandler;
}

RECT CRichItemBase::StatusArea() const {
    const RECT bubble = GetBubbleRect();
    if (GetSide() == side_other)
        return RECT{bubble.right + 10, bubble.top, bubble.right + 110, bubble.bottom};
    return RECT{bubble.left - 24, bubble.top, bubble.left - 10, bubble.bottom};
}

void CRichItemBase::DoEvent(TEventUI& event) {
    // The view drives the selection across rows: it sees the row's presses and moves first.
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_BUTTONUP:
        case UIEVENT_MOUSEMOVE:
        case UIEVENT_RBUTTONDOWN:
            if (auto* view = dynamic_cast<CRichTextUI*>(GetParent())) view->DoEvent(event);
            break;
        default:
            break;
    }
    m_head.HeadEvent(event, GetManager() ? GetManager()->GetPaintWindow() : nullptr, this, m_ppEventHandler);
    HandleStatusEvent(event);
    if (event.Type == UIEVENT_TIMER && event.wParam == kAnimationTimer) {
        MarkFrameDue();
        Invalidate();
    }
    CContainerUI::DoEvent(event);
}

void CRichItemBase::DoPaint(QPainter& painter, const RECT& rcPaint) {
    m_head.PaintHead(painter, rcPaint, GetManager(), GetPos());
    IRichItem::DoPaint(painter, rcPaint);
    PaintStatus(painter, StatusArea(), GetManager(), GetBubbleRect(), GetSide());
}

}  // namespace UiLib::RichUI
