/*
 * Turns row heights into row tops and back without summing the whole list. Tops are stored for one
 * unbroken run of rows, m_low to m_high, and a top is the row's place less m_origin, so a change
 * above the run moves all of it by adjusting m_origin alone. Lookups stretch the run to the row
 * they need, while inserts, removals and height changes cut it to the longer side that is still
 * consistent. m_total follows each height change.
 */
#include "uilib/row_heights.h"

#include <algorithm>

namespace UiLib {

// Row 0 is the one row whose top is known without a sum: a place equal to m_origin means top 0. An
// empty list gets the same bounds with no slot behind them, so readers check for emptiness first.
void RowHeights::keep_first_row() {
    m_low = m_high = 0;
    if (!m_slots.empty()) m_slots[0].place = m_origin;
}

void RowHeights::keep(size_t first, size_t count) {
    if (count == 0) {
        keep_first_row();
        return;
    }
    m_low = first;
    m_high = first + count - 1;
}

// An index past the end appends, and a negative estimate counts as 0. With the run at 2..9 and 3
// rows inserted at 4, two run rows lie before and six after, so the six are kept as 7..12 and
// m_origin drops by the added height.
void RowHeights::insert(size_t index, size_t count, int estimate) {
    if (count == 0) return;
    index = std::min(index, size());
    const bool was_empty = m_slots.empty();
    const Slot added{std::max(0, estimate), kUnmeasured, 0};
    m_slots.insert_n(m_slots.begin() + static_cast<std::ptrdiff_t>(index), count, added);
    // Widened before multiplying: 100,000 rows of 30,000 pixels would overflow an int.
    const int64_t grown = int64_t{added.height} * static_cast<int64_t>(count);
    m_total += grown;
    if (was_empty) {
        keep_first_row();
        return;
    }
    // The run's rows before the insert keep their tops; those after it move down by the new rows.
    const size_t before = index > m_low ? std::min(m_high, index - 1) - m_low + 1 : 0;
    const size_t after = m_high >= index ? m_high - std::max(m_low, index) + 1 : 0;
    if (after > before) {
        m_origin -= grown;
        keep(std::max(m_low, index) + count, after);
    } else {
        keep(m_low, before);
    }
}

void RowHeights::erase(size_t index) {
    if (index >= size()) return;
    const int height = m_slots[index].height;
    m_total -= height;
    const size_t before = index > m_low ? std::min(m_high, index - 1) - m_low + 1 : 0;
    // The removed row counts on neither side. If it was the whole run, both counts are 0 and
    // keep() starts again from row 0.
    const size_t after = m_high > index ? m_high - std::max(m_low, index + 1) + 1 : 0;
    m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_slots.empty()) {
        keep_first_row();
    } else if (after > before) {
        m_origin += height;
        keep(std::max(m_low, index + 1) - 1, after);
    } else {
        keep(m_low, before);
    }
}

void RowHeights::erase(size_t index, size_t count) {
    // The next row slides into the same index after each removal, so the index stays put; a count
    // reaching past the end stops there.
    for (; count > 0 && index < size(); --count) erase(index);
}

// `to` is the row's final index, counted after the removal: moving 1 to 3 in A B C D gives A C D
// B.
void RowHeights::move(size_t from, size_t to) {
    if (from >= size() || to >= size() || from == to) return;
    const Slot moved = m_slots[from];
    erase(from);
    insert(to, moved.height);
    // The insert marks the row as unmeasured, so its measured width has to be put back.
    m_slots[to].width = moved.width;
}

void RowHeights::clear() {
    m_slots.clear();
    m_origin = 0;
    m_total = 0;
    keep_first_row();
}

// True only when the height changed; the width is stored either way. A change at or below the
// run's last row disturbs no stored top, as a row's own height only moves the rows after it.
bool RowHeights::set(size_t index, int height, int width) {
    if (index >= size()) return false;
    ++m_measured;
    Slot& row = m_slots[index];
    row.width = width;
    height = std::max(0, height);
    if (row.height == height) return false;
    const int64_t grown = height - row.height;
    m_total += grown;
    row.height = height;
    if (index < m_low) {
        // Every row of the run is below it.
        m_origin -= grown;
    } else if (index < m_high) {
        const size_t before = index - m_low + 1;
        const size_t after = m_high - index;
        if (after > before) {
            m_origin -= grown;
            keep(index + 1, after);
        } else {
            keep(m_low, before);
        }
    }
    return true;
}

// Costs one step per row between the run and `index`, which must be a valid row. Both loops rely
// on the run already holding one correct place.
void RowHeights::reach(size_t index) {
    for (; m_low > index; --m_low, ++m_summed)
        m_slots[m_low - 1].place = m_slots[m_low].place - m_slots[m_low - 1].height;
    for (; m_high < index; ++m_high, ++m_summed)
        m_slots[m_high + 1].place = m_slots[m_high].place + m_slots[m_high].height;
}

// An index at or past the end gives the total height, which is also the bottom of the last row.
int64_t RowHeights::top(size_t index) {
    if (index >= size()) return m_total;
    reach(index);
    return top_of(index);
}

// Finds the first row whose bottom lies below `y`, so rows of height 0 are never returned. With
// heights 20, 30 and 25, y = 20 gives row 1 and y = 75 gives 3, the row count; a negative y gives
// the first row that has any height.
size_t RowHeights::row_at(int64_t y) {
    if (m_slots.empty()) return 0;
    // Down while the row above the run ends below `y`, up while the run's last row ends at or
    // above it: the row asked for is then in the run (or there is none).
    while (m_low > 0 && top_of(m_low) > y) reach(m_low - 1);
    while (m_high + 1 < size() && bottom_of(m_high) <= y) reach(m_high + 1);
    if (bottom_of(m_high) <= y) return size();
    size_t low = m_low, high = m_high;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (bottom_of(middle) > y)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

}  // namespace UiLib
