/*
 * Shows a chat as a vertical list of message rows and handles its layout, scrolling, mouse
 * selection and copying. Row heights and message pointers sit in arrays parallel to the base
 * class's item list, so rows must be added, removed and moved through the methods here. A layout
 * starts in SetPos, measures the rows that reach into the view, places them, parks those that
 * left, then puts the scroll position back on the row being read. Painting, hit testing and
 * animation walk the range of placed rows it leaves behind. Mouse events record an anchor and a
 * focus, which painting and copying first turn into selections inside the rows.
 */
#include "talkpane/richtext/rich_text_ui.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <uilib/paint_manager.h>
#include <uilib/picture.h>
#include <uilib/window.h>

#include "talkpane/richtext/font_manager.h"
#include "talkpane/richtext/item_paint.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/util.h"

namespace UiLib::RichUI {

namespace {

constexpr int kEdge = 10;
// Compared with the pointer's distance past the list edge, which is negative inside the list: a
// pointer 30 pixels inside gives -30 and ends auto-scrolling, one 29 pixels inside still scrolls.
constexpr int kScrollStop = -29;
// Bounds of one auto-scroll step in pixels. A pointer just inside the edge still scrolls by 4, and
// one 250 pixels outside scrolls by 100.
constexpr int kScrollMin = 4;
constexpr int kScrollMax = 100;
constexpr UINT kScrollTickMs = 50;
// Stands for a line or position past any real one when selection ends are compared.
constexpr int kFar = 99999;
constexpr int kVisibleGap = 29;
// A new row counts this high until it is measured at the next layout.
constexpr int kEstimatedRowHeight = 60;
// Far above any view, yet small enough in magnitude that adding a row height stays well within
// int.
constexpr int kParkedTop = -(1 << 24);

bool system_left_button() {
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

bool (*g_button_reader)() = system_left_button;

// The history gesture is shared by every view of the process.
struct WheelState {
    int counter = 0;
    // The non-zero height makes the first wheel event after a reset count as coming from a
    // scrolled position, so it records the position and does not advance the counter.
    SIZE previous{1, 1};
};

WheelState& wheel_state() {
    static WheelState state;
    return state;
}

CTextItem* text_item(CControlUI* control) {
    return dynamic_cast<CTextItem*>(control);
}

const CTimeItem* separator_of(const CControlUI* control) {
    return dynamic_cast<const CTimeItem*>(control);
}

}  // namespace

CRichTextUI::CRichTextUI() {
    // The message fonts are made once, before any row needs them.
    CFontManager::instance();
    EnableScrollBar(true, false);
    // The paint manager's relayout visits only the rows in view.
    SetShiftKeptChildren(true);
}

// Undoes the registration made in DoInit, so the manager does not keep a filter that points to a
// destroyed list.
CRichTextUI::~CRichTextUI() {
    if (GetManager()) GetManager()->RemoveMessageFilter(this);
    m_spHoverPiece.reset();
}

LPCTSTR CRichTextUI::GetClass() const {
    return L"RichTextUI";
}

void CRichTextUI::ResetWheelState() {
    wheel_state() = WheelState{};
}

// A null reader puts the system mouse state back, so g_button_reader can be called without a
// check.
void CRichTextUI::SetButtonStateReader(bool (*reader)()) {
    g_button_reader = reader ? reader : system_left_button;
}

bool CRichTextUI::LeftButtonDown() {
    return g_button_reader();
}

// Callers use the result of text_item without a null check once this returns true, so the cast has
// to stay part of the test beside the item type.
bool CRichTextUI::Selectable(CControlUI* item) {
    auto* rich = dynamic_cast<IRichItem*>(item);
    return rich && (rich->GetItemType() == item_type_text || rich->GetItemType() == item_type_sign) &&
           text_item(item);
}

// The cursor changes only when hovering starts or ends. Going straight from one piece to another
// keeps the hand and just replaces the stored piece.
void CRichTextUI::SetHoverPiece(PiecePtr piece) {
    // The pointer is a hand while it is over a link, phone number, e-mail address or search key.
    if (static_cast<bool>(piece) != static_cast<bool>(m_spHoverPiece) && GetManager())
        SetWindowCursor(GetManager()->GetPaintWindow(), piece ? CursorShape::hand : CursorShape::arrow);
    m_spHoverPiece = std::move(piece);
}

void CRichTextUI::SetSelection(const SelEnd& anchor, const SelEnd& focus) {
    m_selAnchor = anchor;
    m_selFocus = focus;
}

// The base insertion comes first, so a refusal leaves the parallel arrays untouched. NoteAdded
// comes last because it reads m_messages at the new index.
bool CRichTextUI::AddAt(CControlUI* control, int index) {
    if (!CChatBackgroundUI::AddAt(control, index)) return false;
    // A row that is not a CMsgInfoBase gets a null entry, which keeps m_messages aligned with the
    // item list.
    m_messages.insert(m_messages.begin() + index, dynamic_cast<CMsgInfoBase*>(control));
    m_rows.insert(static_cast<size_t>(index), kEstimatedRowHeight);
    NoteAdded(control, index);
    return true;
}

bool CRichTextUI::AddRowsAt(const std::vector<CControlUI*>& rows, int index) {
    if (!AddRunAt(rows, index)) return false;
    std::vector<CMsgInfoBase*> messages;
    messages.reserve(rows.size());
    for (CControlUI* row : rows) messages.push_back(dynamic_cast<CMsgInfoBase*>(row));
    m_messages.insert(m_messages.begin() + index, messages.begin(), messages.end());
    m_rows.insert(static_cast<size_t>(index), rows.size(), kEstimatedRowHeight);
    // Ascending order makes the shifts add up as if the rows had been inserted one by one. With
    // rows 2 to 4 placed, three rows added at index 2 move the placed range to 5 to 7.
    for (size_t n = 0; n < rows.size(); ++n) NoteAdded(rows[n], index + static_cast<int>(n));
    return true;
}

// Expects the item, message and height arrays to hold the new row already. It records the row in
// the lookups and then moves the stored indices past it.
void CRichTextUI::NoteAdded(CControlUI* control, int index) {
    if (const CTimeItem* separator = separator_of(control))
        m_separatorTimes.insert(qel::talkpane::normalize_message_time(separator->m_nTime));
    m_index.added(control, m_messages[static_cast<size_t>(index)]);
    // The user data is looked at when the row is added, so a name must be set before that for
    // FindNamedRow to find the row.
    if (!control->GetUserData().IsEmpty()) m_namedRows.push_back(control);
    ShiftForInsert(index);
}

bool CRichTextUI::Remove(CControlUI* control) {
    return RemoveAt(GetItemIndex(control));
}

bool CRichTextUI::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return false;
    CControlUI* control = m_items[static_cast<size_t>(index)];
    // The lookups are cleaned while the row is still in the list, since the separator time is read
    // from the control itself. After RemoveChildAt the control is not touched again.
    m_index.removed(control, m_messages[static_cast<size_t>(index)]);
    std::erase(m_namedRows, control);
    if (control == m_pMarkedRow) m_pMarkedRow = nullptr;
    if (const CTimeItem* separator = separator_of(control))
        if (auto kept = m_separatorTimes.find(qel::talkpane::normalize_message_time(separator->m_nTime));
            kept != m_separatorTimes.end())
            m_separatorTimes.erase(kept);
    if (!RemoveChildAt(index)) return false;
    m_rows.erase(static_cast<size_t>(index));
    m_messages.erase(m_messages.begin() + index);
    ShiftForRemoval(index);
    return true;
}

void CRichTextUI::RemoveAll() {
    m_index.clear();
    m_separatorTimes.clear();
    m_pMarkedRow = nullptr;
    m_namedRows.clear();
    CChatBackgroundUI::RemoveAll();
    m_rows.clear();
    m_messages.clear();
    m_nFirstPlaced = m_nEndPlaced = 0;
    // First 0 with last -1 is the empty selection span, so loops over it do nothing.
    m_nSelectedFirst = 0;
    m_nSelectedLast = -1;
    m_nTopRow = -1;
}

// Moves a row so that it ends up at the given index, and adjusts the stored indices as a removal
// followed by an insertion. The message lookup, named rows and separator times do not depend on
// the index and need no change.
bool CRichTextUI::SetItemIndex(CControlUI* control, int index) {
    const int from = GetItemIndex(control);
    if (from < 0 || index < 0 || index >= GetCount()) return false;
    // A placed row moving away from the placed range is parked first.
    if (from >= m_nFirstPlaced && from < m_nEndPlaced) ParkRow(static_cast<size_t>(from));
    if (!MoveChildAt(from, index)) return false;
    m_rows.move(static_cast<size_t>(from), static_cast<size_t>(index));
    UiLib::MoveElement(m_messages, static_cast<size_t>(from), static_cast<size_t>(index));
    ShiftForRemoval(from);
    ShiftForInsert(index);
    return true;
}

// Returns the latest separator time that is not after the given one, or 0 if there is none. With
// separators at 100 and 200, asking for 200 gives 200, 150 gives 100 and 99 gives 0.
uint64_t CRichTextUI::SeparatorTimeUpTo(uint64_t time) const {
    auto after = m_separatorTimes.upper_bound(time);
    return after == m_separatorTimes.begin() ? 0 : *std::prev(after);
}

// A removal shrinks the item list before the placed range is adjusted, so both ends are capped at
// the current count.
std::pair<size_t, size_t> CRichTextUI::PlacedChildren() const {
    const auto count = static_cast<size_t>(GetCount());
    return {std::min(static_cast<size_t>(m_nFirstPlaced), count), std::min(static_cast<size_t>(m_nEndPlaced), count)};
}

// Keeps the stored indices on the same rows after an insertion. With rows 3 to 5 placed, an insert
// at 3 makes them 4 to 6, while an insert at 4 widens the range to 3 to 6, taking in the new row.
void CRichTextUI::ShiftForInsert(int index) {
    if (index <= m_nFirstPlaced) {
        ++m_nFirstPlaced;
        ++m_nEndPlaced;
    } else if (index < m_nEndPlaced) {
        ++m_nEndPlaced;
    }
    if (index <= m_nSelectedFirst) {
        ++m_nSelectedFirst;
        ++m_nSelectedLast;
    } else if (index <= m_nSelectedLast) {
        ++m_nSelectedLast;
    }
    // Rows added above the top row push it down; at the very top the new row shows.
    const bool at_very_top = m_nTopRow == 0 && m_nTopRowOffset == 0;
    // With top row 0 scrolled 12 pixels in, an insert at 0 makes it row 1, and the next layout
    // keeps the same text in view. A negative top row means none is remembered and stays as it is.
    if (m_nTopRow >= 0 && (index < m_nTopRow || (index == m_nTopRow && !at_very_top))) ++m_nTopRow;
}

// The counterpart of ShiftForInsert. With rows 3 to 5 placed, removing row 1 gives 2 to 4, and
// removing row 3 gives 3 to 4.
void CRichTextUI::ShiftForRemoval(int index) {
    if (index < m_nFirstPlaced) {
        --m_nFirstPlaced;
        --m_nEndPlaced;
    } else if (index < m_nEndPlaced) {
        --m_nEndPlaced;
    }
    if (index < m_nSelectedFirst) {
        --m_nSelectedFirst;
        --m_nSelectedLast;
    } else if (index <= m_nSelectedLast) {
        --m_nSelectedLast;
    }
    // Losing the top row itself leaves nothing to hold on to, so -1 lets the next layout take the
    // reading position from the scroll offset.
    if (index < m_nTopRow)
        --m_nTopRow;
    else if (index == m_nTopRow)
        m_nTopRow = -1;
}

void CRichTextUI::SetScrollPos(SIZE pos) {
    // A scroll from outside forgets the remembered top row, or the next layout would pull the view
    // back to it. While KeepReadingPosition is restoring, that row has to survive.
    if (!m_bRestoring) m_nTopRow = -1;
    CChatBackgroundUI::SetScrollPos(pos);
}

// Stores the height of the whole slot, paddings included. A row 50 high with paddings of 4 and 6
// and a child padding of 2 is stored as 62; LayOutRows and RowRect subtract the same amounts
// again.
void CRichTextUI::MeasureRow(size_t index, const RECT& view) {
    CControlUI* child = GetItemAt(static_cast<int>(index));
    const int width = view.right - view.left;
    // A first measurement may replace the estimate with another height and so move the end of the
    // list. SetPos uses this flag to follow the end.
    if (m_rows.width(index) == RowHeights::kUnmeasured) m_bMeasuredNew = true;
    if (!child->IsVisible() || child->IsFloat()) {
        // Hidden and floating rows take no room in the flow. Recording the width still marks them
        // as measured.
        m_rows.set(index, 0, width);
        return;
    }
    const RECT& pad = child->GetPadding();
    const SIZE size = child->EstimateSize(SIZE{width - pad.left - pad.right, view.bottom - view.top});
    const int height = child->GetFixedHeight() > 0 ? child->GetFixedHeight() : std::max(0, static_cast<int>(size.cy));
    m_rows.set(index, pad.top + height + pad.bottom + m_iChildPadding, width);
}

void CRichTextUI::ParkRow(size_t index) {
    CControlUI* child = GetItemAt(static_cast<int>(index));
    if (!child || !child->IsVisible() || child->IsFloat()) return;
    // The reference is to the child's own rectangle. A rectangle with neither width nor height has
    // nothing on screen to move away.
    const RECT& now = child->GetPos();
    if (now.bottom <= now.top && now.right <= now.left) return;
    // Far outside any window: nothing hits or paints it until it is placed again.
    child->SetPos(RECT{now.left, kParkedTop, now.right, kParkedTop + (now.bottom - now.top)});
}

// With place false no row is moved, and just the rows needed to judge the end of the list are
// measured. With place true the visible rows are measured and positioned, and the placed range is
// replaced.
void CRichTextUI::LayOutRows(const RECT& view, int offset, bool place) {
    const size_t count = m_rows.size();
    const int view_height = view.bottom - view.top;
    if (m_bAnchorBottom) {
        // The rows that will show at the end, measured before the scroll bar is settled: at the
        // width rows were last placed at (the bar seldom comes or goes).
        RECT measure = view;
        if (m_rcRows.right > m_rcRows.left) measure.right = measure.left + (m_rcRows.right - m_rcRows.left);
        int64_t covered = 0;
        // Goes upward from the last row until the view is filled. The increment runs after
        // MeasureRow, so it adds the measured height and not the estimate: with a view of 100 and
        // last rows of 40, 50 and 30, three rows are measured.
        for (size_t i = count; i-- > 0 && covered < view_height; covered += m_rows.height(i)) MeasureRow(i, measure);
    }
    if (!place) return;
    // Going to the end after this layout (see SetPos): the rows are placed there at once, so
    // the rows at the old position are not measured only to leave the view.
    if (m_bAnchorBottom && (m_bEndRequested || m_bMeasuredNew))
        offset = static_cast<int>(std::max<int64_t>(0, m_rows.total() - view_height));
    const int64_t bottom = int64_t{offset} + view_height;
    const size_t first = m_rows.row_at(offset);
    size_t end = first;
    // The top of each row is read after the rows before it were measured, so a changed height
    // decides at once how many rows still fit. At offset 100 in a view 200 high, with all rows 60
    // high, rows 1 to 4 are placed; row 5 starts at 300 and is left out.
    for (; end < count && m_rows.top(end) < bottom; ++end) MeasureRow(end, view);
    // This still walks the range of the previous layout, so it must run before the two members are
    // overwritten below.
    for (int i = m_nFirstPlaced; i < m_nEndPlaced; ++i)
        if (static_cast<size_t>(i) < first || static_cast<size_t>(i) >= end) ParkRow(static_cast<size_t>(i));
    for (size_t i = first; i < end; ++i) {
        CControlUI* child = GetItemAt(static_cast<int>(i));
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            SetFloatPos(child);
            continue;
        }
        const RECT& pad = child->GetPadding();
        // Worked out in 64 bits, because the tops of a long list may exceed int before the scroll
        // offset brings them back near the view.
        const int64_t top = int64_t{view.top} - offset + m_rows.top(i) + pad.top;
        const int height = m_rows.height(i) - pad.top - pad.bottom - m_iChildPadding;
        child->SetPos(RECT{view.left + pad.left, static_cast<int>(top), view.right - pad.right,
                           static_cast<int>(top + std::max(0, height))});
    }
    m_nFirstPlaced = static_cast<int>(first);
    m_nEndPlaced = static_cast<int>(end);
    // RowRect and the next layout at the end of the list take their width from here.
    m_rcRows = view;
}

