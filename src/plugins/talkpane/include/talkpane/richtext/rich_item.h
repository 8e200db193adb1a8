#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/container.h>

#include "talkpane/richtext/font_manager.h"
#include "talkpane/richtext/gif_frames.h"

namespace qel::talkpane {
struct CChatMsgInfo;
}

class QPainter;

// The rows of the conversation view and the parts every message bubble shares: the message
// identity, the avatar and nick, the send status, and the route of a user action to the view.
namespace UiLib::RichUI {

// One table for the whole view; a new kind of row takes a number not listed.
enum rich_item_type {
    item_type_text = 0,
    item_type_forward = 1,
    item_type_system = 2,
    item_type_window_shake = 3,
    item_type_recall = 4,
    item_type_no_more = 5,
    item_type_check_more = 6,
    item_type_location = 7,
    item_type_file = 8,
    item_type_link = 9,
    item_type_call = 10,
    item_type_voice = 11,
    item_type_image = 12,
    item_type_video = 13,
    item_type_sign = 14,
    item_type_time = 15,
    item_type_other = 16,
};

// What a row tells the view about a user action.
struct RichItemNotify {
    HWND window = nullptr;
    CControlUI* sender = nullptr;
    int index = -1;
    // 0 click, 1 context menu, 2 double click.
    int action = 4;
    // 0 avatar or nick, 1 body, 2 picture or emoticon, 3 link, 4 phone number, 5 e-mail address or
    // search key, 6 resend icon, 7 rich button or history row, 8 drawn button.
    int hit_kind = 8;
    std::wstring text;
    std::wstring data;
    int button_kind = 0;
    POINT point{};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class IEventHandle {
public:
    virtual ~IEventHandle() = default;
    virtual void OnItemEvent(RichItemNotify& notify) = 0;
};

// Items hold the address of the view's handler pointer, so they follow when it is replaced.
using EventHandlerHolder = IEventHandle**;

// Hands the record to the handler behind `holder`; dropped silently when either is missing.
void NotifyHandler(EventHandlerHolder holder, RichItemNotify& notify);
// A record for `event` from `sender` (window of its paint manager, point and parameters).
RichItemNotify MakeNotify(CControlUI* sender, const TEventUI& event, int index, int action, int hit_kind);
// The control's index among its parent container's items, -1 without one.
int IndexInParent(CControlUI* control);
// Tells the handler behind `holder` about `event` on `item` (with the item's index in its parent).
void NotifyItemEvent(CControlUI* item, const TEventUI& event, EventHandlerHolder holder, int action,
                     int hit_kind, const std::wstring& text, const std::wstring& data);
// What a row's context-menu request carries.
inline constexpr const wchar_t* kMenuText = L"MsgContent";
inline constexpr const wchar_t* kMenuData = L"这里设置UserData";

class IRichItem : public CContainerUI {
public:
    virtual int GetItemType() const = 0;
    // The painted message body in the view's coordinates.
    virtual RECT GetBubbleRect() const = 0;
    virtual CDuiString GetSummaryText() = 0;
    // Draws an image description into `where` (the view's coordinates), clipped to this row.
    bool DrawImageAt(QPainter& painter, const std::wstring& image, const RECT& where);
    // The toolkit's part of a row's painting (its colour, image, children, bars and border),
    // left out for a row that has none of them: most rows draw everything themselves.
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;

protected:
    // The row's size as its list lays it out: all of `available`'s width, `height` high. A size
    // set asks the list for another layout, so only a changed one is set: a row the list measures
    // at every layout would otherwise keep its window laying out and painting while it shows.
    SIZE Fixed(SIZE available, int height);
};

class CMsgInfoBase {
public:
    virtual ~CMsgInfoBase() = default;
    // Copies the common part of the record; none keeps the identity.
    void SetMsgInfo(const std::shared_ptr<const qel::talkpane::CChatMsgInfo>& info);

    std::wstring m_sMsgId;
    int64_t m_nMsgTime = 0;
    std::wstring m_sSenderId;
    std::wstring m_sSenderName;
    bool m_bSelf = false;
    int m_nInfoKind = 0;
};

// Sides of a bubble.
enum item_side { side_own = 1, side_other = 2 };

// The avatar and nick beside a bubble.
class CHeadItem {
public:
    virtual ~CHeadItem() = default;
    virtual void PaintHead(QPainter& painter, const RECT& paint, CPaintManagerUI* manager, const RECT& item);
    virtual void HeadEvent(TEventUI& event, HWND window, CControlUI* item, EventHandlerHolder handler);

    // Where the avatar is painted (its click area sits margin.top lower while a nick line shows).
    RECT AvatarRect(const RECT& item) const;
    bool NickShown() const { return !m_sNick.empty() && m_nNickHeight >= 1; }
    // How far a bubble starts below the row's top: the nick line, and while it shows, `gap` and
    // the margin's top.
    int NickTop(int gap) const {
        return (m_sNick.empty() ? 0 : m_nNickHeight) + (NickShown() ? gap + m_rcMargin.top : 0);
    }
    // The height of a row whose bubble and nick take `content`: never less than the avatar painted
    // from the row's top, which a shorter row cut off.
    int RowHeight(int content) const { return content > m_nHeadHeight ? content : m_nHeadHeight; }

