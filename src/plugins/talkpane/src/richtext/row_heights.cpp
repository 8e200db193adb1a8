#include "talkpane/richtext/row_heights.h"

#include <algorithm>

namespace UiLib::RichUI {

void RowHeights::insert(size_t index, int estimate) {
    index = std::min(index, m_slots.size());
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(index), Slot{std::max(0, estimate), kUnmeasured});
    m_tops.push_back(0);
    m_valid = std::min(m_valid, index);
}

void RowHeights::erase(size_t index) {
    if (index >= m_slots.size()) return;
    m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(index));
    m_tops.pop_back();
    m_valid = std::min(m_valid, index);
}

void RowHeights::move(size_t from, size_t to) {
    if (from >= m_slots.size() || to >= m_slots.size() || from == to) return;
    const Slot slot = m_slots[from];
    erase(from);
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(to), slot);
    m_tops.push_back(0);
    m_valid = std::min(m_valid, to);
}

void RowHeights::clear() {
    m_slots.clear();
    m_tops.assign(1, 0);
    m_valid = 0;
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
