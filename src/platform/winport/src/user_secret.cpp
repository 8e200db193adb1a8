#include "winport/user_secret.h"

#include <algorithm>
#include <cerrno>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

#include "file_io.h"
#include "user_dirs.h"

namespace winport {
namespace fs = std::filesystem;
namespace {

bool valid_name(std::string_view name) {
    return !name.empty() && name.size() <= 200 && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
           });
}

bool valid_secret(std::string_view text, std::size_t hex_chars) {
    return text.size() == hex_chars && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<std::string> random_hex(std::size_t hex_chars) {
    std::vector<unsigned char> bytes((hex_chars + 1) / 2);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    text.resize(hex_chars);
    return text;
}

// Publishes a new secret without ever replacing one: the text is written to a private
// temporary file that is then hard-linked to the final name, which fails if another process
// got there first; that process's secret is then the one read back.
void publish(const fs::path& path, const std::string& secret) {
    const fs::path temporary = detail::temporary_name(path);
    if (!detail::write_new_file(temporary, secret, 0600)) return;
    link(temporary.c_str(), path.c_str());
    unlink(temporary.c_str());
}

}  // namespace

std::optional<std::string> user_secret(std::string_view name, std::size_t hex_chars) {
    if (!valid_name(name) || hex_chars == 0) return std::nullopt;
    const auto folder = detail::app_config_folder("secrets");
    if (!folder) return std::nullopt;
    const fs::path path = *folder / std::string(name);
    std::optional<std::string> stored = detail::read_file(path);
    if (!stored) {
        const auto fresh = random_hex(hex_chars);
        if (!fresh) return std::nullopt;
        publish(path, *fresh);
        stored = detail::read_file(path);
    }
    if (!stored || !valid_secret(*stored, hex_chars)) return std::nullopt;
    return stored;
}

}  // namespace winport
