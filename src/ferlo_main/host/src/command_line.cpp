#include "ferlo_host/command_line.h"

#include <cwchar>

namespace ferlo {

namespace {

std::vector<std::wstring>& stored_arguments() {
    static std::vector<std::wstring> arguments;
    return arguments;
}

int32_t decimal(const std::wstring& text) {
    return static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace

std::wstring get_url_param(const std::wstring& text, const std::wstring& key) {
    const size_t at = text.find(key);
    if (key.empty() || at == std::wstring::npos) return L"";
    const std::wstring rest = text.substr(at);
    const size_t equals = rest.find(L'=');
    const size_t start = equals == std::wstring::npos ? 0 : equals + 1;
    const size_t amp = rest.find(L'&');
    if (amp == std::wstring::npos) return rest.substr(start);
    return amp > start ? rest.substr(start, amp - start) : L"";
}

start_mode parse_start_mode(const std::vector<std::wstring>& arguments) {
    start_mode mode;
    if (arguments.empty()) return mode;
    const std::wstring& argument = arguments.front();
    const std::wstring head = argument.substr(0, argument.find(L'?'));
    if (head == L"Ferlo:logout") {
        mode.kind = start_mode::logout;
    } else if (head == L"Ferlo:forceout") {
        mode.kind = start_mode::forceout;
        mode.code = decimal(get_url_param(argument, L"code"));
        mode.device = decimal(get_url_param(argument, L"device"));
    }
    return mode;
}

void set_host_arguments(std::vector<std::wstring> arguments) {
    stored_arguments() = std::move(arguments);
}

const std::vector<std::wstring>& host_arguments() {
    return stored_arguments();
}

std::wstring relaunch_forceout(int32_t code, int32_t device) {
    return L"Ferlo:forceout?code=" + std::to_wstring(code) + L"&device=" + std::to_wstring(device);
}

}  // namespace ferlo
