/*
 * Turns image description texts into ImageDesc values, and a file name back into such a text.
 * parse_image looks the text up in a table its thread keeps; on a miss, parse reads pair after
 * pair and apply stores each in its field.
 */
#include "image_desc.h"

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>

#include "attributes.h"
#include "log_line.h"
#include "uilib/image_text.h"

namespace UiLib::detail {

namespace {

// The set is shared by all threads, hence the mutex; insert reports true just the first time a key
// comes.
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
        // rfind at position 0 tests the prefix only. Without this key smooth keeps its default,
        // false.
        desc.smooth = value.rfind(L"nearest", 0) != 0;
    } else if (key == L"gray") {
        desc.gray = parse_bool(v);
    } else if (key == L"fade") {
        // Out-of-range values are pulled to the nearest end: 300 becomes 255, -5 becomes 0.
        desc.fade = std::clamp(parse_int(v), 0, 255);
    } else {
        log_unknown_key_once(key);
    }
}

// The description of `text` and whether text after its last pair is ignored.
struct Parsed {
    ImageDesc desc;
    bool trailing = false;
};

Parsed parse(const std::wstring& text) {
    Parsed parsed;
    ImageDesc& desc = parsed.desc;
    size_t pos = 0;
    std::wstring key;
    std::wstring field;
    if (!read_pair(text, pos, key, field)) {
        // A bare file name.
        const size_t first = text.find_first_not_of(L" \t");
        const size_t last = text.find_last_not_of(L" \t");
        // Blank text gives an empty name. For "  a.png " first is 2 and last is 6, so five
        // characters from 2 on are kept.
        desc.file = first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
        return parsed;
    }
    do {
        apply(desc, key, field);
    } while (read_pair(text, pos, key, field));
    parsed.trailing = text.find_first_not_of(L" \t", pos) != std::wstring::npos;
    return parsed;
}

struct TextHash {
    using is_transparent = void;
    // Together with is_transparent and equal_to<>, this lets find take a string_view, so a hit
    // builds no string.
    size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>{}(text); }
};

constexpr size_t kMaxKeptDescriptions = 4096;

}  // namespace

// Controls paint the same few descriptions at every paint: each text is parsed once a thread
// (at most 4,096 texts, then it starts anew).
ImageDesc parse_image(LPCTSTR value) {
    thread_local std::unordered_map<std::wstring, Parsed, TextHash, std::equal_to<>> kept;
    const std::wstring_view text = value ? value : L"";
    auto it = kept.find(text);
    if (it == kept.end()) {
        // Cleared before the insertion, so that `it` points into the new content.
        if (kept.size() >= kMaxKeptDescriptions) kept.clear();
        std::wstring owned(text);
        Parsed parsed = parse(owned);
        it = kept.emplace(std::move(owned), std::move(parsed)).first;
    }
    // The flag is kept with the parsed text, so a hit reports it as the first parse did.
    if (it->second.trailing) {
        log_line(L"image description: text after the last key='value' pair ignored: " + it->first);
    }
    return it->second.desc;
}

}  // namespace UiLib::detail

namespace UiLib {

CDuiString ImageFileDescription(LPCTSTR file, LPCTSTR extra) {
    const std::wstring path = file ? file : L"";
    // The quote must not occur in the name: a'b.png becomes file="a'b.png". A name with both kinds
    // cannot be enclosed and gives an empty description.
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
