#include "profile_file.h"

#include "file_io.h"
#include "winport/utf8.h"

namespace winport::detail {
namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

std::wstring_view trim(std::wstring_view text) {
    const auto first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring_view::npos) return {};
    const auto last = text.find_last_not_of(L" \t\r");
    return text.substr(first, last - first + 1);
}

bool same_name(std::wstring_view a, std::wstring_view b) {
    return ascii_lower(a) == ascii_lower(b);
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::wstring_view> section_name(std::wstring_view line) {
    line = trim(line);
    if (line.empty() || line.front() != L'[') return std::nullopt;
    const auto close = line.find(L']');
    return trim(line.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1));
}

struct KeyLine {
    std::wstring_view key;
    std::wstring_view value;
};

std::optional<KeyLine> key_line(std::wstring_view line) {
    const std::wstring_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.front() == L';') return std::nullopt;
    const auto equals = trimmed.find(L'=');
    if (equals == std::wstring_view::npos) return std::nullopt;
    return KeyLine{trim(trimmed.substr(0, equals)), trim(trimmed.substr(equals + 1))};
}

}  // namespace

std::optional<ProfileFile> ProfileFile::load(const std::filesystem::path& path) {
    std::optional<std::string> content = read_file(path);
    if (!content) return std::nullopt;
    ProfileFile file;
    std::string_view text = *content;
    if (text.starts_with(utf8_bom)) {
        file.byte_order_mark_ = true;
        text.remove_prefix(utf8_bom.size());
    }
    bool end_known = false;
    while (!text.empty()) {
        const auto feed = text.find('\n');
        std::size_t end_at = feed == std::string_view::npos ? text.size() : feed;
        if (end_at > 0 && feed != std::string_view::npos && text[end_at - 1] == '\r') --end_at;
        const std::size_t next = feed == std::string_view::npos ? text.size() : feed + 1;
        Line line{std::string(text.substr(0, end_at)), std::string(text.substr(end_at, next - end_at))};
        if (!end_known && !line.end.empty()) {
            file.line_end_ = line.end;
            end_known = true;
        }
        file.lines_.push_back(std::move(line));
        text.remove_prefix(next);
    }
    return file;
}

ProfileFile::Location ProfileFile::locate(std::wstring_view section, std::wstring_view key) const {
    Location where;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::wstring line = from_utf8(lines_[i].text);
        const auto name = section_name(line);
        if (where.section_line) {
            if (name) break;
            const auto entry = key_line(line);
            if (!entry) continue;
            where.section_end = i + 1;
            if (!where.key_line && same_name(entry->key, key)) where.key_line = i;
        } else if (name && same_name(*name, section)) {
            where.section_line = i;
            where.section_end = i + 1;
        }
    }
    return where;
}

std::optional<std::wstring> ProfileFile::find(std::wstring_view section, std::wstring_view key) const {
    const Location where = locate(section, key);
    if (!where.key_line) return std::nullopt;
    return std::wstring(key_line(from_utf8(lines_[*where.key_line].text))->value);
}

void ProfileFile::set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    const Location where = locate(section, key);
    std::string line = to_utf8(key) + "=" + to_utf8(value);
    if (where.key_line) {
        lines_[*where.key_line].text = std::move(line);
    } else if (where.section_line) {
        Line& last = lines_[where.section_end - 1];
        if (last.end.empty()) last.end = line_end_;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(where.section_end),
                      Line{std::move(line), line_end_});
    } else {
        append("[" + to_utf8(section) + "]");
        append(std::move(line));
    }
}

void ProfileFile::append(std::string text) {
    if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = line_end_;
    lines_.push_back(Line{std::move(text), line_end_});
}

std::string ProfileFile::serialise() const {
    std::string out(byte_order_mark_ ? utf8_bom : std::string_view());
    for (const Line& line : lines_) out += line.text + line.end;
    return out;
}

}  // namespace winport::detail
