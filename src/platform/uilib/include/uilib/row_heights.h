#pragma once

#include <cstddef>
#include <cstdint>
#include "uilib/devector.h"
#include "uilib/export.h"

// The heights of a long list's rows (a conversation view's, padding included; a data list's, as
// its source gives them) and their tops from the content's start. A new row counts its estimate
// until it is first measured; a row keeps the height it measured for a width, and at another
// width that height stands as its estimate until it is measured again.
//
// Tops are kept for one run of rows, where the last questions were asked, and summed from that
// run's ends only as far as a question needs (up or down), each row keeping its top across moves
// of the list: a page of rows put in at the top, or a row measured above the run, shifts the run's
// tops all at once (they are kept against an origin that moves), so neither sums the rows below;
// an insert at the end costs the same at any length, and measuring the rows a scroll step brings
// into view does not sum the rows below. A change inside the run keeps its longer side.
namespace UiLib {

class UILIB_API RowHeights {
public:
    static constexpr int kUnmeasured = -1;

    // A new row with `estimate` as its height, unmeasured.
    void insert(size_t index, int estimate) { insert(index, 1, estimate); }
    // `count` new rows at `index`, each with `estimate` as its height, unmeasured.
    void insert(size_t index, size_t count, int estimate);
    void erase(size_t index);
    // Takes `count` rows out from `index`.
    void erase(size_t index, size_t count);
    // Moves a row (with its measurement) to `to`, its index after the move.
    void move(size_t from, size_t to);
    void clear();
    size_t size() const { return m_slots.size(); }

    int height(size_t index) const { return m_slots[index].height; }
    // The width of the row's last measurement; kUnmeasured before the first.
    int width(size_t index) const { return m_slots[index].width; }
    // True when the height changed.
    bool set(size_t index, int height, int width);

    // The top of row `index`; at size() the content's length.
    int64_t top(size_t index);
    int64_t total() const { return m_total; }
    // The first row whose bottom lies below `y`; size() when none does.
    size_t row_at(int64_t y);

    // The work so far, for the tests that count it: tops summed, rows moved, measurements set.
    size_t summed() const { return m_summed; }
    size_t moved() const { return m_slots.moved(); }
    size_t measured() const { return m_measured; }

private:
    struct Slot {
        int height = 0;
        int width = kUnmeasured;
        // The row's top plus m_origin, right for the rows of the kept run.
        int64_t place = 0;
    };
    int64_t top_of(size_t index) const { return m_slots[index].place - m_origin; }
    int64_t bottom_of(size_t index) const { return top_of(index) + m_slots[index].height; }
    // Widens the kept run to hold `index`.
    void reach(size_t index);
    // Keeps `count` rows of the run from `first` (its part on one side of a change), or only the
    // first row when the part is empty.
    void keep(size_t first, size_t count);
    void keep_first_row();

    // Rows at the top go in by moving the rows above them, not the whole list.
    Devector<Slot> m_slots;
    // The kept run [m_low, m_high] (while there are rows): its rows' places are right.
    size_t m_low = 0;
    size_t m_high = 0;
    int64_t m_origin = 0;
    int64_t m_total = 0;
    size_t m_summed = 0;
    size_t m_measured = 0;
};

}  // namespace UiLib
