#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The heights of the view's rows (padding included) and their tops from the content's start. A
// new row counts its estimate until it is first measured; a row keeps the height it measured for
// a width, and at another width that height stands as its estimate until it is measured again.
// Tops are summed again only from the first row that changed and only as far as they are asked
// for, and the content's length is kept as rows change: an insert at the end costs the same at
// any length, and measuring the rows a scroll step brings into view does not sum the rows below.
namespace UiLib::RichUI {

class RowHeights {
public:
    static constexpr int kUnmeasured = -1;

    // A new row with `estimate` as its height, unmeasured.
    void insert(size_t index, int estimate);
    void erase(size_t index);
    // Moves a row (with its measurement) to `to`, its index after the move.
    void move(size_t from, size_t to);
    void clear();
    size_t size() const { return m_slots.size() - m_first; }

    int height(size_t index) const { return m_slots[m_first + index].height; }
    // The width of the row's last measurement; kUnmeasured before the first.
    int width(size_t index) const { return m_slots[m_first + index].width; }
    // True when the height changed.
    bool set(size_t index, int height, int width);

    // The top of row `index`; at size() the content's length.
    int64_t top(size_t index);
    int64_t total() const { return m_total; }
    // The first row whose bottom lies below `y`; size() when none does.
    size_t row_at(int64_t y);

private:
    struct Slot {
        int height;
        int width;
    };
    void settle(size_t end);
    // The top of the row after the last one summed (m_valid moves on in the caller's loop).
    void sum_next_top() { m_tops[m_valid + 1] = m_tops[m_valid] + slot(m_valid).height; }
    // Sums tops until the last one summed lies below `y` or every row's is.
    void settle_past(int64_t y);
    Slot& slot(size_t index) { return m_slots[m_first + index]; }

    // Rows from m_first on; the slots before it are room for rows added at the top (pages of
    // history go in there), so a row goes in by moving the shorter side of the list.
    std::vector<Slot> m_slots;
    size_t m_first = 0;
    // m_tops[i] is the top of row i, valid for i <= m_valid.
    std::vector<int64_t> m_tops{0};
    size_t m_valid = 0;
    int64_t m_total = 0;
};

}  // namespace UiLib::RichUI
