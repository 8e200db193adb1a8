#pragma once

#include <memory>
#include <string>
#include <uilib/button.h>
#include <vector>

#include "talkpane/richtext/rich_item.h"

namespace UiLib::RichUI {

// The button kind of a failed picture's retry button in a text bubble.
inline constexpr int kRetryButtonKind = 14;

// A button inside a row whose click goes to the conversation view as a notification (hit kind
// 7, with the button's kind) instead of a toolkit click.
class CRichButton : public CButtonUI {
public:
    void SetHoverText(const std::wstring& text) { m_sHoverText = text; }
    void SetNormalText(const std::wstring& text) { m_sNormalText = text; }
    void SetEventHandler(EventHandlerHolder handler) { m_ppEventHandler = handler; }
    void SetButtonKind(int kind) { m_nButtonKind = kind; }
    int GetButtonKind() const { return m_nButtonKind; }

    // Text colours while hovered, pressed and disabled (0: the normal one).
    void SetHotTextColor(DWORD color) { m_dwHotTextColor = color; }
    void SetPushedTextColor(DWORD color) { m_dwPushedTextColor = color; }
    void SetDisabledTextColor(DWORD color) { m_dwDisabledTextColor = color; }
    DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void DoEvent(TEventUI& event) override;

protected:
    void PaintText(QPainter& painter) override;

private:
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    std::wstring m_sHoverText;
    std::wstring m_sNormalText;
    EventHandlerHolder m_ppEventHandler = nullptr;
    int m_nButtonKind = 0;
    bool m_bCaptured = false;
};

// A clickable text or picture area that a row paints itself (hit kind 8 when clicked).
struct RichDrawnButton {
    static constexpr unsigned kHot = 0x08;
    static constexpr unsigned kPressed = 0x10;
    static constexpr unsigned kCaptured = 0x40;

    void PaintDrawnButton(QPainter& painter, CPaintManagerUI* manager, const RECT& paint);
    void DrawnButtonEvent(TEventUI& event);

    unsigned state = 0;
    uint32_t text_color = 0;
    uint32_t hot_text_color = 0;
    int font = -1;
    RECT rect{};
    bool enabled = true;
    EventHandlerHolder handler = nullptr;
    CPaintManagerUI* manager = nullptr;
    IRichItem* owner = nullptr;
    std::wstring text;
    std::wstring hot_text;
    std::wstring data;
    std::wstring image;
};

// One entry of a row's ordered button list: the row's own mark and the button it carries.
struct RichButtonRecord {
    int kind = 0;
    std::unique_ptr<RichDrawnButton> drawn;
    CRichButton* button = nullptr;
};

// An action button of a card: link colours, floating, reporting `button_kind` and `data`.
CRichButton* MakeActionButton(LPCTSTR text, LPCTSTR data, int button_kind, int font,
                              EventHandlerHolder handler);
// Lays the kind-1 buttons of `records` from `right` leftwards, last first, each as wide as its text
// in `font` with 10 px to its right, centred in the strip from `strip_top` to `strip_bottom`.
void LayOutActionButtons(const std::vector<std::unique_ptr<RichButtonRecord>>& records, const QFont& font,
                         int right, int strip_top, int strip_bottom);

}  // namespace UiLib::RichUI
