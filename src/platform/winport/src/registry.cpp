#include "winport/registry.h"

#include <cstdlib>
#include <map>
#include <variant>

#include "file_io.h"
#include "text.h"
#include "user_dirs.h"
#include "winport/utf8.h"

namespace winport {
namespace fs = std::filesystem;
namespace {

// Values of one key, by lower-cased name: the name as written and the data.
using Value = std::variant<std::wstring, std::uint32_t>;
struct NamedValue {
    std::wstring name;
    Value data;
};
using ValueTable = std::map<std::wstring, NamedValue>;

constexpr const char* values_file_name = ".values";

// Names are stored percent-escaped so that any text is a valid, single path component and no
// key folder can be mistaken for the values file (escaped key names never start with '.').
bool keep_in_key_name(unsigned char byte, std::size_t index) {
    return detail::is_name_byte(byte) || byte == ' ' || (byte == '.' && index > 0);
}

// In the values file only the field and line separators (and '%') must be escaped.
bool keep_in_value_field(unsigned char byte, std::size_t) {
    return byte != '%' && byte != '\t' && byte != '\n' && byte != '\r';
}

// Key components: empty parts (doubled separators) are skipped, as Windows does with "a\\b".
std::optional<fs::path> relative_key_path(std::wstring_view path) {
    fs::path relative;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring_view::npos) end = path.size();
        const std::wstring_view part = path.substr(start, end - start);
        if (!part.empty())
            relative /= detail::percent_escape(detail::to_utf8(detail::ascii_lower(part)), keep_in_key_name);
        start = end + 1;
    }
    if (relative.empty()) return std::nullopt;
    return relative;
}

ValueTable read_values(const fs::path& folder) {
    ValueTable table;
    const std::optional<std::string> content = detail::read_file(folder / values_file_name);
    if (!content) return table;
    for (const std::string_view line : detail::split_lines(*content)) {
        const auto first_tab = line.find('\t');
        const auto second_tab = line.find('\t', first_tab == std::string_view::npos ? 0 : first_tab + 1);
        if (first_tab != 1 || second_tab == std::string_view::npos) continue;
        std::wstring name = detail::from_utf8(detail::percent_unescape(line.substr(2, second_tab - 2)));
        const std::string data = detail::percent_unescape(line.substr(second_tab + 1));
        Value value;
        if (line[0] == 's') {
            value = detail::from_utf8(data);
        } else if (line[0] == 'i') {
            value = static_cast<std::uint32_t>(std::strtoul(data.c_str(), nullptr, 10));
        } else {
            continue;
        }
        std::wstring lowered = detail::ascii_lower(name);
        table.emplace(std::move(lowered), NamedValue{std::move(name), std::move(value)});
    }
    return table;
}

bool write_values(const fs::path& folder, const ValueTable& table) {
    std::string content;
    for (const auto& [lowered, entry] : table) {
        const auto* text = std::get_if<std::wstring>(&entry.data);
        content += text ? "s\t" : "i\t";
        content += detail::percent_escape(detail::to_utf8(entry.name), keep_in_value_field);
        content += '\t';
        content += text ? detail::percent_escape(detail::to_utf8(*text), keep_in_value_field)
                        : std::to_string(std::get<std::uint32_t>(entry.data));
        content += '\n';
    }
    return detail::replace_file(folder / values_file_name, content, 0600);
}

// Changes the values of one key under a lock on its folder, so that two processes writing the
// same key at once both keep their change.
template <typename Change>
bool change_values(const fs::path& folder, Change change) {
    detail::FileLock lock(folder, true, false);
    if (!lock.locked()) return false;
    ValueTable table = read_values(folder);
    if (!change(table)) return false;
    return write_values(folder, table);
}

template <typename T>
std::optional<T> get_value(const fs::path& folder, std::wstring_view name) {
    const ValueTable table = read_values(folder);
    const auto found = table.find(detail::ascii_lower(name));
    if (found == table.end()) return std::nullopt;
    const T* value = std::get_if<T>(&found->second.data);
    return value ? std::optional<T>(*value) : std::nullopt;
}

bool set_value(const fs::path& folder, std::wstring_view name, Value value) {
    return change_values(folder, [&](ValueTable& table) {
        table.insert_or_assign(detail::ascii_lower(name), NamedValue{std::wstring(name), std::move(value)});
        return true;
    });
}

}  // namespace

std::optional<RegistryKey> RegistryKey::root(RegistryRoot hive) {
    const auto folder = detail::app_config_folder("registry");
    if (!folder) return std::nullopt;
    const fs::path root =
        *folder / (hive == RegistryRoot::current_user ? "HKEY_CURRENT_USER" : "HKEY_CLASSES_ROOT");
    if (!detail::make_private_folder(root)) return std::nullopt;
    return RegistryKey(root);
}

std::optional<fs::path> RegistryKey::subkey_folder(std::wstring_view path) const {
    const auto relative = relative_key_path(path);
    if (!relative) return std::nullopt;
    return folder_ / *relative;
}

std::optional<RegistryKey> RegistryKey::open_subkey(std::wstring_view path) const {
    const auto folder = subkey_folder(path);
    std::error_code error;
    if (!folder || !fs::is_directory(*folder, error)) return std::nullopt;
    return RegistryKey(*folder);
}

std::optional<RegistryKey> RegistryKey::create_subkey(std::wstring_view path) const {
    const auto folder = subkey_folder(path);
    std::error_code error;
    if (!folder) return std::nullopt;
    fs::create_directories(*folder, error);
    if (!fs::is_directory(*folder, error)) return std::nullopt;
    return RegistryKey(*folder);
}

bool RegistryKey::delete_subkey(std::wstring_view path) const {
    const auto folder = subkey_folder(path);
    std::error_code error;
    return folder && fs::remove_all(*folder, error) > 0 && !error;
}

std::optional<std::wstring> RegistryKey::get_string(std::wstring_view name) const {
    return get_value<std::wstring>(folder_, name);
}

std::optional<std::uint32_t> RegistryKey::get_int(std::wstring_view name) const {
    return get_value<std::uint32_t>(folder_, name);
}

bool RegistryKey::set_string(std::wstring_view name, std::wstring_view value) const {
    return set_value(folder_, name, std::wstring(value));
}

bool RegistryKey::set_int(std::wstring_view name, std::uint32_t value) const {
    return set_value(folder_, name, value);
}

std::optional<std::wstring> RegistryKey::set_string_unless(
    std::wstring_view name, std::wstring_view value,
    const std::function<bool(const std::wstring&)>& keep) const {
    std::optional<std::wstring> held;
    const bool written = change_values(folder_, [&](ValueTable& table) {
        const auto found = table.find(detail::ascii_lower(name));
        const auto* stored = found == table.end() ? nullptr : std::get_if<std::wstring>(&found->second.data);
        if (stored && keep(*stored)) {
            held = *stored;
            return false;
        }
        table.insert_or_assign(detail::ascii_lower(name),
                               NamedValue{std::wstring(name), std::wstring(value)});
        return true;
    });
    if (written) return std::wstring(value);
    return held;
}

bool RegistryKey::delete_value(std::wstring_view name) const {
    return change_values(folder_,
                         [&](ValueTable& table) { return table.erase(detail::ascii_lower(name)) > 0; });
}

}  // namespace winport
