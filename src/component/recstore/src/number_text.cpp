#include "recstore/number_text.h"

#include <clocale>
#include <cwchar>
#include <locale>
#include <sstream>

namespace recstore {
namespace {

locale_t c_locale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

}  // namespace

int32_t text_to_int(const std::wstring& text) {
    return static_cast<int32_t>(wcstol_l(text.c_str(), nullptr, 10, c_locale()));
}

int64_t text_to_int64(const std::wstring& text) {
    return static_cast<int64_t>(wcstoll_l(text.c_str(), nullptr, 10, c_locale()));
}

double text_to_double(const std::wstring& text) {
    return wcstod_l(text.c_str(), nullptr, c_locale());
}

std::wstring double_to_text(double value) {
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

}  // namespace recstore
