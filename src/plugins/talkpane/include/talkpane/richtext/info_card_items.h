#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/label.h>
#include <vector>

#include "talkpane/richtext/rich_button.h"
#include "talkpane/richtext/rich_item.h"

// Card bubbles of shared links, files and locations: an icon, a title, a grey description, a
// source text and a row of action buttons.
namespace UiLib::RichUI {

class CInfoRichItem : public CRichItemBase {
public:
    static constexpr int kCardWidth = 310;

    CInfoRichItem();
    LPCTSTR GetClass() const override;
    int GetItemType() const override { return item_type_location; }
    RECT GetBubbleRect() const override;

    // The title button; a second title re-labels it.
    void SetTitle(LPCTSTR text, bool clickable);
    void SetDescription(LPCTSTR text);
    bool AddActionButton(LPCTSTR text, LPCTSTR data, int button_kind);
    void ClearActionButtons();
    void SetResultBadge(bool ok);
    void ClearResultBadge();
    const std::wstring& Title() const { return m_sTitle; }
    const std::wstring& Description() const { return m_sDescription; }
    const std::vector<std::unique_ptr<RichButtonRecord>>& Buttons() const { return m_aButtons; }
    CLabelUI* DescriptionLabel() const { return m_pDescription; }
    // The image the icon area showed at the last paint.
    const std::wstring& ShownIcon() const { return m_sShownIcon; }

    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;

    std::wstring m_sIconImage;
    std::wstring m_sResultBadge;
    std::wstring m_sSource;
    SIZE m_szIcon;
    int m_nTitleFont = -1;
    int m_nDescriptionFont = -1;
    int m_nActionFont = -1;
    int m_nSourceFont = -1;
    int m_nDescriptionHeight = 17;
    bool m_bTitleClickable = false;

protected:
    // The label a kind shows its description in; the base card has none.
    void SetDescriptionLabel(CLabelUI* label);
    SIZE CardSize();
    // What a card shows when its icon cannot be loaded.
    virtual const wchar_t* MissingIcon() const;

private:
    void PlaceButtons(const RECT& card);

    std::wstring m_sTitle;
    std::wstring m_sDescription;
    std::wstring m_sShownIcon;
    CLabelUI* m_pDescription = nullptr;
    std::vector<std::unique_ptr<RichButtonRecord>> m_aButtons;
    int m_nCacheWidth = -1;
};

class CLocationRichItem : public CInfoRichItem {
public:
    CLocationRichItem();
    int GetItemType() const override { return item_type_location; }
    CDuiString GetSummaryText() override;
    // Kept for the view.
    std::wstring m_sPlace;
    std::wstring m_sAddress;
    double m_fCoordA = 0;
    double m_fCoordB = 0;
};

class CFileRichItem : public CInfoRichItem {
public:
    CFileRichItem();
    int GetItemType() const override { return item_type_file; }
    CDuiString GetSummaryText() override;
    // Kept for the view.
    std::wstring m_sLocalPath;
    std::wstring m_sFileName;
    std::wstring m_sSizeText;
    std::wstring m_sStatusText;
    std::wstring m_sDownloadUrl;
    std::wstring m_sFileText1;
    std::wstring m_sFileText2;
    std::wstring m_sFileId;
    int64_t m_nFileSize = 0;
};

class CLinkRichItem : public CInfoRichItem {
public:
    CLinkRichItem();
    int GetItemType() const override { return item_type_link; }
    CDuiString GetSummaryText() override;

protected:
    const wchar_t* MissingIcon() const override;
};

}  // namespace UiLib::RichUI
