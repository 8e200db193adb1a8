#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace statebank {

// Sections of key/value texts in memory, as web_srv.ini and url_config.dat hold them once their
// owner turned the file into wide text. Names, keys and values are exact (nothing trimmed, no
// comments); the owner locks around every call.
class ini_document {
public:
    // Replaces the whole content by what the text holds, up to `length` code units or an earlier
    // NUL; false (content unchanged) for a null text or length 0. Keys before any header go to the
    // section with the empty name; the first value of a repeated key stays.
    bool parse(const wchar_t* text, std::size_t length);
    // The stored value (found 1), else a copy of `fallback` (found 0).
    std::wstring get_string(const std::wstring& section, const std::wstring& key,
                            const std::wstring& fallback, int32_t* found = nullptr) const;
    // The stored value read as a decimal (found 1), else `fallback` (found 0).
    int32_t get_int(const std::wstring& section, const std::wstring& key, int32_t fallback,
                    int32_t* found = nullptr) const;
    // Stores the value, creating section and key. Refuses (false, a log line, nothing stored) what
    // to_text could not write back: CR, LF or NUL anywhere, an empty key, "=" or a leading "[" in the
    // key, "]" in the section name.
    bool set_string(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    bool set_int(const std::wstring& section, const std::wstring& key, int32_t value);
    // "[section]" CR LF, then "key=value" CR LF per key, sections and keys in code-unit order;
    // every section is written, the empty-name one as "[]".
    std::wstring to_text() const;
    void clear() { sections_.clear(); }

    bool operator==(const ini_document&) const = default;

private:
    std::map<std::wstring, std::map<std::wstring, std::wstring>> sections_;
};

// A text read as a decimal integer: leading blanks, optional sign, the digits up to the first
// other character; 0 when there are none.
int32_t decimal_value(const std::wstring& text);

}  // namespace statebank