// Measuring can change the heights above the top row, which would make the text jump. If row 10
// started at 600 and was scrolled 12 pixels in, and the rows above it grew by 45, the position
// goes from 612 to 657 and the layout runs again.
void CRichTextUI::KeepReadingPosition(const RECT& rc, bool at_bottom) {
    const SIZE pos = GetScrollPos();
    if (!m_bRestoring && (at_bottom || (m_nTopRow >= 0 && static_cast<size_t>(m_nTopRow) < m_rows.size()))) {
        const int64_t wanted =
            at_bottom ? GetScrollRange().cy : m_rows.top(static_cast<size_t>(m_nTopRow)) + m_nTopRowOffset;
        if (wanted != pos.cy) {
            // The flag keeps the nested SetPos from restoring a second time, so there is one extra
            // layout at most. That nested call still records the top row below.
            m_bRestoring = true;
            CChatBackgroundUI::SetScrollPos(SIZE{pos.cx, static_cast<int>(std::max<int64_t>(0, wanted))});
            CRichTextUI::SetPos(rc);
            m_bRestoring = false;
        }
    }
    const int y = GetScrollPos().cy;
    // The offset can lie at or past the end of the rows, so the index is capped at the last one.
    // An empty list gives -1.
    m_nTopRow = m_rows.size() > 0 ? static_cast<int>(std::min(m_rows.row_at(y), m_rows.size() - 1)) : -1;
    m_nTopRowOffset = m_nTopRow >= 0 ? y - m_rows.top(static_cast<size_t>(m_nTopRow)) : 0;
}

void CRichTextUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    // Scrolled to the end (or asked to go there), the view stays there while the rows it shows
    // are measured for the first time.
    const bool at_end = GetScrollRange().cy > 0 && GetScrollPos().cy == GetScrollRange().cy;
    m_bAnchorBottom = !m_bRestoring && (m_bEndRequested || at_end);
    m_bMeasuredNew = false;
    LayOutScrolled([this](RECT view, SIZE offset, bool place) {
        LayOutRows(view, offset.cy, place);
        return ContentSize{view.right - view.left, m_rows.total()};
    });
    // A list at its end with no newly measured row takes the ordinary path and holds its top row
    // instead.
    const bool to_end = m_bAnchorBottom && (m_bEndRequested || m_bMeasuredNew);
    m_bAnchorBottom = false;
    // A request for the end is used up by one outer layout. A restoring pass leaves it pending.
    if (!m_bRestoring) m_bEndRequested = false;
    KeepReadingPosition(rc, to_end);
}

// EndDown goes by the current range, in which unmeasured rows still count at their estimate. The
// flag makes the next layout go to the end again, using measured heights.
void CRichTextUI::ScrollToEnd() {
    m_bEndRequested = true;
    EndDown();
    NeedUpdate();
}

// Gives the place a row has in the flow at the current scroll position, even when it is out of
// view and its own rectangle is parked or outdated. An invalid index gives an empty rectangle.
RECT CRichTextUI::RowRect(int index) {
    CControlUI* child = GetItemAt(index);
    if (!child) return RECT{};
    const auto slot = static_cast<size_t>(index);
    // Before the first layout there is no width to measure at: the estimate stands.
    const int width = m_rcRows.right - m_rcRows.left;
    // A row last measured at another width has a stale height. This must come before the top and
    // height are read below.
    if (width > 0 && m_rows.width(slot) != width) MeasureRow(slot, m_rcRows);
    const RECT& pad = child->GetPadding();
    const int64_t top = int64_t{m_rcRows.top} - GetScrollPos().cy + m_rows.top(slot) + pad.top;
    const int height = std::max(0, m_rows.height(slot) - pad.top - pad.bottom - m_iChildPadding);
    return RECT{m_rcRows.left + pad.left, static_cast<int>(top), m_rcRows.right - pad.right,
                static_cast<int>(top + height)};
}

