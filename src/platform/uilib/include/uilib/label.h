#pragma once

#include <utility>
#include <vector>

#include "uilib/control.h"

namespace UiLib {

// Text alignment bits of CLabelUI::SetTextStyle.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
// A single line too long for the rectangle ends in "…" (attribute "endellipsis").
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// One line of text in the control's rectangle (less the text padding), left and vertically
// centred unless told otherwise.
class UILIB_API CLabelUI : public CControlUI {
public:
    LPCTSTR GetClass() const override;

    UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextStyle(UINT style);
    const RECT& GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);

    // The toolkit's markup in the text (attribute "showhtml"): <a>..</a> or <a content>..</a>
    // links, <f n>..</f> font index, <c #AARRGGBB>..</c> colour, also in braces; &lt; &gt; &lb;
    // &rb; &amp; stand for < > { } &. A click on a link sends "link" (wParam: its index).
    // Text from outside goes in through EscapeMarkup.
    bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool showHtml);
    // The content of link `index` (its text when the tag names none); null for no such link.
    const CDuiString* GetLinkContent(int index);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintText(QPainter& painter) override;
    // The colour the text is drawn in now (a selected option has one of its own).
    virtual DWORD ShownTextColor() const { return m_dwTextColor; }
    // Draws `text` with this control's font, colour and style.
    void DrawLabelText(QPainter& painter, const CDuiString& text, DWORD color);

    UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT m_rcTextPadding;

private:
    void DrawMarkup(QPainter& painter, DWORD color);

    bool m_bShowHtml = false;
    std::vector<CDuiString> m_links;
    // Where each link was painted last (window client coordinates, link index).
    std::vector<std::pair<RECT, int>> m_linkRects;
};

// `text` with every character the label markup gives a meaning to written as an entity, so
// that it shows as it is inside markup.
UILIB_API CDuiString EscapeMarkup(LPCTSTR text);

// Text that wraps at word boundaries over several lines, from the top.
class UILIB_API CTextUI : public CLabelUI {
public:
    CTextUI();
    LPCTSTR GetClass() const override;
};

}  // namespace UiLib
