/*
 * Reads and writes string and integer settings by section and key. A ProfileSnapshot loads the
 * file once and answers lookups from that copy, so later changes to the file do not show in it.
 * The free get functions build a snapshot for each call, which makes one shared snapshot cheaper
 * for many reads. Writing loads the file, changes one key and replaces the whole file.
 */
#include "winport/profile.h"

#include <algorithm>

#include "file_io.h"
#include "profile_file.h"
#include "winport/utf8.h"

namespace winport {
namespace {

std::filesystem::path file_path(std::wstring_view file) {
    return detail::to_utf8(file);
}

std::wstring_view strip_quotes(std::wstring_view value) {
    // Removes one matching pair only: "'a'" in double quotes keeps its single quotes, and a lone
    // quote character stays as it is.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == L'"' || value.front() == L'\'')) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

int digit_value(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'z') return c - L'a' + 10;
    if (c >= L'A' && c <= L'Z') return c - L'A' + 10;
    // Larger than any base used here, so a character that is no digit ends the number.
    return 99;
}

std::int32_t parse_profile_int(std::wstring_view text) {
    std::size_t i = text.find_first_not_of(L" \t");
    if (i == std::wstring_view::npos) return 0;
    const bool negative = text[i] == L'-';
    if (text[i] == L'-' || text[i] == L'+') ++i;
    unsigned base = 10;
    // A prefix needs a character after the 0, so a lone "0" is read as decimal. "0x1F" selects
    // base 16, skips two characters and gives 1 * 16 + 15 = 31.
    if (i + 1 < text.size() && text[i] == L'0') {
        switch (text[i + 1]) {
            case L'x':
            case L'X':
                base = 16;
                break;
            case L'o':
            case L'O':
                base = 8;
                break;
            case L'b':
            case L'B':
                base = 2;
                break;
            default:
                break;
        }
        if (base != 10) i += 2;
    }
    std::uint32_t value = 0;
    // Stops at the first character that is no digit of the base: "12abc" gives 12 and "abc" gives
    // 0.
    for (; i < text.size() && static_cast<unsigned>(digit_value(text[i])) < base; ++i) {
        value = value * base + static_cast<std::uint32_t>(digit_value(text[i]));
    }
    // The arithmetic is unsigned, so large numbers wrap instead of overflowing: "4294967295" gives
    // -1.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace

ProfileSnapshot::ProfileSnapshot(std::wstring_view file) {
    // When loading fails profile_ stays null, find returns nothing and the getters fall back to
    // their defaults.
    if (auto profile = detail::ProfileFile::load(file_path(file)))
        profile_ = std::make_unique<const detail::ProfileFile>(std::move(*profile));
}

ProfileSnapshot::~ProfileSnapshot() = default;

std::optional<std::wstring> ProfileSnapshot::find(std::wstring_view section, std::wstring_view key) const {
    return profile_ ? profile_->find(section, key) : std::nullopt;
}

std::wstring ProfileSnapshot::get_string(std::wstring_view section, std::wstring_view key,
                                         std::wstring_view default_value, std::size_t buffer_chars) const {
    const std::optional<std::wstring> found = find(section, key);
    std::wstring value;
    if (found) {
        value = strip_quotes(*found);
    } else {
        // Trailing spaces of the default are dropped. If it is all spaces, npos + 1 wraps to 0 and
        // the result is empty.
        value = default_value.substr(0, default_value.find_last_not_of(L' ') + 1);
    }
    // Keeps one place for a terminator, as in a C buffer: 5 characters allow 4 of text. Size 0 is
    // tested apart because 0 - 1 would wrap to a huge limit.
    value.resize(std::min(value.size(), buffer_chars == 0 ? 0 : buffer_chars - 1));
    return value;
}

std::int32_t ProfileSnapshot::get_int(std::wstring_view section, std::wstring_view key,
                                      std::int32_t default_value) const {
    const std::optional<std::wstring> found = find(section, key);
    // The view points into found, which must outlive it. A missing key and an empty value both
    // give the default, while text without digits gives 0.
    const std::wstring_view value = found ? strip_quotes(*found) : std::wstring_view();
    return value.empty() ? default_value : parse_profile_int(value);
}

std::wstring get_profile_string(std::wstring_view section, std::wstring_view key,
                                std::wstring_view default_value, std::wstring_view file,
                                std::size_t buffer_chars) {
    return ProfileSnapshot(file).get_string(section, key, default_value, buffer_chars);
}

std::int32_t get_profile_int(std::wstring_view section, std::wstring_view key, std::int32_t default_value,
                             std::wstring_view file) {
    return ProfileSnapshot(file).get_int(section, key, default_value);
}

bool write_profile_string(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                          std::wstring_view file) {
    const std::filesystem::path path = file_path(file);
    std::optional<detail::ProfileFile> profile = detail::ProfileFile::load(path);
    if (!profile) {
        std::error_code missing;
        // Starting from an empty profile here would replace the existing settings with this single
        // key; only a file that is absent may start empty.
        if (std::filesystem::exists(path, missing)) return false;  // present but unreadable
        profile = detail::ProfileFile::empty();
    }
    profile->set(section, key, value);
    return detail::replace_file(path, profile->serialise());
}

}  // namespace winport