void CRichTextUI::PaintChildren(QPainter& painter, const RECT& rcPaint) {
    const RECT view = ViewRect();
    // The rows in the flow share one clip to the view, set once for a run of them (a state and a
    // clip per row were most of a row's painter cost): every row class leaves the painter as it
    // found it (what it changes it changes in a state of its own). A floating row is clipped to
    // the whole list instead.
    bool view_clipped = false;
    const auto leave_view_clip = [&] {
        if (view_clipped) painter.restore();
        view_clipped = false;
    };
    for (int i = m_nFirstPlaced; i < m_nEndPlaced && i < GetCount(); ++i) {
        CControlUI* item = GetItemAt(i);
        if (!item->IsVisible()) continue;
        const bool floating = item->IsFloat();
        const RECT& clip = floating ? GetPos() : view;
        if (!intersects(clip, rcPaint) || !intersects(item->GetPos(), rcPaint)) continue;
        // The clip of the flow must be dropped first, since IntersectClip can only narrow it and
        // would cut the floating row to the view. The next row in the flow sets it up again.
        if (floating) leave_view_clip();
        if (floating || !view_clipped) {
            painter.save();
            painter.setClipRect(to_qrect(clip), Qt::IntersectClip);
            view_clipped = !floating;
        }
        item->DoPaint(painter, rcPaint);
        if (floating) painter.restore();
    }
    // Balances the last save and lets the scroll bars draw outside the view's clip.
    leave_view_clip();
    PaintScrollBars(painter);
}

