#pragma once

#include <memory>
#include <string>
#include <vector>

#include "talkpane/richtext/rich_button.h"
#include "talkpane/richtext/rich_item.h"

// The record of a voice or video call: an icon and the result text, whose click calls back.
namespace UiLib::RichUI {

class CCallItem : public CRichItemBase {
public:
    CCallItem();
    int GetItemType() const override { return item_type_call; }
    CDuiString GetSummaryText() override;
    RECT GetBubbleRect() const override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;

    void SetCallText(const std::wstring& text, const std::wstring& data);
    RECT IconRect() const;
    // The icon an icon kind shows; empty for kinds without one.
    static std::wstring IconOfKind(int kind);
    const std::vector<std::unique_ptr<RichButtonRecord>>& Buttons() const { return m_aButtons; }

    int m_nTextFont = -1;
    int m_nTextHeight;
    int m_nIconKind = 0;
    int m_nCallKind = 0;
    SIZE m_szIcon;
    uint32_t m_dwTextColor = 0xff000000;
    uint32_t m_dwHotTextColor = 0;
    int m_nInsetLeft = 0;
    int m_nInsetRight;
    int m_nOuterGap;
    int m_nNickGap;

private:
    int TextWidth() const;

    std::vector<std::unique_ptr<RichButtonRecord>> m_aButtons;
    int m_nCacheWidth = -1;
};

}  // namespace UiLib::RichUI
