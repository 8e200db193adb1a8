#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winport::detail {

// An ini file as lines of bytes, so that a write can change one line and keep every other byte as
// it was (text in another encoding and CR LF ends included). Lines are decoded only to match
// section and key names.
class ProfileFile {
public:
    // Nothing when the file cannot be read.
    static std::optional<ProfileFile> load(const std::filesystem::path& path);
    static ProfileFile empty() { return ProfileFile(); }

    // The raw value (blanks around it removed, quotes kept) of the first matching key of the
    // first matching section.
    std::optional<std::wstring> find(std::wstring_view section, std::wstring_view key) const;

    void set(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    std::string serialise() const;

private:
    struct Location {
        std::optional<std::size_t> section_line;  // the "[section]" line
        std::size_t section_end = 0;              // one past the section's last key line
        std::optional<std::size_t> key_line;
    };
    Location locate(std::wstring_view section, std::wstring_view key) const;

    struct Line {
        std::string text;  // without its end
        std::string end;   // "\r\n", "\n", or "" for a last line without one
    };
    void append(std::string text);

    std::vector<Line> lines_;
    std::string line_end_ = "\n";  // for added lines: the end of the file's first line that has one
    bool byte_order_mark_ = false;
};

}  // namespace winport::detail
