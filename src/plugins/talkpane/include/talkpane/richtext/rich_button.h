#pragma once

#include <string>
#include <uilib/button.h>

#include "talkpane/richtext/rich_item.h"

namespace UiLib::RichUI {

// A button inside a row whose click goes to the conversation view as a notification (hit kind
// 7, with the button's kind) instead of a toolkit click.
class CRichButton : public CButtonUI {
public:
    void SetHoverText(const std::wstring& text) { m_sHoverText = text; }
    void SetNormalText(const std::wstring& text) { m_sNormalText = text; }
    void SetEventHandler(EventHandlerHolder handler) { m_ppEventHandler = handler; }
    void SetButtonKind(int kind) { m_nButtonKind = kind; }
    int GetButtonKind() const { return m_nButtonKind; }

    void DoEvent(TEventUI& event) override;

private:
    std::wstring m_sHoverText;
    std::wstring m_sNormalText;
    EventHandlerHolder m_ppEventHandler = nullptr;
    int m_nButtonKind = 0;
    bool m_bCaptured = false;
};

}  // namespace UiLib::RichUI