// One message can have several rows, listed in no assumed order, so their positions are compared.
// For rows at 7, 3 and 9 the result is 3, or 9 when last is set; with no row it is -1.
int CRichTextUI::FindMsgRowIndex(const std::wstring& msg_id, bool last) {
    int found = -1;
    for (CControlUI* row : m_index.rows_of(msg_id)) {
        const int index = GetItemIndex(row);
        if (index >= 0 && (found < 0 || (last ? index > found : index < found))) found = index;
    }
    return found;
}

CControlUI* CRichTextUI::FindNamedRow(LPCTSTR data) {
    std::vector<CControlUI*> named;
    for (CControlUI* row : m_namedRows)
        if (row->GetUserData() == data) named.push_back(row);
    // The named rows are kept in the order they were added, not the order shown. Positions are
    // looked up only when several rows share the name, and the topmost wins.
    if (named.size() < 2) return named.empty() ? nullptr : named.front();
    return *std::min_element(named.begin(), named.end(),
                             [this](CControlUI* a, CControlUI* b) { return GetItemIndex(a) < GetItemIndex(b); });
}

CControlUI* CRichTextUI::FindMsgRow(const std::wstring& msg_id) {
    const auto& rows = m_index.rows_of(msg_id);
    if (rows.size() == 1) return rows.front();
    return GetItemAt(FindMsgRowIndex(msg_id, false));
}

void CRichTextUI::DoInit() {
    if (GetManager()) GetManager()->AddMessageFilter(this);
}

// Returns 1 when the focus lies after the anchor, 0 when it lies before, and 2 when they coincide.
// Rows are compared first, then lines, positions and finally raw points. Anchor and focus in the
// same row and line at positions 4 and 9 give 1.
int CRichTextUI::GetSelectionDirection() const {
    const SelEnd& a = m_selAnchor;
    const SelEnd& f = m_selFocus;
    if (a.item < f.item) return 1;
    if (a.item > f.item) return 0;
    // A missing line or position is replaced by a value that sorts properly: hit 2 counts as the
    // first line, hit 1 as the start of a line and hit 3 as its far end.
    int a_line = a.text.line == -1 ? (a.text.hit == 2 ? 0 : kFar) : a.text.line;
    int f_line = f.text.line == -1 ? kFar : f.text.line;
    int f_pos = f.text.pos;
    if (f.text.hit == 2) {
        f_line = 0;
        f_pos = 0;
    }
    int a_pos = a.text.pos;
    if (a_pos == -1) a_pos = a.text.hit == 1 ? 0 : (a.text.hit == 3 ? kFar : -1);
    if (f_pos == -1) f_pos = f.text.hit == 1 ? 0 : kFar;
    if (a_line != f_line) return a_line < f_line ? 1 : 0;
    if (a_pos != f_pos) return a_pos < f_pos ? 1 : 0;
    // Beyond the same side of a line both ends have the same position, so the height of the
    // pointer decides.
    if (a.text.hit == f.text.hit && (a.text.hit == 1 || a.text.hit == 3)) return a.pt.y < f.pt.y ? 1 : 0;
    if (a.pt.x < f.pt.x) return 1;
    if (a.pt.x > f.pt.x) return 0;
    return 2;
}

// Brings a drag that left the list back to a point where a row can be hit. In a list from 0 to
// 400, an x of 450 becomes 390.
POINT CRichTextUI::ClampPoint(POINT pt) const {
    const RECT& rc = GetPos();
    pt.x = std::clamp(static_cast<int>(pt.x), static_cast<int>(rc.left + kEdge),
                      static_cast<int>(rc.right - kEdge));
    pt.y = std::clamp(static_cast<int>(pt.y), static_cast<int>(rc.top + GetInset().top),
                      static_cast<int>(rc.bottom));
    return pt;
}

void CRichTextUI::UpdateFocus(POINT pt) {
    // Only the rows in view can be under the mouse.
    for (int i = m_nFirstPlaced; i < m_nEndPlaced && i < GetCount(); ++i) {
        CControlUI* control = GetItemAt(i);
        if (!Selectable(control) || !contains(control->GetPos(), pt)) continue;
        CTextItem* item = text_item(control);
        // The final hit depends on the direction, and the direction depends on the focus. A
        // neutral hit is therefore stored as the focus just long enough to work out the direction.
        SelPoint hit = item->HitTest(pt, 2, false);
        const SelEnd saved = m_selFocus;
        m_selFocus = SelEnd{i, pt, hit};
        const int direction = GetSelectionDirection();
        m_selFocus = saved;
        hit = item->HitTest(pt, direction, true);
        // The hit taken with true, as for the anchor on button down, is kept only if it falls on
        // the anchor's own line and position. Otherwise the point is tested again with false. Over
        // no selectable row the focus stays as it was.
        if (hit.line != m_selAnchor.text.line || hit.pos != m_selAnchor.text.pos)
            hit = item->HitTest(pt, direction, false);
        m_selFocus = SelEnd{i, pt, hit};
        return;
    }
}

