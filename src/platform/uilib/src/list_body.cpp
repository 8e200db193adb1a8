/*
 * Shows a source's rows with controls for just those in or next to the view, reusing the controls
 * of rows that left it. Change reports update the row count and heights at once and widen a range
 * of rows to bind again; the next SetPos places the rows, binds what that range covers and empties
 * it. A control is either in shown_ and m_items, or waiting in spare_ under its kind. Without a
 * source the body lays out its children as a plain vertical layout.
 */
#include "list_body.h"

#include <algorithm>

#include "geometry.h"
#include "served_asks.h"
#include "uilib/paint_manager.h"

namespace UiLib::detail {

ListBody::~ListBody() {
    delete_controls();
}

void ListBody::delete_controls() {
    // Spare controls are not among m_items, so RemoveAll would not reach them.
    for (auto& [kind, controls] : spare_)
        for (CControlUI* control : controls) delete control;
    spare_.clear();
    shown_.clear();
    RemoveAll();
}

void ListBody::set_source(IListRowSource* source) {
    delete_controls();
    source_ = source;
    rows_changed(0, std::numeric_limits<int>::max());
}

void ListBody::rows_changed(int first_changed, int end_changed) {
    const int rows = source_ ? std::max(0, source_->GetRowCount()) : 0;
    const int kept = std::clamp(first_changed, 0, std::min(rows, rows_));
    const int rows_before = rows_;
    // Asked before the row count and uniform height below are replaced, as it concerns the heights
    // held for the old rows.
    const bool known = heights_kept();
    rows_ = rows;
    uniform_height_ = source_ ? std::max(0, source_->GetUniformRowHeight()) : 0;
    if (uniform_height_) {
        heights_.clear();
    } else {
        // The rows before the first changed one keep their heights; with the count unchanged so
        // do those from `end_changed` on.
        const size_t from = known ? static_cast<size_t>(kept) : 0;
        const size_t have = known ? heights_.size() : 0;
        if (!known) heights_.clear();
        if (have > static_cast<size_t>(rows)) heights_.erase(static_cast<size_t>(rows), have - static_cast<size_t>(rows));
        if (have < static_cast<size_t>(rows)) heights_.insert(have, static_cast<size_t>(rows) - have, 0);
        // With 100 rows before and after, a change of 10 to 20 reads heights 10 to 19 again. If
        // the count differs, each row from 10 to the end is read, since the rows behind may have
        // moved.
        const int end = known && rows == rows_before ? std::clamp(end_changed, kept, rows) : rows;
        for (int i = static_cast<int>(from); i < end; ++i) read_height(i);
    }
    // Several reports may come before one layout, so the range grows to cover them all.
    rebind_from_ = std::min(rebind_from_, kept);
    rebind_end_ = std::max(rebind_end_, rows == rows_before ? std::max(kept, end_changed) : std::numeric_limits<int>::max());
    NeedUpdate();
}

void ListBody::rows_inserted(int at, int count) {
    const int rows = source_ ? std::max(0, source_->GetRowCount()) : 0;
    // The short way needs known heights and a source whose count already includes exactly these
    // rows; otherwise everything from `at` on is read again. It spares asking for the heights of
    // the rows behind, which just move.
    if (!heights_kept() || at < 0 || at > rows_ || count < 0 || rows != rows_ + count ||
        source_->GetUniformRowHeight() != 0) {
        rows_changed(at, std::numeric_limits<int>::max());
        return;
    }
    heights_.insert(static_cast<size_t>(at), static_cast<size_t>(count), 0);
    rows_ = rows;
    for (int i = at; i < at + count; ++i) read_height(i);
    rebind_from_ = std::min(rebind_from_, at);
    rebind_end_ = std::numeric_limits<int>::max();
    NeedUpdate();
}

void ListBody::rows_removed(int at, int count) {
    const int rows = source_ ? std::max(0, source_->GetRowCount()) : 0;
    if (!heights_kept() || at < 0 || count < 0 || at + count > rows_ || rows != rows_ - count ||
        source_->GetUniformRowHeight() != 0) {
        rows_changed(at, std::numeric_limits<int>::max());
        return;
    }
    heights_.erase(static_cast<size_t>(at), static_cast<size_t>(count));
    rows_ = rows;
    rebind_from_ = std::min(rebind_from_, at);
    rebind_end_ = std::numeric_limits<int>::max();
    NeedUpdate();
}

void ListBody::read_height(int index) {
    heights_.set(static_cast<size_t>(index), std::max(0, source_->GetRowHeight(index)), 0);
}

void ListBody::row_changed(int index) {
    for (const shown_row& row : shown_)
        if (row.index == index && !rebinds(index)) {
            bind(row);
            row.control->NeedUpdate();
        }
}

CControlUI* ListBody::shown(int index) const {
    for (const shown_row& row : shown_)
        if (row.index == index) return row.control;
    return nullptr;
}

int ListBody::index_of(CControlUI* control) const {
    for (const shown_row& row : shown_)
        if (row.control == control) return row.index;
    return -1;
}

void ListBody::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    TakeParent(parent);
    // Spare controls are outside m_items, so the base class does not pass the manager on to them.
    for (auto& [kind, controls] : spare_)
        for (CControlUI* control : controls) control->SetManager(manager, this);
    CVerticalLayoutUI::SetManager(manager, parent);
}

