#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winport::detail {

// An ini file as lines, so that a write can change one line and keep the rest as it was.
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

    std::vector<std::wstring> lines_;
    bool byte_order_mark_ = false;
};

}  // namespace winport::detail
