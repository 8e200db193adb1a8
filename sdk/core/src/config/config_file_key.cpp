#include "parlo_core/config_file_key.h"
#include "parlo_core/file.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>

namespace parlo::common {
namespace {

constexpr std::size_t keySize = 16;

std::string keyFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && *configHome == '/') return std::string(configHome) + "/Mirvo/";
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.config/Mirvo/" : std::string();
}

// The key kept at `path`, as 32 hex digits; empty when missing or not ours alone.
std::string readKey(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat info {};
    char hex[2 * keySize];
    const bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                      (info.st_mode & 077) == 0;
    const bool complete = ours && ::read(fd, hex, sizeof hex) == static_cast<ssize_t>(sizeof hex);
    ::close(fd);
    if (!complete) return {};
    std::string key;
    for (std::size_t i = 0; i < sizeof hex; i += 2) {
        const std::string pair(hex + i, 2);
        char* end = nullptr;
        const unsigned long byte = std::strtoul(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return {};
        key += static_cast<char>(byte);
    }
    return key;
}

// Makes a new random key at `path` unless another process made one first.
void makeKey(const std::string& path) {
    unsigned char key[keySize];
    if (RAND_bytes(key, sizeof key) != 1) return;
    const std::string hex = Utils::toHex(key, sizeof key);
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return;
    const bool written = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size()) && ::fsync(fd) == 0;
    if (::close(fd) == 0 && written && ::link(temporary.c_str(), path.c_str()) != 0 && errno != EEXIST)
        PARLO_LOGE << "configuration key not stored. path=" << path << ",";
    ::unlink(temporary.c_str());
}

}  // namespace

std::string configFileKey() {
    const std::string folder = keyFolder();
    if (folder.empty() || !File::createDirs(folder)) return {};
    const std::string path = folder + "parlo_conf.key";
    std::string key = readKey(path);
    if (key.empty() && !File::isFileExists(path)) {
        makeKey(path);
        key = readKey(path);
    }
    if (key.empty()) PARLO_LOGE << "configuration key unavailable. path=" << path << ",";
    return key;
}

}  // namespace parlo::common