void ListBody::PageChanged() {
    CVerticalLayoutUI::PageChanged();
    for (auto& [kind, controls] : spare_)
        for (CControlUI* control : controls) control->PageChanged();
}

void ListBody::SetPos(RECT rc) {
    if (!source_) {
        CVerticalLayoutUI::SetPos(rc);
        return;
    }
    CControlUI::SetPos(rc);
    LayOutScrolled([this](RECT view, SIZE, bool) { return ContentSize{view.right - view.left, top_of(rows_)}; });
    place_rows(ViewRect());
    rebind_from_ = std::numeric_limits<int>::max();
    rebind_end_ = 0;
    // The rows' heights are the source's: what the rows asked while being bound is served.
    m_bUpdateNeeded = false;
}

// Needs at least one row, or the final clamp has no valid range. With rows 20 high, y = 40 gives
// row 2 as a start, (40 + 20) / 20 - 1, but row 1 as an end, (40 + 19) / 20 - 1, because row 2
// begins just where the view stops.
int ListBody::row_at(int64_t y, bool end) {
    int row = 0;
    if (uniform_height_) {
        row = static_cast<int>(std::min<int64_t>(rows_, (end ? y + uniform_height_ - 1 : y + uniform_height_) /
                                                            uniform_height_)) - 1;
    } else {
        // The last row starting at or above y is the first ending below it; the last starting
        // above y, the first ending below y - 1.
        row = static_cast<int>(heights_.row_at(end ? y - 1 : y));
    }
    return std::clamp(row, 0, rows_ - 1);
}

void ListBody::place_rows(const RECT& view) {
    const int rows = count();
    const int64_t scrolled = GetScrollPos().cy;
    int first = 0;
    int last = -1;
    if (rows > 0 && view.bottom > view.top) {
        // One row more is kept on each side: rows 20 high, scrolled by 40 in a view 100 high, give
        // 2 to 6, widened to 1 to 7.
        first = std::max(0, row_at(scrolled, false) - 1);
        last = std::min(rows - 1, row_at(scrolled + (view.bottom - view.top), true) + 1);
    }
    // Controls of rows leaving the view are free before any row coming into it needs one.
    std::vector<shown_row> kept;
    for (const shown_row& row : shown_) {
        // The range is tested first, so the source is not asked the kind of a row it no longer
        // has.
        if (row.index >= first && row.index <= last && source_->GetRowKind(row.index) == row.kind)
            kept.push_back(row);
        else
            release(row);
    }
    shown_.clear();
    m_items.clear();
    size_t next = 0;
    for (int i = first; i <= last; ++i) {
        const int kind = source_->GetRowKind(i);
        shown_row row{i, kind, nullptr};
        bool bound = false;
        // Both kept and this loop run in ascending index order, so one position in kept is enough
        // to match them.
        if (next < kept.size() && kept[next].index == i) {
            row = kept[next++];
            bound = !rebinds(i);
        }
        {
            // A control made or bound here is placed below, which serves what it asks meanwhile
            // (rows building their parts when first shown).
            const served_asks placing(m_pManager, m_rcItem);
            if (!row.control) row.control = take_control(kind);
            if (!row.control) continue;
            if (!bound) bind(row);
        }
        shown_.push_back(row);
        m_items.push_back(row.control);
        const RECT rc = placed(view.left, int64_t{view.top} + top_of(i) - scrolled, view.right - view.left, height_of(i));
        const RECT& now = row.control->GetPos();
        // A bound row of unchanged size is moved as a whole, sparing a layout of its parts while
        // scrolling.
        if (bound && !row.control->IsUpdateNeeded() && now.right - now.left == rc.right - rc.left &&
            now.bottom - now.top == rc.bottom - rc.top) {
            if (now.left != rc.left || now.top != rc.top) row.control->Shift(rc.left - now.left, rc.top - now.top);
            else PlaceAskingInside(row.control);
        } else {
            row.control->SetPos(rc);
        }
    }
}

void ListBody::bind(const shown_row& row) {
    IListItemUI* item = row.control->GetListItem();
    if (item) {
        // Owner and index are set before BindRow, so the source fills a control that already knows
        // its row. The selected look comes last, as a reused control may carry that of its former
        // row.
        item->SetOwner(&list_);
        item->SetIndex(row.index);
    }
    source_->BindRow(row.control, row.index);
    if (item) item->Select(row.index == list_.GetCurSel());
}

CControlUI* ListBody::take_control(int kind) {
    std::vector<CControlUI*>& spare = spare_[kind];
    if (!spare.empty()) {
        CControlUI* control = spare.back();
        spare.pop_back();
        return control;
    }
    CControlUI* control = source_->CreateRow(kind);
    if (!control) return nullptr;
    // The body owns its row controls, shown or spare: none can be added to it again.
    MarkHeld(control, true);
    control->SetManager(m_pManager, this);
    return control;
}

void ListBody::release(const shown_row& row) {
    // A row leaving the view under the mouse is no longer hot when it shows another row.
    TEventUI leave;
    leave.Type = UIEVENT_MOUSELEAVE;
    leave.pSender = row.control;
    leave.ptMouse = POINT{-1, -1};
    row.control->DoEvent(leave);
    if (m_pManager) m_pManager->ReapObjects(row.control);
    // The control is kept for the next row of the same kind; delete_controls frees it.
    spare_[row.kind].push_back(row.control);
}

}  // namespace UiLib::detail
