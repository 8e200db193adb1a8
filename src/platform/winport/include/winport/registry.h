#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace winport {

// The per-user key/value store that stands in for the Windows registry hives the programs use.
// Each hive is a folder tree under $XDG_CONFIG_HOME/mirvo/registry/ (default ~/.config); a key is
// a folder, its values live in one file inside it that is replaced as a whole on each change.
// Key paths are split at '\' and '/'; key and value names match without regard to ASCII case.
enum class RegistryRoot { current_user, classes_root };

class RegistryKey {
public:
    // The hive itself; nothing when the user's config folder cannot be made.
    static std::optional<RegistryKey> root(RegistryRoot hive);

    // An existing key below this one, or nothing.
    std::optional<RegistryKey> open_subkey(std::wstring_view path) const;
    // The key below this one, created with its parents when missing; nothing when it cannot be.
    std::optional<RegistryKey> create_subkey(std::wstring_view path) const;
    // Removes the key below this one with everything beneath it; false when it did not exist
    // or could not be removed.
    bool delete_subkey(std::wstring_view path) const;

    // The empty name is the key's default value. A value of the other type reads as missing.
    std::optional<std::wstring> get_string(std::wstring_view name) const;
    std::optional<std::uint32_t> get_int(std::wstring_view name) const;
    bool set_string(std::wstring_view name, std::wstring_view value) const;
    bool set_int(std::wstring_view name, std::uint32_t value) const;
    // Sets the string `name` to `value` unless it holds a string that `keep` accepts, in one step
    // against every other writer of the key (other processes included). The string the value
    // holds afterwards; nothing when it could not be written.
    std::optional<std::wstring> set_string_unless(std::wstring_view name, std::wstring_view value,
                                                  const std::function<bool(const std::wstring&)>& keep) const;
    // False when the value did not exist.
    bool delete_value(std::wstring_view name) const;

private:
    explicit RegistryKey(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<std::filesystem::path> subkey_folder(std::wstring_view path) const;

    std::filesystem::path folder_;
};

}  // namespace winport
