#include "row_texts.h"

#include <algorithm>

#include "framework/text.h"

namespace data_dll {

void row_texts::assign(std::wstring& out, std::string_view utf8) {
    // An ASCII byte is its own character in the conversion.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(utf8.begin(), utf8.end());
        return;
    }
    scratch_.assign(utf8);
    out = qel::kx::utility::utf8_to_wide(scratch_);
}

}  // namespace data_dll
