#pragma once

#include <set>
#include <string>
#include <uilib/notify.h>
#include <uilib/row_heights.h>
#include <vector>

#include "talkpane/chat_controls.h"
#include "talkpane/richtext/msg_row_index.h"
#include "talkpane/richtext/rich_item.h"
#include "talkpane/richtext/text_line.h"
#include "talkpane/richtext/view_presence.h"

// The scrolling column of a conversation's rows: stacks them, selects text across text rows,
// scrolls while a selection is dragged past an edge, asks for older messages with the wheel at
// the top, drives visible animations and exports the selection for the clipboard.
//
// Long conversations: a new row counts an estimated height until it first comes into view, a row
// keeps the height it measured (measured again in view), and a layout or a scroll step measures,
// places and paints only the rows in view. The row at the view's top keeps its place when rows
// above it are added, removed or change their height; at the very top the view stays at the top;
// at the end it stays at the end while the rows there are measured for the first time.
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
    bool AddAt(CControlUI* control, int index) override;
    // Rows that stand together (top to bottom) go in at `index` with one move of the rows after
    // them; as AddAt of each at its place, all or none.
    bool AddRowsAt(const std::vector<CControlUI*>& rows, int index);
    bool Remove(CControlUI* control) override;
    // Remove for the row at `index`, which the caller found already (by message id, by walking
    // down from a placed row): the rows are not searched for it.
    bool RemoveAt(int index);
    void RemoveAll() override;
    bool SetItemIndex(CControlUI* control, int index) override;
    // A scroll the caller asks for: the reading position is taken from it.
    void SetScrollPos(SIZE pos) override;
    // To the end of the content as the next layout measures it (rows not measured yet count
    // their estimates until then).
    void ScrollToEnd();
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
    // The row (the first in the list, or the last) whose message record has `msg_id`; -1 / null
    // when none has.
    int FindMsgRowIndex(const std::wstring& msg_id, bool last);
    CControlUI* FindMsgRow(const std::wstring& msg_id);
    // The first row whose user data is `data`, among the rows that had user data when they were
    // added (the marker rows: check-more, placeholder); null when none has.
    CControlUI* FindNamedRow(LPCTSTR data);
    // Where the row is (or would be) at the current scroll position, its height as measured.
    RECT RowRect(int index);
    // The message record of row `index`, null for a row that shows none (taken when it was added:
    // placing a message reads many rows).
    CMsgInfoBase* MessageAt(int index) const {
        return index >= 0 && static_cast<size_t>(index) < m_messages.size() ? m_messages[static_cast<size_t>(index)]
                                                                           : nullptr;
    }

    // The latest time (seconds) of a time separator row not later than `time`, 0 when there is
    // none: the view keeps its separators' times as rows come and go. Rows stand in time order,
    // so this is the separator above the rows of that time.
    uint64_t SeparatorTimeUpTo(uint64_t time) const;

    // The wheel gesture's state is process-wide; tests start it afresh.
    static void ResetWheelState();
    // Whether the left button is held (the system's state; tests replace it).
    static void SetButtonStateReader(bool (*reader)());
    static bool LeftButtonDown();

protected:
    // The rows' heights and tops (the work-counting tests read what they did).
    const RowHeights& Heights() const { return m_rows; }
    // Elements the rows' lists moved so far: the children, their message records, their heights.
    size_t RowsMoved() const { return m_items.moved() + m_messages.moved() + m_rows.moved(); }
    bool ShiftScrolledChildren() override { return false; }
    // A layout places only the rows in view (LayOutRows): the rest lie out of it.
    std::pair<size_t, size_t> PlacedChildren() const override;
    void PaintChildren(QPainter& painter, const RECT& rcPaint) override;
    void UpdateFocus(POINT pt);
    POINT ClampPoint(POINT pt) const;
    void AutoScrollTick(UINT timer);
    void AnimationTick();
    void WheelGesture(TEventUI& event);
    void PaintSelectionState();
    static bool Selectable(CControlUI* item);
    // Takes the marks of a right press (and of the pointer) off the row's pictures, links and
    // matches; a null row or one without them is left alone.
    static void UnmarkPieces(CControlUI* row);
    // The row's height with its padding at the view's width (none while hidden), recorded.
    void MeasureRow(size_t index, const RECT& view);
    // Measures the rows at the end when the view stays there, then (`place`) measures and places
    // the rows in [offset, offset + view height) and parks those of the last layout that left it.
    void LayOutRows(const RECT& view, int offset, bool place);
    void ParkRow(size_t index);
    // After a layout: brings the row that was at the top back to its place (or the view to the
    // end), then notes the row now at the top.
    void KeepReadingPosition(const RECT& rc, bool at_bottom);
    // The bookkeeping of a row just added at `index` (its record already in m_messages, its
    // height in m_rows).
    void NoteAdded(CControlUI* control, int index);
    void ShiftForInsert(int index);
    void ShiftForRemoval(int index);

    bool m_bNoAutoScroll = true;
    POINT m_ptDown{};
    POINT m_ptLastMouse{};
    SelEnd m_selAnchor;
    SelEnd m_selFocus;
    PiecePtr m_spHoverPiece;
    int m_nViewMode = 4;
    IEventHandle* m_pEventHandler = nullptr;

private:
    // The view counts among those that exist: the last one gone releases their shared caches.
    view_presence m_presence;
    RowHeights m_rows;
    // Each row's message record (none for marker rows); pages go in at the top.
    Devector<CMsgInfoBase*> m_messages;
    MsgRowIndex m_index;
    // The times (seconds) of the rows that are time separators.
    std::multiset<uint64_t> m_separatorTimes;
    std::vector<CControlUI*> m_namedRows;
    // The row whose pieces the last right press marked (null: none).
    CControlUI* m_pMarkedRow = nullptr;
    // The rows the last layout placed: [first, end).
    int m_nFirstPlaced = 0;
    int m_nEndPlaced = 0;
    // The rows the last paint's selection spanned (none: last < first).
    int m_nSelectedFirst = 0;
    int m_nSelectedLast = -1;
    // The row at the view's top and how far below its top the view starts; -1: none kept.
    int m_nTopRow = -1;
    int64_t m_nTopRowOffset = 0;
    RECT m_rcRows{};
    bool m_bRestoring = false;
    // This layout keeps the view at the end; it measured a row for the first time; the end was
    // asked for.
    bool m_bAnchorBottom = false;
    bool m_bMeasuredNew = false;
    bool m_bEndRequested = false;
};

}  // namespace UiLib::RichUI
