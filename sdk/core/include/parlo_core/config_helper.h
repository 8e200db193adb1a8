#pragma once

#include <map>
#include <string>

namespace parlo::common {

// A small set of named text values kept in one file, encrypted as a whole with AES-128-CBC.
// Plain text: "name=value\n" per entry in ascending name order; stored ciphertext has every
// 0x0A preceded by 0x0D. The object loads all entries when created and rewrites the whole file
// (through a temporary file and a rename) on each write_string.
class ConfigHelper {
public:
    // Bound to `file`, under the user's configuration-file key.
    explicit ConfigHelper(const std::wstring& file);

    bool init(const std::wstring& file);
    // False when the object is not initialised, the name is empty, the name or value cannot be
    // stored faithfully ("=" or a line feed in the name, a line feed in the value), or the file
    // could not be rewritten; then the file and the cache keep their previous content.
    bool write_string(const std::string& key, const std::string& value);
    // Reads the value of `conf_key` from the file (not the cache), "" when absent.
    std::string read_string(const std::string& conf_key);

    // One value straight from `file` under the key text `enc_key`. True with the value (or the
    // default when the file is empty or lacks the name); false for an empty name, a missing
    // file (value = default), an unreadable file or a failed decryption (value untouched).
    static bool read_string(const std::wstring& file, const std::string& enc_key, const std::string& conf_key,
                            std::string& value, const std::string& defaultValue);

private:
    bool _read();
    bool _write();

    std::wstring _file;
    std::map<std::string, std::string> _entries;
    std::string _key;
    bool _initialized = false;
};

}  // namespace parlo::common
