#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "uilib/list.h"
#include "uilib/row_heights.h"

namespace UiLib::detail {

// The scrolled body of a list. Without a row source it lays out the rows added to it; with one
// it holds only the controls of the rows in view (and one above and below), placed at the
// heights the source gives, and keeps the controls of rows that left the view for others.
class ListBody : public CVerticalLayoutUI {
public:
    explicit ListBody(CListUI& list) : list_(list) {}
    ~ListBody() override;

    IListRowSource* source() const { return source_; }
    // Deletes the row controls of the former source (or the rows added) and shows `source`'s.
    void set_source(IListRowSource* source);
    // The source's rows from `first_changed` on changed: their heights are read again (unless
    // the source's rows are of one height) and those in view before `end_changed` are bound again
    // at the next layout (the rows from `end_changed` on are the same rows at the same places).
    void rows_changed(int first_changed, int end_changed);
    // The source's rows [at, at + count) are new (rows_inserted) or were taken out
    // (rows_removed); the rows after them are the rows that were there, moved: only the new
    // rows' heights are read, and the shown rows from `at` on are bound again.
    void rows_inserted(int at, int count);
    void rows_removed(int at, int count);
    // Binds row `index` again now when it is in view.
    void row_changed(int index);
    int count() const { return rows_; }
    // The control showing row `index`; null when it is not in view.
    CControlUI* shown(int index) const;
    int index_of(CControlUI* control) const;
    // Row `index`'s top from the content's top (at the count, the content's height), and its
    // height.
    int64_t top_of(int index) {
        return uniform_height_ ? int64_t{index} * uniform_height_ : heights_.top(static_cast<size_t>(index));
    }
    int height_of(int index) {
        if (uniform_height_) return uniform_height_;
        return index >= 0 && static_cast<size_t>(index) < heights_.size() ? heights_.height(static_cast<size_t>(index)) : 0;
    }

    void SetPos(RECT rc) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
    void PageChanged() override;

protected:
    // With a source the rows in view are placed (and the children changed) by `place_rows`
    // after each layout: there is nothing to shift.
    bool ShiftScrolledChildren() override { return !source_ && CVerticalLayoutUI::ShiftScrolledChildren(); }
    // Nor anything to place again after a move: the source's order is the rows' order.
    bool PlacesInColumn() const override { return !source_ && CVerticalLayoutUI::PlacesInColumn(); }

private:
    struct shown_row {
        int index;
        int kind;
        CControlUI* control;
    };
    void place_rows(const RECT& view);
    // The row at content height `y`: the last starting at or above it (`end`: the first ending at
    // or below it), within the rows.
    int row_at(int64_t y, bool end);
    // The source's height of row `index`, kept.
    void read_height(int index);
    // Whether the kept heights are those of the rows as they were (not of one uniform height).
    bool heights_kept() const { return !uniform_height_ && heights_.size() == static_cast<size_t>(rows_); }
    void bind(const shown_row& row);
    CControlUI* take_control(int kind);
    void release(const shown_row& row);
    void delete_controls();

    CListUI& list_;
    IListRowSource* source_ = nullptr;
    int rows_ = 0;
    int uniform_height_ = 0;        // the source's rows' one height; 0: each its own, in heights_
    // The rows' heights and tops while they are not of one height (summed only as far as asked,
    // from where the last questions were: a row put in or taken out above the view sums the rows
    // it moved, not the list).
    RowHeights heights_;
    std::vector<shown_row> shown_;  // in row order, as the children
    std::map<int, std::vector<CControlUI*>> spare_;
    // Shown rows from `rebind_from_` to before `rebind_end_` show other rows or other data: bound
    // again at the next layout.
    int rebind_from_ = std::numeric_limits<int>::max();
    int rebind_end_ = 0;
    bool rebinds(int index) const { return index >= rebind_from_ && index < rebind_end_; }
};

}  // namespace UiLib::detail
