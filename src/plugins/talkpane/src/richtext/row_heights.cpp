/*
 * Keeps row heights together with their running tops, so that a row's top or the row at a given y
 * is found without summing the whole list. The slots sit in one vector with spare room in front,
 * before `m_first`. Edits lower `m_valid`, the mark up to which the tops hold, and keep `m_total`
 * current; top() and row_at() sum on from that mark as far as they need.
 */
#include "talkpane/richtext/row_heights.h"

#include <algorithm>

namespace UiLib::RichUI {

void RowHeights::insert(size_t index, int estimate) {
    index = std::min(index, size());
    const Slot added{std::max(0, estimate), kUnmeasured};
    // In the front half the fewer rows before `index` are shifted into the spare room: with 10
    // rows and index 2, two slots move. Without room left, it is made in proportion to the list.
    if (index < size() / 2) {
        if (m_first == 0) {
            const size_t room = std::max<size_t>(size(), 64);
            m_slots.insert(m_slots.begin(), room, Slot{0, kUnmeasured});
            m_first = room;
        }
        const auto first = m_slots.begin() + static_cast<std::ptrdiff_t>(m_first);
        std::move(first, first + static_cast<std::ptrdiff_t>(index), first - 1);
        --m_first;
        slot(index) = added;
    } else {
        m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(m_first + index), added);
    }
    m_tops.push_back(0);
    // The top at `index` sums the rows before it, so it still holds.
    m_valid = std::min(m_valid, index);
    m_total += added.height;
}

void RowHeights::erase(size_t index) {
    if (index >= size()) return;
    m_total -= slot(index).height;
    const auto first = m_slots.begin() + static_cast<std::ptrdiff_t>(m_first);
    if (index < size() / 2) {
        std::move_backward(first, first + static_cast<std::ptrdiff_t>(index),
                           first + static_cast<std::ptrdiff_t>(index) + 1);
        ++m_first;
    } else {
        m_slots.erase(first + static_cast<std::ptrdiff_t>(index));
    }
    m_tops.pop_back();
    m_valid = std::min(m_valid, index);
}

void RowHeights::move(size_t from, size_t to) {
    if (from >= size() || to >= size() || from == to) return;
    const Slot moved = slot(from);
    erase(from);
    insert(to, moved.height);
    // insert() marks the row as unmeasured, so its width is put back.
    slot(to).width = moved.width;
}

void RowHeights::clear() {
    m_slots.clear();
    m_first = 0;
    m_tops.assign(1, 0);
    m_valid = 0;
    m_total = 0;
}

bool RowHeights::set(size_t index, int height, int width) {
    if (index >= size()) return false;
    Slot& row = slot(index);
    // The width is noted even if the height is unchanged.
    row.width = width;
    height = std::max(0, height);
    if (row.height == height) return false;
    m_total += height - row.height;
    row.height = height;
    m_valid = std::min(m_valid, index);
    return true;
}

void RowHeights::settle(size_t end) {
    for (; m_valid < end; ++m_valid) sum_next_top();
}

void RowHeights::settle_past(int64_t y) {
    for (const size_t count = size(); m_valid < count && m_tops[m_valid] <= y; ++m_valid) sum_next_top();
}

int64_t RowHeights::top(size_t index) {
    index = std::min(index, size());
    settle(index);
    return m_tops[index];
}

size_t RowHeights::row_at(int64_t y) {
    settle_past(y);
    // Bottoms are the tops from the second on; the last one summed is below `y` unless every
    // row's bottom is at or above it.
    const auto first = m_tops.begin() + 1;
    const auto bottom = std::upper_bound(first, first + static_cast<std::ptrdiff_t>(m_valid), y);
    return static_cast<size_t>(bottom - first);
}

}  // namespace UiLib::RichUI