void CRichTextUI::AutoScrollTick(UINT timer) {
    // The button may have been released outside the window without an event reaching the list, so
    // each tick checks it. m_bNoAutoScroll set to true means a later drag may start a timer again.
    if (!LeftButtonDown() || m_bNoAutoScroll) {
        if (GetManager()) GetManager()->KillTimer(this, timer);
        m_bNoAutoScroll = true;
        return;
    }
    const RECT& rc = GetPos();
    // Positive outside the list and negative inside, for both timers. A pointer 40 pixels below
    // the bottom scrolls down by 40 each tick.
    const int distance = timer == kScrollUpTimer ? rc.top - m_ptLastMouse.y : m_ptLastMouse.y - rc.bottom;
    int step = 0;
    if (distance < kScrollStop) {
        if (GetManager()) GetManager()->KillTimer(this, timer);
        m_bNoAutoScroll = true;
    } else {
        step = std::clamp(distance, kScrollMin, kScrollMax);
    }
    const SIZE pos = GetScrollPos();
    SetScrollPos(SIZE{pos.cx, pos.cy + (timer == kScrollUpTimer ? -step : step)});
    POINT cursor{};
    // A pointer held still sends no move events while the rows slide under it, so its position is
    // read directly and the focus follows.
    GetCursorPos(&cursor);
    if (GetManager()) ScreenToClient(GetManager()->GetPaintWindow(), &cursor);
    UpdateFocus(ClampPoint(cursor));
    Invalidate();
}

// Repaints as long as a row in view has a face or picture piece with text, and stops the timer
// when none does.
void CRichTextUI::AnimationTick() {
    bool needed = false;
    const RECT& view = GetPos();
    for (int i = m_nFirstPlaced; i < m_nEndPlaced && i < GetCount(); ++i) {
        auto* item = dynamic_cast<IRichItem*>(GetItemAt(i));
        if (!item) continue;
        const RECT& rc = item->GetPos();
        if (rc.bottom <= view.top || rc.top >= view.bottom) continue;
        if (auto* text = text_item(item); text && item->GetItemType() == item_type_text) {
            for (const auto& [position, piece] : text->Pieces())
                if (piece && (piece->kind() == kind_face || piece->kind() == kind_picture) &&
                    !piece->text().empty())
                    needed = true;
        }
    }
    if (needed)
        Invalidate();
    else if (GetManager())
        GetManager()->KillTimer(this, kAnimationTimer);
}

// Counts wheel events that find the list at its top both now and at the previous event. After
// arriving there the count runs 1, 2, 0, so the third such event sends the notification, provided
// the first row is the check_more row. Being scrolled at either event starts the count again.
void CRichTextUI::WheelGesture(TEventUI& event) {
    WheelState& state = wheel_state();
    const SIZE current = GetScrollPos();
    if (state.previous.cy != 0 || current.cy != 0) {
        state.counter = 0;
    } else {
        state.counter = (state.counter + 1) % 3;
        CControlUI* first = GetItemAt(0);
        if (state.counter == 0 && first && first->GetUserData() == L"check_more" && m_pEventHandler) {
            RichItemNotify notify = MakeNotify(first, event, 0, 0, 7);
            notify.text = GetText().str();
            notify.data = GetUserData().str();
            notify.button_kind = -1;
            m_pEventHandler->OnItemEvent(notify);
        }
    }
    state.previous = current;
}

// Cases that break hand the event on to the base class. Those that return keep it: a drag event
// without movement, a right press that marked a piece, and the list's own timers.
void CRichTextUI::DoEvent(TEventUI& event) {
    const RECT& rc = GetPos();
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN: {
            m_ptDown = event.ptMouse;
            m_bNoAutoScroll = true;
            // Row -1 means no selection, so the next paint clears the rows that had one.
            m_selAnchor = SelEnd{-1, event.ptMouse, SelPoint{}};
            m_selFocus = SelEnd{-1, event.ptMouse, SelPoint{}};
            // Only the rows in view can be under the pointer or show marks (the one a right press
            // marked may have left the view).
            UnmarkPieces(m_pMarkedRow);
            m_pMarkedRow = nullptr;
            for (int i = m_nFirstPlaced; i < m_nEndPlaced && i < GetCount(); ++i) {
                CControlUI* control = GetItemAt(i);
                if (Selectable(control) && contains(control->GetPos(), event.ptMouse)) {
                    m_selAnchor =
                        SelEnd{i, event.ptMouse,
                               text_item(control)->HitTest(event.ptMouse, GetSelectionDirection(), true)};
                }
                UnmarkPieces(control);
            }
            Invalidate();
            break;
        }
        case UIEVENT_MOUSEMOVE: {
            m_ptLastMouse = event.ptMouse;
            if (!LeftButtonDown()) break;
            if (event.ptMouse.x == m_ptDown.x && event.ptMouse.y == m_ptDown.y) return;
            const int y = event.ptMouse.y;
            // A press close to an edge must not scroll by itself, so the pointer has to move more
            // than 10 pixels up or down first.
            const bool far_from_down = std::abs(y - m_ptDown.y) > kEdge;
            if (m_bNoAutoScroll && far_from_down && GetManager()) {
                if (y >= rc.bottom - kEdge) {
                    // The opposite timer is stopped first, so the list is not scrolled both ways
                    // at once.
                    GetManager()->KillTimer(this, kScrollUpTimer);
                    GetManager()->SetTimer(this, kScrollDownTimer, kScrollTickMs);
                    m_bNoAutoScroll = false;
                } else if (y <= rc.top + kEdge) {
                    GetManager()->KillTimer(this, kScrollDownTimer);
                    GetManager()->SetTimer(this, kScrollUpTimer, kScrollTickMs);
                    m_bNoAutoScroll = false;
                }
            }
            UpdateFocus(ClampPoint(event.ptMouse));
            Invalidate();
            break;
        }
        case UIEVENT_BUTTONUP:
            m_bNoAutoScroll = true;
            // A click without a drag never set a focus. The anchor is dropped too, so no half-open
            // selection remains.
            if (m_selFocus.item == -1) {
                m_selAnchor = SelEnd{-1, event.ptMouse, SelPoint{}};
                m_selFocus = SelEnd{-1, event.ptMouse, SelPoint{}};
            }
            break;
        case UIEVENT_RBUTTONDOWN:
            UnmarkPieces(m_pMarkedRow);
            m_pMarkedRow = nullptr;
            for (int i = m_nFirstPlaced; i < m_nEndPlaced && i < GetCount(); ++i) {
                CTextItem* item = text_item(GetItemAt(i));
                if (!item) continue;
                bool marked = false;
                for (const auto& [position, piece] : item->Pieces()) {
                    if (!piece || piece->kind() == kind_text) continue;
                    const bool hit = contains(piece->drawn_rect(), event.ptMouse);
                    piece->set_highlighted(hit);
                    marked = marked || hit;
                }
                if (marked) {
                    // Remembered because the row can scroll out of the placed range before the
                    // next press, which then could not find it to clear its marks.
                    m_pMarkedRow = item;
                    Invalidate();
                    return;
                }
            }
            Invalidate();
            break;
        case UIEVENT_SCROLLWHEEL:
            WheelGesture(event);
            break;
        case UIEVENT_TIMER:
            if (event.wParam == kScrollUpTimer || event.wParam == kScrollDownTimer) {
                AutoScrollTick(static_cast<UINT>(event.wParam));
                return;
            }
            if (event.wParam == kAnimationTimer) {
                AnimationTick();
                return;
            }
            break;
        default:
            break;
    }
    CChatBackgroundUI::DoEvent(event);
}

