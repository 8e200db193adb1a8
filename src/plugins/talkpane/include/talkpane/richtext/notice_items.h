#pragma once

#include <map>
#include <string>
#include <uilib/label.h>
#include <uilib/notify.h>

#include "talkpane/richtext/rich_item.h"

// The grey centred pills of the conversation: system notices, recalls, window shakes and the
// business event tips whose sentence comes from an event template.
namespace UiLib::RichUI {

// Icons of a pill.
enum notice_icon {
    notice_icon_none = 0,
    notice_icon_ok = 1,
    notice_icon_error = 2,
    notice_icon_info = 3,
    notice_icon_warning = 4
};

// The icon a system notice of `kind` shows.
int NoticeIconOfKind(int kind);

class CSysMsgItem : public IRichItem, public CMsgInfoBase {
public:
    CSysMsgItem();

    int GetItemType() const override { return item_type_system; }
    RECT GetBubbleRect() const override { return RECT{}; }
    CDuiString GetSummaryText() override { return CDuiString(); }

    void SetText(LPCTSTR text) override;
    void SetStatusIcon(int index);
    int GetStatusIcon() const { return m_nIcon; }
    void SetAlignMode(int mode) { m_nAlign = mode; }
    void SetMaxWidth(int width);
    int GetMaxWidth() const { return m_nMaxWidth; }
    void SetFont(int index) { m_nFont = index; }

    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;

    // The measured text's size and the pill around it.
    SIZE TextSize() const { return SIZE{m_rcText.right - m_rcText.left, m_rcText.bottom - m_rcText.top}; }
    int IconWidth() const;
    int PillWidth() const;

protected:
    QFont Font() const;
    // Room beside the text: 10 px each side, and 10 more past an icon.
    int HorizontalPadding() const { return m_nIcon != notice_icon_none ? 30 : 20; }
    RECT PillRect(int height) const;
    // Draws the pill and its icon; answers the icon's right edge.
    int PaintPill(QPainter& painter, const RECT& pill);
    void ResetMeasure() { m_nCacheWidth = m_nCacheHeight = 0; }
    SIZE CachedSize(SIZE available, int height);

    RECT m_rcText{};
    int m_nIcon = notice_icon_none;
    int m_nAlign = 1;
    int m_nMaxWidth = 300;
    int m_nFont = -1;
    RECT m_rcInset{10, 10, 10, 10};
    RECT m_rcMargin{};
    int m_nCacheWidth = 0;
    int m_nCacheHeight = 0;
    std::map<int, std::wstring> m_mapIcons;
};

class CRevokeMsgItem : public CSysMsgItem {
public:
    int GetItemType() const override { return item_type_recall; }
    // Kept for the view.
    std::wstring m_sRevokeText;
    int m_nRevokeValue = 0;
};

class CWindowShakeMsgItem : public CSysMsgItem {
public:
    int GetItemType() const override { return item_type_window_shake; }
    // Kept for the view.
    std::wstring m_sShakeText;
};

// A business event tip: its sentence is the event template filled from the event's data, the
// people in it links that open their cards.
class CTipsMsgItem : public CSysMsgItem, public INotifyUI {
public:
    CTipsMsgItem();
    ~CTipsMsgItem() override;

    void DoInit() override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void Notify(TNotifyUI& msg) override;

    // Stores the event's data and template code and builds the sentence; false (and the item
    // stays empty) when it cannot be built.
    bool SetSrcXmlData(const std::wstring& content, const std::wstring& event_code);
    // Builds the label's markup and the plain sentence from the template; on failure the item
    // keeps what it showed.
    bool parseInfo();
    bool openGroupMember(TNotifyUI& msg);

    const std::wstring& DisplayText() const { return m_sDisplayText; }
    const std::wstring& PlainText() const { return m_sPlainText; }
    CTextUI* Label() const { return m_pLabel; }

private:
    std::wstring m_sContent;
    std::wstring m_sDisplayText;
    std::wstring m_sPlainText;
    std::wstring m_sEventCode;
    CTextUI* m_pLabel;
    CPaintManagerUI* m_pNotifyManager = nullptr;
};

}  // namespace UiLib::RichUI
