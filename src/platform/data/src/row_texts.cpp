#include "row_texts.h"

#include "framework/text.h"

namespace data_dll {

void row_texts::assign(std::wstring& out, std::string_view utf8) {
    // An ASCII byte is its own character in the conversion: widened in place, in one pass (the
    // first byte that is not ASCII hands the whole text to the framework). Assigning from narrow
    // iterators would build a temporary string.
    out.resize(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x80) {
            scratch_.assign(utf8);
            out = qel::kx::utility::utf8_to_wide(scratch_);
            return;
        }
        out[i] = static_cast<wchar_t>(byte);
    }
}

}  // namespace data_dll
