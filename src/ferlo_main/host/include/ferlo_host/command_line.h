#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferlo {

// The value of `key` in a text of key=value pairs joined by "&": the first occurrence of the key
// text wins (even inside a longer key); no decoding, no trimming; empty when the key is absent.
std::wstring get_url_param(const std::wstring& text, const std::wstring& key);

// How the host was started, from its first argument (the part before the first "?").
struct start_mode {
    enum kind_t { normal, logout, forceout } kind = normal;
    int32_t code = 0;
    int32_t device = 0;
};
start_mode parse_start_mode(const std::vector<std::wstring>& arguments);

// The process's arguments after the program path, kept by the program entry for the windows.
void set_host_arguments(std::vector<std::wstring> arguments);
const std::vector<std::wstring>& host_arguments();

// The relaunch forms the main window starts the program with.
inline constexpr const wchar_t* relaunch_logout = L"Ferlo:logout?";
std::wstring relaunch_forceout(int32_t code, int32_t device);

}  // namespace ferlo
