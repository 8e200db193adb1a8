#include "attributes.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace UiLib::detail {

namespace {

// Reads up to `count` comma-separated integers.
void read_ints(LPCTSTR value, int* out, int count) {
    const wchar_t* p = value ? value : L"";
    for (int i = 0; i < count && *p; ++i) {
        wchar_t* end = nullptr;
        long number = std::wcstol(p, &end, 10);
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
    wchar_t* end = nullptr;
    unsigned long color = std::wcstoul(digits, &end, 16);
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
