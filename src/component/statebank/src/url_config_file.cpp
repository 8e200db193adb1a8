#include "statebank/url_config_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "framework/text.h"
#include "winport/service_keys.h"

namespace statebank {
namespace {

std::string masked(std::string bytes, uint8_t mask) {
    for (char& byte : bytes) byte = static_cast<char>(static_cast<uint8_t>(byte) ^ mask);
    return bytes;
}

}  // namespace

std::optional<uint8_t> url_config_mask() {
    const winport::ServiceKey setting = winport::service_key("url_config_mask");
    if (!setting.ok() || setting.value.empty()) return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(setting.value.c_str(), &end, 0);
    if (*end != '\0' || value > 255) return std::nullopt;
    return static_cast<uint8_t>(value);
}

bool write_url_config(const std::wstring& path, const std::wstring& text, uint8_t mask) {
    const std::string target = qel::kx::utility::wide_to_utf8(path);
    std::string temporary = target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    const std::string bytes = masked(qel::kx::utility::wide_to_utf8(text), mask);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step <= 0) break;
        written += static_cast<size_t>(step);
    }
    const bool complete = written == bytes.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!complete || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::wstring> read_url_config(const std::wstring& path, uint8_t mask) {
    std::ifstream file(qel::kx::utility::wide_to_utf8(path), std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > url_config_max_bytes) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    file.seekg(0);
    if (size > 0 && !file.read(bytes.data(), size)) return std::nullopt;
    std::string text = masked(std::move(bytes), mask);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return qel::kx::utility::utf8_to_wide(text);
}

}  // namespace statebank
