#include "row_texts.h"

#include <algorithm>

#include "framework/text.h"

namespace data_dll {

void row_texts::assign(std::wstring& out, std::string_view utf8) {
    // An ASCII byte is its own character in the conversion. Widened in place: assigning from
    // narrow iterators would build a temporary string.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.resize(utf8.size());
        std::copy(utf8.begin(), utf8.end(), out.begin());
        return;
    }
    scratch_.assign(utf8);
    out = qel::kx::utility::utf8_to_wide(scratch_);
}

}  // namespace data_dll
