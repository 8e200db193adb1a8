#include "image_desc.h"

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <set>

#include "attributes.h"
#include "log_line.h"
#include "uilib/image_text.h"

namespace UiLib::detail {

namespace {

void log_unknown_key_once(const std::wstring& key) {
    static std::mutex mutex;
    static std::set<std::wstring> logged;
    std::lock_guard lock(mutex);
    if (logged.insert(key).second) {
        log_line(L"image description: unknown key '" + key + L"' ignored");
    }
}

void apply(ImageDesc& desc, const std::wstring& key, const std::wstring& value) {
    const wchar_t* v = value.c_str();
    if (key == L"file" || key == L"res") {
        desc.file = value;
    } else if (key == L"dest") {
        desc.dest = parse_rect(v);
        desc.has_dest = true;
    } else if (key == L"source") {
        desc.source = parse_rect(v);
        desc.has_source = true;
    } else if (key == L"corner") {
        desc.corner = parse_rect(v);
        desc.has_corner = true;
    } else if (key == L"mask") {
        desc.mask = parse_color(v);
        desc.has_mask = true;
    } else if (key == L"zoomalg") {
        desc.smooth = value.rfind(L"nearest", 0) != 0;
    } else if (key == L"gray") {
        desc.gray = parse_bool(v);
    } else if (key == L"fade") {
        desc.fade = std::clamp(parse_int(v), 0, 255);
    } else {
        log_unknown_key_once(key);
    }
}

}  // namespace

ImageDesc parse_image(LPCTSTR value) {
    ImageDesc desc;
    const std::wstring text = value ? value : L"";
    size_t pos = 0;
    std::wstring key;
    std::wstring field;
    if (!read_pair(text, pos, key, field)) {
        // A bare file name.
        const size_t first = text.find_first_not_of(L" \t");
        const size_t last = text.find_last_not_of(L" \t");
        desc.file = first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
        return desc;
    }
    do {
        apply(desc, key, field);
    } while (read_pair(text, pos, key, field));
    if (text.find_first_not_of(L" \t", pos) != std::wstring::npos) {
        log_line(L"image description: text after the last key='value' pair ignored: " + text);
    }
    return desc;
}

}  // namespace UiLib::detail

namespace UiLib {

CDuiString ImageFileDescription(LPCTSTR file, LPCTSTR extra) {
    const std::wstring path = file ? file : L"";
    const bool single = path.find(L'\'') != std::wstring::npos;
    if (single && path.find(L'"') != std::wstring::npos) {
        return CDuiString();
    }
    const wchar_t quote = single ? L'"' : L'\'';
    std::wstring description = L"file=" + std::wstring(1, quote) + path + quote;
    if (extra && *extra) {
        description += L' ';
        description += extra;
    }
    return CDuiString(description);
}

}  // namespace UiLib
