#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace statebank {

// Sections of key/value texts, as url_config.dat holds them.
class ini_document {
public:
    // Drops every section, then reads "[section]" and "key=value" lines (CR LF or LF ended);
    // other lines and keys before the first section are skipped.
    void parse(const std::wstring& text);
    std::optional<std::wstring> get(const std::wstring& section, const std::wstring& key) const;
    void set(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    // "[section]" CR LF, then "key=value" CR LF per key, sections and keys in map order.
    std::wstring write_text() const;
    void clear() { sections_.clear(); }

private:
    std::map<std::wstring, std::map<std::wstring, std::wstring>> sections_;
};

// A value read as a decimal integer: optional sign and leading digits, 0 when none.
int32_t decimal_value(const std::wstring& text);

}  // namespace statebank
