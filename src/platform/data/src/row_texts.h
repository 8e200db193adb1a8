#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data_dll {

// The wide texts of one row's columns, each converted from UTF-8 (as the framework converts) the
// first time it is asked for on the row, and valid until the row changes. Buffers are reused from
// row to row, so ASCII text (widened byte by byte) needs no allocation once they have grown.
class row_texts {
public:
    explicit row_texts(std::size_t columns) : slots_(columns) {}

    // A new current row: every column is converted again.
    void next_row() { ++row_; }

    // The current row's text of `column` (below the column count); `utf8()` gives its UTF-8.
    template <class Utf8>
    const wchar_t* text(std::size_t column, Utf8&& utf8) {
        slot& held = slots_[column];
        if (held.row != row_) {
            assign(held.text, utf8());
            held.row = row_;
        }
        return held.text.c_str();
    }

    // `utf8` converted the same way, into a buffer of its own valid until the next call: for
    // texts read once, outside the row's columns.
    const std::wstring& converted(std::string_view utf8) {
        assign(once_, utf8);
        return once_;
    }

private:
    struct slot {
        std::wstring text;
        uint64_t row = 0;  // the row `text` belongs to; 0 for none
    };

    void assign(std::wstring& out, std::string_view utf8);

    std::vector<slot> slots_;
    uint64_t row_ = 1;
    std::wstring once_;
    std::string scratch_;  // the bytes of a text that is not ASCII, for the framework's conversion
};

}  // namespace data_dll
