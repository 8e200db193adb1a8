#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace winport {

namespace detail {
class ProfileFile;
}

// Private-profile (ini) files read and written by the rules Windows programs rely on. Files are
// UTF-8 (a leading byte-order mark is skipped); sections and keys match without regard to ASCII
// case; the first matching section and key win; lines starting with ';' are comments.

// The value of `key` in `section`, blanks around it removed and one pair of matching quotes
// (' or ") around it dropped. A missing file, section or key gives `default_value` (without its
// trailing blanks). Like a caller's buffer of `buffer_chars` characters, the result holds at
// most buffer_chars - 1 characters: a 255-character buffer yields at most 254.
std::wstring get_profile_string(std::wstring_view section, std::wstring_view key,
                                std::wstring_view default_value, std::wstring_view file,
                                std::size_t buffer_chars);

// The value of `key` as an integer: `default_value` when the file, section or key is missing or
// the value is empty. Otherwise leading blanks are skipped, an optional '+' or '-' sign is read,
// then digits (after "0x" hexadecimal, "0o" octal, "0b" binary, else decimal) until the first
// character that is not one; trailing text is ignored, no digits give 0, overflow wraps at
// 32 bits.
std::int32_t get_profile_int(std::wstring_view section, std::wstring_view key, std::int32_t default_value,
                             std::wstring_view file);

// A profile file read once, for a caller that reads several keys of it in a row: each answer is
// the one get_profile_string and get_profile_int give for the file as it was when read.
class ProfileSnapshot {
public:
    explicit ProfileSnapshot(std::wstring_view file);
    ~ProfileSnapshot();
    ProfileSnapshot(const ProfileSnapshot&) = delete;
    ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;

    std::wstring get_string(std::wstring_view section, std::wstring_view key, std::wstring_view default_value,
                            std::size_t buffer_chars) const;
    std::int32_t get_int(std::wstring_view section, std::wstring_view key, std::int32_t default_value) const;

private:
    std::optional<std::wstring> find(std::wstring_view section, std::wstring_view key) const;

    std::unique_ptr<const detail::ProfileFile> profile_;  // null when the file cannot be read
};

// Sets `key` in `section` to `value`, creating the file and the section when missing; other lines
// stay as they were. The file is replaced through a temporary file. False when it cannot be
// written (a missing folder is not created).
bool write_profile_string(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                          std::wstring_view file);

}  // namespace winport
