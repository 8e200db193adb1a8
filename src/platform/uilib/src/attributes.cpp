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

// The value of key='...' inside an image description; empty when absent.
std::wstring quoted_value(const std::wstring& text, const std::wstring& key, bool* found) {
    size_t pos = text.find(key + L"='");
    *found = pos != std::wstring::npos;
    if (!*found) {
        return {};
    }
    size_t start = pos + key.size() + 2;
    size_t end = text.find(L'\'', start);
    return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

}  // namespace

bool same(LPCTSTR a, LPCTSTR b) {
    return a && b && std::wcscmp(a, b) == 0;
}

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

ImageDesc parse_image(LPCTSTR value) {
    ImageDesc desc;
    std::wstring text = value ? value : L"";
    bool found = false;
    desc.file = quoted_value(text, L"file", &found);
    if (!found) {
        desc.file = text;
        return desc;
    }
    std::wstring dest = quoted_value(text, L"dest", &desc.has_dest);
    desc.dest = parse_rect(dest.c_str());
    std::wstring source = quoted_value(text, L"source", &desc.has_source);
    desc.source = parse_rect(source.c_str());
    return desc;
}

}  // namespace UiLib::detail