void CRichTextUI::UnmarkPieces(CControlUI* row) {
    // A null row is fine here, as dynamic_cast of a null pointer gives null.
    if (CTextItem* item = text_item(row))
        for (const auto& [position, piece] : item->Pieces())
            if (piece && piece->kind() != kind_text) piece->set_highlighted(false);
}

// Sets just the two ends, from the start of row 0 to the end of the last text row;
// PaintSelectionState fills in the rows between. Trailing rows of other types are skipped when
// looking for the end.
void CRichTextUI::SelectAllItems() {
    m_selAnchor = SelEnd{0, POINT{}, SelPoint{0, 0, -1, -1, 0}};
    for (int i = GetCount() - 1; i >= 0; --i) {
        auto* rich = dynamic_cast<IRichItem*>(GetItemAt(i));
        CTextItem* item = text_item(GetItemAt(i));
        if (!item || rich->GetItemType() != item_type_text) continue;
        const SelPoint end = item->GetEndPoint();
        item->SetSelEnd(end, 2);
        m_selFocus = SelEnd{i, POINT{}, end};
        break;
    }
    Invalidate();
}

// Turns the anchor and focus into a selection in each row. With the anchor in row 2 and the focus
// in row 5, row 2 is selected from the anchor to its end, rows 3 and 4 entirely, and row 5 from
// its start to the focus.
void CRichTextUI::PaintSelectionState() {
    const int direction = GetSelectionDirection();
    const SelEnd& a = m_selAnchor;
    const SelEnd& f = m_selFocus;
    // Both ends beyond the same side of one line and at most 3 pixels apart in height count as a
    // click, so neither end is set from them.
    const bool same_point = a.item == f.item && a.text.line == f.text.line && a.text.pos == f.text.pos &&
                            a.text.hit == f.text.hit && (a.text.hit == 1 || a.text.hit == 3) &&
                            std::abs(a.pt.y - f.pt.y) <= 3;
    const SelPoint item_start{0, 0, -1, -1, 0};
    const auto apply = [&](int i) {
        CControlUI* control = GetItemAt(i);
        if (!Selectable(control)) return;
        CTextItem* item = text_item(control);
        if (a.item < 0 || f.item < 0) {
            item->ClearSelection();
            return;
        }
        const bool is_anchor = i == a.item;
        const bool is_focus = i == f.item;
        if (is_anchor) {
            if (!same_point) item->SetSelStart(a.text, direction);
            if (f.item > i) item->SetSelEnd(item->GetEndPoint(), 2);
            // The start stays on the anchor's side and the end on the focus's side, so in an
            // upward drag a row's start lies after its end.
            if (f.item < i) item->SetSelEnd(item_start, 2);
        }
        if (is_focus) {
            if (!same_point) item->SetSelEnd(f.text, direction);
            if (a.item < i) {
                if (item->SelEnd().line < 0)
                    item->ClearSelection();
                else
                    item->SetSelStart(item_start, 2);
            } else if (a.item > i && !item->Lines().empty()) {
                item->SetSelStart(item->GetEndPoint(), 2);
            }
        }
        if (is_anchor && is_focus && a.text.line == f.text.line && a.text.pos == f.text.pos &&
            a.text.hit == 0 && f.text.hit == 0 && f.pt.x < a.pt.x) {
            // A leftward drag must cross the whole character before it selects it.
            const int line_index = a.text.line;
            if (line_index >= 0 && line_index < static_cast<int>(item->Lines().size())) {
                const CLine* line = item->Lines()[static_cast<size_t>(line_index)];
                int left = line->rect.left;
                int right = line->rect.right;
                // Finds the edges of the character by adding up the widths before it. With a line
                // starting at 20, widths of 8, 7 and 9 and position 1, it runs from 28 to 35.
                // Without widths the whole line serves as the character.
                if (!line->widths.empty() && a.text.pos >= 0) {
                    left = line->rect.left;
                    for (int p = 0; p < a.text.pos && p < static_cast<int>(line->widths.size()); ++p)
                        left += line->widths[static_cast<size_t>(p)];
                    right = left + (a.text.pos < static_cast<int>(line->widths.size())
                                        ? line->widths[static_cast<size_t>(a.text.pos)]
                                        : 0);
                }
                if (!(a.pt.x >= right && f.pt.x <= left)) item->ClearSelection();
            }
        }
        if (!is_anchor && !is_focus) {
            if ((a.item < i && i < f.item) || (f.item < i && i < a.item))
                item->SelectAll();
            else
                item->ClearSelection();
        }
    };
    // Only rows in the selection, those the last paint gave one and those in view (a row selects
    // in itself on the user's gestures) can hold a selection.
    const bool none = a.item < 0 || f.item < 0;
    const int low = none ? 0 : std::max(0, std::min(a.item, f.item));
    const int high = none ? -1 : std::min(GetCount() - 1, std::max(a.item, f.item));
    // The three spans may overlap. Sorting them and carrying next forward handles each row once:
    // spans 3 to 6 and 4 to 9 give rows 3 to 9.
    std::vector<std::pair<int, int>> spans{{m_nSelectedFirst, m_nSelectedLast}, {low, high},
                                           {m_nFirstPlaced, m_nEndPlaced - 1}};
    std::sort(spans.begin(), spans.end());
    int next = 0;
    for (const auto& [first, last] : spans)
        for (int i = std::max(first, next); i <= last && i < GetCount(); ++i) {
            apply(i);
            next = i + 1;
        }
    // Kept so the next call also visits rows that have since dropped out of the selection and
    // clears them.
    m_nSelectedFirst = low;
    m_nSelectedLast = high;
}

