#include "talkpane/richtext/row_heights.h"

#include <algorithm>

namespace UiLib::RichUI {

void RowHeights::shift_unmeasured(size_t from, int by) {
    for (size_t& index : m_unmeasured)
        if (index >= from) index = static_cast<size_t>(static_cast<int64_t>(index) + by);
}

void RowHeights::insert(size_t index, int estimate) {
    index = std::min(index, m_slots.size());
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(index), Slot{std::max(0, estimate), kUnmeasured});
    m_tops.push_back(0);
    m_valid = std::min(m_valid, index);
    shift_unmeasured(index, 1);
    m_unmeasured.insert(std::lower_bound(m_unmeasured.begin(), m_unmeasured.end(), index), index);
}

void RowHeights::erase(size_t index) {
    if (index >= m_slots.size()) return;
    m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(index));
    m_tops.pop_back();
    m_valid = std::min(m_valid, index);
    std::erase(m_unmeasured, index);
    shift_unmeasured(index + 1, -1);
}

void RowHeights::move(size_t from, size_t to) {
    if (from >= m_slots.size() || to >= m_slots.size() || from == to) return;
    const Slot slot = m_slots[from];
    const bool waiting = std::find(m_unmeasured.begin(), m_unmeasured.end(), from) != m_unmeasured.end();
    erase(from);
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(to), slot);
    m_tops.push_back(0);
    m_valid = std::min(m_valid, to);
    shift_unmeasured(to, 1);
    if (waiting) m_unmeasured.insert(std::lower_bound(m_unmeasured.begin(), m_unmeasured.end(), to), to);
}

void RowHeights::clear() {
    m_slots.clear();
    m_tops.assign(1, 0);
    m_valid = 0;
    m_unmeasured.clear();
}

bool RowHeights::set(size_t index, int height, int width) {
    if (index >= m_slots.size()) return false;
    Slot& slot = m_slots[index];
    slot.width = width;
    height = std::max(0, height);
    if (slot.height == height) return false;
    slot.height = height;
    m_valid = std::min(m_valid, index);
    return true;
}

std::vector<size_t> RowHeights::take_unmeasured() {
    std::vector<size_t> taken;
    taken.swap(m_unmeasured);
    return taken;
}

void RowHeights::settle(size_t end) {
    for (; m_valid < end; ++m_valid) m_tops[m_valid + 1] = m_tops[m_valid] + m_slots[m_valid].height;
}

int64_t RowHeights::top(size_t index) {
    index = std::min(index, m_slots.size());
    settle(index);
    return m_tops[index];
}

size_t RowHeights::row_at(int64_t y) {
    settle(m_slots.size());
    // Bottoms are the tops from the second on.
    const auto bottom = std::upper_bound(m_tops.begin() + 1, m_tops.end(), y);
    return static_cast<size_t>(bottom - (m_tops.begin() + 1));
}

}  // namespace UiLib::RichUI
