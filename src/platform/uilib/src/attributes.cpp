#include "attributes.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace UiLib::detail {

namespace {

bool is_digit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// The plain decimal at `p` ("-"? and up to nine digits, as skins write them) read without the
// C library's locale-aware reader; null when the text is any other form (the reader's case).
const wchar_t* read_plain_decimal(const wchar_t* p, long& number) {
    const bool negative = *p == L'-';
    const wchar_t* digits = negative ? p + 1 : p;
    const wchar_t* end = digits;
    long magnitude = 0;
    for (; is_digit(*end); ++end) {
        if (end - digits == 9) return nullptr;
        magnitude = magnitude * 10 + (*end - L'0');
    }
    if (end == digits) return nullptr;
    number = negative ? -magnitude : magnitude;
    return end;
}

// Reads up to `count` comma-separated integers.
void read_ints(LPCTSTR value, int* out, int count) {
    const wchar_t* p = value ? value : L"";
    for (int i = 0; i < count && *p; ++i) {
        long number = 0;
        const wchar_t* end = read_plain_decimal(p, number);
        if (!end) {
            wchar_t* read_to = nullptr;
            number = std::wcstol(p, &read_to, 10);
            end = read_to;
        }
        out[i] = static_cast<int>(std::clamp<long>(number, -kSkinNumberLimit, kSkinNumberLimit));
        p = end;
        while (*p && (*p == L',' || std::iswspace(*p))) {
            ++p;
        }
    }
}

}  // namespace

bool parse_bool(LPCTSTR value) {
    return same(value, L"true") || same(value, L"1");
}

int parse_int(LPCTSTR value) {
    int result = 0;
    read_ints(value, &result, 1);
    return result;
}

RECT parse_rect(LPCTSTR value) {
    int v[4] = {0, 0, 0, 0};
    read_ints(value, v, 4);
    return RECT{v[0], v[1], v[2], v[3]};
}

SIZE parse_size(LPCTSTR value) {
    int v[2] = {0, 0};
    read_ints(value, v, 2);
    return SIZE{v[0], v[1]};
}

DWORD parse_color(LPCTSTR value) {
    if (!value) {
        return 0;
    }
    const wchar_t* digits = value;
    if (*digits == L'#') {
        ++digits;
    } else if (digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X')) {
        digits += 2;
    }
    // Up to eight hex digits and nothing after them (as skins write colours) are read here; any
    // other form by the C library's reader, whose locale-aware steps cost more than the digits.
    unsigned long color = 0;
    const wchar_t* end = digits;
    for (; end - digits < 9; ++end) {
        const wchar_t c = *end;
        const int digit = is_digit(c) ? c - L'0'
                          : (c >= L'a' && c <= L'f') ? c - L'a' + 10
                          : (c >= L'A' && c <= L'F') ? c - L'A' + 10
                                                     : -1;
        if (digit < 0) break;
        color = color * 16 + static_cast<unsigned long>(digit);
    }
    if (*end != L'\0' || end == digits || end - digits > 8) {
        wchar_t* read_to = nullptr;
        color = std::wcstoul(digits, &read_to, 16);
        end = read_to;
    }
    if (end - digits == 6) {
        color |= 0xFF000000ul;
    }
    return static_cast<DWORD>(color);
}

bool read_pair(const std::wstring& text, size_t& pos, std::wstring& key, std::wstring& value) {
    size_t p = pos;
    auto skip_spaces = [&] {
        while (p < text.size() && std::iswspace(text[p])) {
            ++p;
        }
    };
    skip_spaces();
    const size_t key_start = p;
    while (p < text.size() && (std::iswalnum(text[p]) || text[p] == L'_')) {
        ++p;
    }
    if (p == key_start) {
        return false;
    }
    key = text.substr(key_start, p - key_start);
    skip_spaces();
    if (p >= text.size() || text[p] != L'=') {
        return false;
    }
    ++p;
    skip_spaces();
    if (p >= text.size() || (text[p] != L'\'' && text[p] != L'"')) {
        return false;
    }
    const wchar_t quote = text[p++];
    const size_t end = text.find(quote, p);
    if (end == std::wstring::npos) {
        return false;
    }
    value = text.substr(p, end - p);
    pos = end + 1;
    return true;
}

}  // namespace UiLib::detail
