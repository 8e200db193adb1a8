#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "talkpane/richtext/gif_frames.h"
#include "talkpane/richtext/rich_button.h"
#include "talkpane/richtext/rich_item.h"
#include "talkpane/richtext/shaped_text.h"

// Rows and floating tips of the view that are not messages: time separators, the rows that load
// more history or say there is none, the send-failure hint, the new-message bar and a text tip.
namespace UiLib::RichUI {

// A row that measures once per width.
class CMarkerItem : public IRichItem {
public:
    int GetItemType() const override { return item_type_other; }
    RECT GetBubbleRect() const override { return RECT{}; }
    CDuiString GetSummaryText() override { return CDuiString(); }
    void SetFont(int index) { m_nFont = index; }

protected:
    QFont Font() const;
    // True (and the width remembered) when `width` asks for a new measurement.
    bool Remeasure(int width);
    void ResetMeasure() { m_nCacheWidth = -1; }

    int m_nFont = -1;
    int m_nCacheWidth = -1;
};

// The time between messages, with links (the messages around it) shown while the mouse is over.
class CTimeItem : public CMarkerItem {
public:
    int GetItemType() const override { return item_type_time; }
    void SetTimeText(const std::wstring& text);
    const std::wstring& GetTimeText() const { return m_sTime; }
    // A link of the separator; the row owns it as a child.
    void AddLink(CRichButton* link);
    void EnableLinks(bool enabled);
    void ShowLinks(bool visible);
    // Where the time's text stands in the row, centred with its links.
    RECT TimeRect() const;
    bool LinksEnabled() const { return m_pLinks && m_pLinks->enabled; }
    size_t LinkCount() const { return m_pLinks ? m_pLinks->records.size() : 0; }
    CRichButton* Link(size_t index) const {
        return index < LinkCount() ? m_pLinks->records[index]->button : nullptr;
    }

    // The time the separator stands for (seconds) and the message it was made for. The time is
    // set before the row joins its view, which keeps its separators by it.
    uint64_t m_nTime = 0;
    std::wstring m_sMsgId;

    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;

private:
    std::wstring m_sTime;
    // Holds its layout weakly: the thread's recent shapes keep it while the separator is in view.
    ShapedText m_shapedTime;
    // The text's size, good while the shape holds the text in the font and ratio asked for.
    SIZE m_szText{};
    // Only the search view's separators have links: the others carry the pointer alone.
    struct Links {
        std::vector<std::unique_ptr<RichButtonRecord>> records;
        bool enabled = false;
    };
    Links& MadeLinks();
    std::unique_ptr<Links> m_pLinks;
};

// Loads earlier (or later) history: an icon and a link, or the loading ring while it loads.
class CCheckMoreItem : public CMarkerItem {
public:
    static constexpr UINT kAnimationTimer = 1002;
    static constexpr UINT kAnimationPeriod = 50;

    CCheckMoreItem();
    int GetItemType() const override { return item_type_check_more; }
    void SetText(LPCTSTR text) override;
    void SetLoading(bool on);
    bool IsLoading() const { return m_bLoading; }
    CRichButton* Button() const { return m_pButton; }
    const GifFrameHolder& Frames() const { return m_frames; }
    // Where the icon was painted last.
    const RECT& IconRect() const { return m_rcIcon; }

    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;

private:
    CRichButton* m_pButton;
    SIZE m_szIcon;
    RECT m_rcIcon{};
    bool m_bLoading = false;
    bool m_bAdvance = false;
    GifFrameHolder m_frames;
    int64_t m_nNextFrameMs = 0;
};

// "No more messages": a grey text between two thin lines.
class CNoMoreItem : public CMarkerItem {
public:
    static constexpr int kLineLength = 135;
    static constexpr int kLineGap = 20;
    static constexpr int kEdgeGap = 30;

    int GetItemType() const override { return item_type_no_more; }
    void DoInit() override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    // Where the text and the two lines were painted last (lines: left and right end, y in top).
    const RECT& TextRect() const { return m_rcText; }
    const RECT& LeftLine() const { return m_rcLeftLine; }
    const RECT& RightLine() const { return m_rcRightLine; }

private:
    int m_nMaxWidth = 300;
    SIZE m_szText{};
    RECT m_rcText{};
    RECT m_rcLeftLine{};
    RECT m_rcRightLine{};
};

// A floating hint with an arrow at the anchor, below it or, without room, above it.
class CTipsUI : public CMarkerItem {
public:
    CTipsUI();
    void SetTipText(const std::wstring& text) { m_sText = text; }
    // Places the hint under (or over) the anchor whose horizontal centre is `x`.
    void ShowAt(int x, int anchor_bottom, int anchor_top);
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    const std::wstring& Background() const { return m_sBackground; }
    const RECT& TipPadding() const { return m_rcPadding; }

private:
    std::wstring m_sText;
    RECT m_rcPadding;
    std::wstring m_sBackground;
};

// The bar over the bottom of the view announcing a message that arrived while the user reads
// older ones; a click jumps to it.
class CNewMsgTipUI : public CMarkerItem {
public:
    CNewMsgTipUI();
    LPCTSTR GetClass() const override;
    void SetView(CContainerUI* view) { m_pView = view; }
    void SetMessage(const std::wstring& avatar, const std::wstring& name, const std::wstring& text,
                    const std::wstring& msg_id);
    const std::wstring& MsgId() const { return m_sMsgId; }

    void SetPos(RECT rc) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;

private:
    CContainerUI* View() const;

    std::wstring m_sAvatar;
    std::wstring m_sName;
    std::wstring m_sText;
    std::wstring m_sMsgId;
    CContainerUI* m_pView = nullptr;
    SIZE m_szAvatar{18, 18};
};

// A plain floating text tip of the rich-text control.
class CCustomTipUI : public CMarkerItem {
public:
    CCustomTipUI();
    // Only recorded: the tip is as wide as its text.
    void SetMaxWidth(int width) { m_nMaxWidth = width; }
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void DoEvent(TEventUI&) override {}

private:
    int m_nMaxWidth = 200;
    RECT m_rcPadding{10, 10, 10, 10};
    SIZE m_szText{};
};

}  // namespace UiLib::RichUI
