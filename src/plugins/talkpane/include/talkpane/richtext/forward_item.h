#pragma once

#include <memory>
#include <string>
#include <vector>

#include "talkpane/richtext/font_manager.h"
#include "talkpane/richtext/rich_button.h"
#include "talkpane/richtext/rich_item.h"

namespace qel::talkpane {
struct packet_base;
}

// A bundle of forwarded messages: a title, up to five grey lines of its content, and a bottom
// strip with a describing text and action buttons.
namespace UiLib::RichUI {

class CForwardMsgItem : public CRichItemBase {
public:
    static constexpr int kMaxLines = 5;

    CForwardMsgItem();
    int GetItemType() const override { return item_type_forward; }
    CDuiString GetSummaryText() override;
    RECT GetBubbleRect() const override;
    void SetText(LPCTSTR text) override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;

    bool AddActionButton(LPCTSTR text, LPCTSTR data);
    SIZE ContentSize() const { return SIZE{m_nContentWidth, m_nContentHeight}; }
    int ContentLineHeight();

    // Kept for the view: the bundle's record and the packets it opens.
    std::shared_ptr<const qel::talkpane::CChatMsgInfo> m_pRecord;
    std::vector<std::shared_ptr<qel::talkpane::packet_base>> m_aPackets;
    std::wstring m_sTitle;
    RECT m_rcPadding;
    int m_nOuterGap;
    int m_nNickGap;
    int m_nCardWidth;
    int m_nDescribeFont = 0;
    int m_nActionFont = 0;
    int m_nTitleFont = 0;
    uint32_t m_dwTitleColor = 0xff333333;
    uint32_t m_dwContentColor = 0xff999999;
    font_handle m_hContentFont = nullptr;

private:
    QFont ContentFont() const;
    int TitleHeight() const;

    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    int m_nLineHeight = 0;
    int m_nCacheWidth = -1;
    std::vector<std::unique_ptr<RichButtonRecord>> m_aButtons;
};

}  // namespace UiLib::RichUI
