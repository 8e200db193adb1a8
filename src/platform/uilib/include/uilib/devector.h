#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace UiLib {

// A vector with room before its first element as well as after its last: an insert or an erase
// moves the shorter side, so a run put in at the front of a long list (a page of rows above a
// conversation) moves the run and the few elements before it, never the list. The elements stay
// contiguous and in order; iterators and indexes are those of a vector, and are invalidated by
// any change.
//
// `moved()` counts the elements it has moved so far, growth included (the elements written in
// are not counted): the work-counting tests read it to see a step's cost stay put as the list
// grows.
template <class T>
class Devector {
public:
    using value_type = T;
    using size_type = size_t;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Devector() = default;
    template <class It>
    Devector(It first, It last) : m_store(first, last) {}

    iterator begin() { return m_store.begin() + offset(m_first); }
    iterator end() { return m_store.end(); }
    const_iterator begin() const { return m_store.begin() + offset(m_first); }
    const_iterator end() const { return m_store.end(); }
    size_t size() const { return m_store.size() - m_first; }
    bool empty() const { return size() == 0; }
    T& operator[](size_t index) { return m_store[m_first + index]; }
    const T& operator[](size_t index) const { return m_store[m_first + index]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return m_store.back(); }
    const T& back() const { return m_store.back(); }

    size_t moved() const { return m_moved; }

    void push_back(T value) { insert(end(), std::move(value)); }
    iterator insert(const_iterator at, T value) {
        const size_t index = index_of(at);
        return insert_run(index, 1, [&](iterator to) { *to = std::move(value); });
    }
    template <class It>
    iterator insert(const_iterator at, It first, It last) {
        const size_t index = index_of(at);
        const auto count = static_cast<size_t>(std::distance(first, last));
        return insert_run(index, count, [&](iterator to) { std::copy(first, last, to); });
    }
    // `count` copies of `value` at `at`.
    iterator insert_n(const_iterator at, size_t count, const T& value) {
        const size_t index = index_of(at);
        return insert_run(index, count, [&](iterator to) { std::fill_n(to, count, value); });
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const size_t from = index_of(first);
        const size_t to = index_of(last);
        const size_t count = to - from;
        if (count == 0) return begin() + offset(from);
        if (from < size() - to) {
            // The elements before the run move up to close it; the room at the front grows.
            std::move_backward(begin(), begin() + offset(from), begin() + offset(to));
            m_moved += from;
            std::fill_n(begin(), count, T{});
            m_first += count;
        } else {
            m_store.erase(m_store.begin() + offset(m_first + from), m_store.begin() + offset(m_first + to));
            m_moved += size() - from;
        }
        return begin() + offset(from);
    }
    // Moves the element at `from` to `to` (its index after the move), shifting only the elements
    // between the two places.
    void move(size_t from, size_t to) {
        const auto first = begin();
        const auto a = offset(from), b = offset(to);
        if (a < b)
            std::rotate(first + a, first + a + 1, first + b + 1);
        else
            std::rotate(first + b, first + a, first + a + 1);
        m_moved += (from < to ? to - from : from - to) + 1;
    }
    void clear() {
        m_store.clear();
        m_first = 0;
    }
    template <class It>
    void assign(It first, It last) {
        m_store.assign(first, last);
        m_first = 0;
    }

    friend bool operator==(const Devector& a, const Devector& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
    friend bool operator==(const Devector& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static std::ptrdiff_t offset(size_t index) { return static_cast<std::ptrdiff_t>(index); }
    size_t index_of(const_iterator at) const { return static_cast<size_t>(at - begin()); }

    // Makes room for `count` elements at `index` by moving the shorter side, then lets `fill`
    // write them at the returned place.
    template <class Fill>
    iterator insert_run(size_t index, size_t count, Fill fill) {
        if (count == 0) return begin() + offset(index);
        if (index < size() - index) {
            if (m_first < count) {
                // Room at the front as long as the elements (at least the run): a front insert
                // moves the whole list once in as many elements put in.
                const size_t room = std::max({count, size(), size_t{16}});
                std::vector<T> grown(room + size());
                std::move(begin(), end(), grown.begin() + offset(room));
                m_moved += size();
                m_store.swap(grown);
                m_first = room;
            }
            std::move(begin(), begin() + offset(index), begin() - offset(count));
            m_moved += index;
            m_first -= count;
        } else {
            const size_t before = m_store.capacity();
            m_store.insert(m_store.begin() + offset(m_first + index), count, T{});
            // A grown block moved every element; else the ones after the run moved.
            m_moved += m_store.capacity() != before ? size() - count : size() - count - index;
        }
        const iterator at = begin() + offset(index);
        fill(at);
        return at;
    }

    // [0, m_first) is room; the elements follow.
    std::vector<T> m_store;
    size_t m_first = 0;
    size_t m_moved = 0;
};

}  // namespace UiLib