void CRichTextUI::DoPaint(QPainter& painter, const RECT& rcPaint) {
    // Rows draw their own selection, so it must be up to date before the base class paints them.
    PaintSelectionState();
    CChatBackgroundUI::DoPaint(painter, rcPaint);
}

std::wstring CRichTextUI::GetSelectedContent(std::wstring& plain, std::vector<std::wstring>& pictures,
                                             std::wstring& html) {
    // Brings the rows up to date with the anchor and focus, so copying does not depend on a paint
    // having happened since the last mouse event.
    PaintSelectionState();
    plain.clear();
    html.clear();
    pictures.clear();
    int exported = 0;
    std::wstring first_nick;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* control = GetItemAt(i);
        if (!Selectable(control)) continue;
        CTextItem* item = text_item(control);
        if (item->SelStart().line < 0 || item->SelEnd().line < 0) continue;
        // The export reads the selection from the lines, so the row's selection has to be passed
        // down to them first.
        item->ApplySelectionToLines();
        SelectionExport part;
        for (const CLine* line : item->Lines()) line->ExportSelection(part);
        if (part.plain.empty() && part.html.empty()) continue;
        const std::wstring& nick = item->Head().m_sNick;
        // Nicknames appear only when several rows are exported. The first one is held back until
        // the count is known and is put in front after the loop, so a single message is copied
        // without a name.
        if (exported > 0) {
            plain += nick + L":\r\n";
            html += EscapeHtml(nick) + L":<BR />";
        } else {
            first_nick = nick;
        }
        plain += part.plain + L"\r\n\r\n";
        std::wstring item_html = part.html;
        // The pair must be replaced before its single characters, or one line break would turn
        // into two tags.
        for (const wchar_t* breaker : {L"\r\n", L"\n", L"\r"}) {
            const std::wstring from = breaker;
            // The search resumes 6 characters on, the length of the inserted tag.
            for (size_t at = item_html.find(from); at != std::wstring::npos;
                 at = item_html.find(from, at + 6))
                item_html.replace(at, from.size(), L"<BR />");
        }
        html += item_html + L"<BR /><BR />";
        pictures.insert(pictures.end(), part.pictures.begin(), part.pictures.end());
        ++exported;
    }
    if (exported > 1) {
        plain = first_nick + L":\r\n" + plain;
        html = EscapeHtml(first_nick) + L":<BR />" + html;
    }
    // Each row was followed by a blank line, and the one after the last row is removed again, here
    // and in the HTML.
    const std::wstring plain_tail = L"\r\n\r\n";
    if (plain.size() >= plain_tail.size() &&
        plain.compare(plain.size() - plain_tail.size(), plain_tail.size(), plain_tail) == 0)
        plain.erase(plain.size() - plain_tail.size());
    const std::wstring html_tail = L"<BR /><BR />";
    if (html.size() >= html_tail.size() &&
        html.compare(html.size() - html_tail.size(), html_tail.size(), html_tail) == 0)
        html.erase(html.size() - html_tail.size());
    return std::wstring();
}

void CRichTextUI::EnsureItemVisible(int index) {
    if (index < 0) return;
    if (!GetItemAt(index)) return;
    const RECT pos = RowRect(index);
    RECT area = GetPos();
    area.left += GetInset().left;
    area.top += GetInset().top;
    area.right -= GetInset().right;
    area.bottom -= GetInset().bottom;
    const RECT hbar = GetHScrollBarRect();
    area.bottom -= hbar.bottom - hbar.top;
    // A row that fits entirely needs no scrolling. One taller than the area cannot pass this test
    // and is lined up by its top.
    if (pos.top >= area.top && pos.top < area.bottom && pos.bottom < area.bottom) return;
    const int gap = CDpiAware::LogicalToDevice(kVisibleGap);
    const int difference = pos.top - area.top;
    // The row already stands where the scroll below would put it, as a tall row does after an
    // earlier call.
    if (difference == gap) return;
    const SIZE scroll = GetScrollPos();
    // Leaves the gap above the row. With the area at 0, a row at 500, a gap of 29 and a scroll
    // position of 100, the new position is 571 and the row ends up at 29.
    SetScrollPos(SIZE{scroll.cx, scroll.cy + difference - gap});
}

}  // namespace UiLib::RichUI