    int m_nHeadWidth;
    int m_nHeadHeight;
    int m_nNickHeight;
    int m_nNickMaxWidth;
    int m_nNickFont = 0;
    RECT m_rcMargin;
    SIZE m_szCorner{2, 2};
    int m_nSide = side_other;
    std::wstring m_sHeadImage;
    std::wstring m_sNick;
    uint32_t m_dwNickColor = 0xff666666;
    unsigned m_uButtonState = 0;

    CHeadItem();
};

class CHeadNickBase {
public:
    virtual ~CHeadNickBase() = default;
    CHeadItem& Head() { return m_head; }
    const CHeadItem& Head() const { return m_head; }
    int GetSide() const { return m_head.m_nSide; }
    void SetSide(int side) { m_head.m_nSide = side; }

protected:
    CHeadItem m_head;
};

// Send states.
enum send_state { send_state_sent = 0, send_state_failed = 1, send_state_sending = 2 };

// The status beside a bubble: the sending spinner, the failure icon and its hint, a status text.
class CMsgStatus {
public:
    static constexpr UINT kAnimationTimer = 1003;

    explicit CMsgStatus(IRichItem* item);
    virtual ~CMsgStatus();
    CMsgStatus(const CMsgStatus&) = delete;
    CMsgStatus& operator=(const CMsgStatus&) = delete;

    virtual void SetStatusText(const std::wstring& text);
    virtual void SetStatusTextColor(uint32_t color) { m_dwStatusTextColor = color; }
    // Its line height places the status picture too.
    virtual void SetStatusFont(font_handle font) { m_hStatusTextFont = font; }
    // One of the view's few status pictures (a code's constant: failed, unread, warning).
    virtual void SetStatusImage(const std::wstring& image);
    const std::wstring& GetStatusImage() const { return *m_pStatusImage; }
    virtual void SetStatusImageSize(int width, int height) { m_szStatusImage = SIZE{width, height}; }
    // Keeps the old animation when `path` cannot be loaded.
    virtual void SetStatusGif(LPCTSTR path);
    virtual bool SetStatusAnimating(bool on);
    virtual RECT GetStatusImageRect() const { return m_rcStatusImage; }

    // The state with the image and animation each state shows.
    void SetSendState(int state);
    int GetSendState() const { return m_nSendState; }
    void SetAllowResend(bool allow) { m_bAllowResend = allow; }
    bool IsAnimating() const { return m_bAnimating; }
    UINT FrameInterval() const { return m_extras ? m_extras->frame_interval : 0; }
    const GifFrameHolder& Frames() const;
    CControlUI* FailTip() const { return m_extras ? m_extras->fail_tip : nullptr; }

    void ShowSendFailTip(bool show);
    void PaintStatus(QPainter& painter, const RECT& area, CPaintManagerUI* manager, const RECT& bubble,
                     int side);
    void HandleStatusEvent(TEventUI& event);
    // Timer 1003 fired: the next paint advances the animation.
    void MarkFrameDue() {
        if (m_extras) m_extras->frame_due = true;
    }

protected:
    int m_nSendState = send_state_sent;
    bool m_bAllowResend = true;

private:
    // What few rows of a long history use (a status text, the sending spinner, the failure
    // hint), made when one of them is first set: most rows carry only the pointer.
    struct Extras {
        std::wstring text;
        std::wstring gif;
        GifFrameHolder frames;
        UINT frame_interval = 0;
        CControlUI* fail_tip = nullptr;
        bool frame_due = false;
    };
    Extras& MadeExtras();
    void PlaceFailTip();

    std::unique_ptr<Extras> m_extras;
    // Shared by the thread's rows that show the same picture (see `SetStatusImage`).
    const std::wstring* m_pStatusImage;
    IRichItem* m_pItem;
    font_handle m_hStatusTextFont = nullptr;
    RECT m_rcStatusImage{};
    SIZE m_szStatusImage;
    uint32_t m_dwStatusTextColor = 0;
    bool m_bAnimating = false;
};

// A message bubble.
class CRichItemBase : public IRichItem, public CMsgStatus, public CMsgInfoBase, public CHeadNickBase {
public:
    CRichItemBase();
    ~CRichItemBase() override;

    LPCTSTR GetClass() const override;
    int GetItemType() const override { return item_type_other; }
    RECT GetBubbleRect() const override { return RECT{}; }
    CDuiString GetSummaryText() override { return CDuiString(); }
    virtual void SetEventHandler(EventHandlerHolder handler) { m_ppEventHandler = handler; }
    virtual EventHandlerHolder GetEventHandler() const { return m_ppEventHandler; }
    // The handler holder, taken from the rich-text control the row is in when none was set.
    EventHandlerHolder ViewHandler();

    // Where the send status goes: beside the bubble, on the side away from the avatar.
    RECT StatusArea() const;

    void DoEvent(TEventUI& event) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;

protected:
    EventHandlerHolder m_ppEventHandler = nullptr;
};

// A plain row of the view (spacers).
class CCustomItem : public IRichItem {
public:
    int GetItemType() const override { return item_type_other; }
    RECT GetBubbleRect() const override { return RECT{}; }
    CDuiString GetSummaryText() override { return CDuiString(); }
};

}  // namespace UiLib::RichUI
