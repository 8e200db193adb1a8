#pragma once

#include <memory>
#include <string>
#include <vector>

#include "talkpane/richtext/rich_button.h"
#include "talkpane/richtext/text_item.h"

// A receipt message: a text bubble under a status line, with the receiver's confirm button.
namespace UiLib::RichUI {

// Receipt kinds: sent by the user, confirmed, status line only, to be confirmed.
enum sign_kind { sign_sent = 0, sign_confirmed = 1, sign_status_only = 2, sign_to_confirm = 3 };

class CSignItem : public CTextItem {
public:
    static constexpr const wchar_t* kConfirmButton = L"confirm_sign";

    int GetItemType() const override { return item_type_sign; }
    RECT GetBubbleRect() const override;
    CDuiString GetSummaryText() override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;

    RECT GetIconRect() const;
    // Adds the confirm button, or sets up the one there is; mode 4 shows it disabled.
    bool AddConfirmButton(int mode, LPCTSTR text);
    CRichButton* FindConfirmButton() const;
    // The confirm button, when there is one, shows the signed text greyed out.
    void ShowSigned();
    void LayoutButtons();
    const std::vector<std::unique_ptr<RichButtonRecord>>& Buttons() const { return m_aButtons; }

    font_handle m_hStatusFont = nullptr;
    // Unset (-1) until the view gives the kind.
    int m_nSignType = -1;
    std::wstring m_sSignStatus;
    std::wstring m_sSignedText;

private:
    // Kinds 1 and 3 carry the button row.
    bool HasButtonRow() const { return m_nSignType == sign_confirmed || m_nSignType == sign_to_confirm; }
    int ContentHeight();

    std::vector<std::unique_ptr<RichButtonRecord>> m_aButtons;
};

// Greys a button out as a confirmed receipt shows it.
void DisableAsSigned(CRichButton* button);

}  // namespace UiLib::RichUI
