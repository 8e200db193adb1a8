#pragma once

#include <string>
#include <uilib/notify.h>
#include <vector>

#include "talkpane/chat_controls.h"
#include "talkpane/richtext/rich_item.h"
#include "talkpane/richtext/text_line.h"

// The scrolling column of a conversation's rows: stacks them, selects text across text rows,
// scrolls while a selection is dragged past an edge, asks for older messages with the wheel at
// the top, drives visible animations and exports the selection for the clipboard.
namespace UiLib::RichUI {

class CRichTextUI : public qel::talkpane::CChatBackgroundUI, public IMessageFilterUI {
public:
    static constexpr UINT kScrollUpTimer = 1000;
    static constexpr UINT kScrollDownTimer = 1001;
    static constexpr UINT kAnimationTimer = 1002;

    // One end of the selection: the row, the point it was taken at, the text position in it.
    struct SelEnd {
        int item = -1;
        POINT pt{};
        SelPoint text;
    };

    CRichTextUI();
    ~CRichTextUI() override;

    LPCTSTR GetClass() const override;
    void SetPos(RECT rc) override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    LRESULT MessageHandler(UINT, WPARAM, LPARAM, bool&) override { return 0; }

    // 1 the anchor comes first, 0 the focus does, 2 both are the same point.
    int GetSelectionDirection() const;
    void SelectAllItems();
    // The selection as plain text, HTML and the pictures and mentions in it; answers "".
    std::wstring GetSelectedContent(std::wstring& plain, std::vector<std::wstring>& pictures,
                                    std::wstring& html);
    void EnsureItemVisible(int index);
    void SetHoverPiece(PiecePtr piece);
    PiecePtr GetHoverPiece() const { return m_spHoverPiece; }
    void SetEventHandler(IEventHandle* handler) { m_pEventHandler = handler; }
    EventHandlerHolder HandlerHolder() { return &m_pEventHandler; }
    void SetViewMode(int mode) { m_nViewMode = mode; }
    int GetViewMode() const { return m_nViewMode; }
    const SelEnd& Anchor() const { return m_selAnchor; }
    const SelEnd& Focus() const { return m_selFocus; }
    void SetSelection(const SelEnd& anchor, const SelEnd& focus);
    bool IsAutoScrolling() const { return !m_bNoAutoScroll; }

    // The wheel gesture's state is process-wide; tests start it afresh.
    static void ResetWheelState();
    // Whether the left button is held (the system's state; tests replace it).
    static void SetButtonStateReader(bool (*reader)());
    static bool LeftButtonDown();

protected:
    void UpdateFocus(POINT pt);
    POINT ClampPoint(POINT pt) const;
    void AutoScrollTick(UINT timer);
    void AnimationTick();
    void WheelGesture(TEventUI& event);
    void PaintSelectionState();
    static bool Selectable(CControlUI* item);

    bool m_bNoAutoScroll = true;
    POINT m_ptDown{};
    POINT m_ptLastMouse{};
    SelEnd m_selAnchor;
    SelEnd m_selFocus;
    PiecePtr m_spHoverPiece;
    int m_nViewMode = 4;
    IEventHandle* m_pEventHandler = nullptr;
};

}  // namespace UiLib::RichUI
