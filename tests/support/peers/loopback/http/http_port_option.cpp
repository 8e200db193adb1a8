#include "peers/loopback/http_port_option.h"

#include <charconv>
#include <string>
#include <string_view>

namespace peers::loopback {
namespace {

std::optional<uint16_t> port_of(std::string_view text) {
    uint16_t port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return port;
}

}  // namespace

std::optional<uint16_t> http_port_option(int argc, const char* const* argv) {
    constexpr std::string_view option = "--http-port";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == option) return i + 1 < argc ? port_of(argv[i + 1]) : std::nullopt;
        if (argument.substr(0, option.size() + 1) == std::string(option) + "=") {
            return port_of(argument.substr(option.size() + 1));
        }
    }
    return std::nullopt;
}

}  // namespace peers::loopback
