#include "parlo_core/config_helper.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "parlo_core/config_file_key.h"
#include "parlo_core/crypt.h"
#include "parlo_core/file.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::common {
namespace {

// Key and IV: a key text of 32 hex digits gives its 16 bytes; any other text its first 16 bytes,
// zero-filled when shorter (a 15-character text and one zero byte).
std::array<unsigned char, 16> keyBytes(const std::string& keyText) {
    std::array<unsigned char, 16> key{};
    if (keyText.size() == 2 * key.size()) {
        bool hex = true;
        for (std::size_t i = 0; hex && i < key.size(); ++i) {
            const char* digits = keyText.data() + 2 * i;
            hex = std::from_chars(digits, digits + 2, key[i], 16).ptr == digits + 2;
        }
        if (hex) return key;
        key.fill(0);
    }
    std::copy_n(keyText.begin(), std::min(keyText.size(), key.size()), key.begin());
    return key;
}

// The whole stored file with each 0x0D 0x0A read as 0x0A. False when it can't be opened or read
// (a folder in its place included).
bool readStored(const std::string& path, std::vector<unsigned char>& cipher) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::vector<unsigned char> raw;
    unsigned char buffer[4096];
    for (ssize_t count; ok && (count = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (count < 0)
            ok = false;
        else
            raw.insert(raw.end(), buffer, buffer + count);
    }
    ::close(fd);
    if (!ok) return false;
    cipher.clear();
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == 0x0D && i + 1 < raw.size() && raw[i + 1] == 0x0A)) cipher.push_back(raw[i]);
    return true;
}

std::string storedForm(const std::vector<unsigned char>& cipher) {
    std::string stored;
    stored.reserve(cipher.size() + cipher.size() / 64 + 1);
    for (unsigned char byte : cipher) {
        if (byte == 0x0A) stored += '\x0D';
        stored += static_cast<char>(byte);
    }
    return stored;
}

bool decrypt(const std::vector<unsigned char>& cipher, const std::string& keyText, std::string& plain) {
    const auto key = keyBytes(keyText);
    std::vector<unsigned char> bytes;
    if (!Crypt::AES_Decrypt_CBC_128(bytes, cipher.data(), static_cast<std::uint32_t>(cipher.size()),
                                    key.data(), key.data()))
        return false;
    plain.assign(bytes.begin(), bytes.end());
    return true;
}

// Calls `entry(name, value)` for every line holding "=", in file order.
void parseEntries(const std::string& plain, const std::function<bool(std::string, std::string)>& entry) {
    std::size_t start = 0;
    while (start <= plain.size()) {
        std::size_t end = plain.find('\n', start);
        if (end == std::string::npos) end = plain.size();
        const std::string line = plain.substr(start, end - start);
        if (std::size_t equals = line.find('='); equals != std::string::npos)
            if (!entry(line.substr(0, equals), line.substr(equals + 1))) return;
        start = end + 1;
    }
}

// Writes `content` to a new file beside `path` (mode 0600) and renames it over `path`, so a
// failure leaves the previous file as it was.
bool replaceFile(const std::string& path, const std::string& content) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t count = ::write(fd, content.data() + done, content.size() - done);
        if (count <= 0) break;
        done += static_cast<std::size_t>(count);
    }
    bool ok = done == content.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool storable(const std::string& name, const std::string& value) {
    return name.find_first_of("=\n") == std::string::npos && value.find('\n') == std::string::npos;
}

}  // namespace

ConfigHelper::ConfigHelper(const std::wstring& file) : _key(configFileKey()) {
    init(file);
}

bool ConfigHelper::init(const std::wstring& file) {
    if (file.empty()) {
        PARLO_LOGE << "ConfigHelper::init fail. file empty!";
        return false;
    }
    if (_key.empty()) {
        PARLO_LOGE << "ConfigHelper::init fail. key unavailable!";
        return false;
    }
    _file = file;
    if (!_read()) {
        PARLO_LOGE << "ConfigHelper::init _read fail. ";
        return false;
    }
    _initialized = true;
    return true;
}

bool ConfigHelper::_read() {
    _entries.clear();
    if (!File::isFileExists(_file)) return true;
    std::vector<unsigned char> cipher;
    if (!readStored(Utils::toUTF8(_file), cipher)) {
        PARLO_LOGE << "ConfigHelper::_read_ini open file fail."
                   << " _file=" << _file << ",";
        return false;
    }
    if (cipher.empty()) return true;
    std::string plain;
    if (!decrypt(cipher, _key, plain)) {
        PARLO_LOGE << "ConfigHelper::read_string decrypy fail. ";
        return false;
    }
    // A repeated name keeps its first value, the one read_string reads, so a rewrite keeps
    // what was read.
    parseEntries(plain, [this](std::string name, std::string value) {
        _entries.emplace(std::move(name), std::move(value));
        return true;
    });
    return true;
}

bool ConfigHelper::_write() {
    if (!_initialized) {
        PARLO_LOGE << "ConfigHelper uninitialized!";
        return false;
    }
    std::string plain;
    for (const auto& [name, value] : _entries) plain += name + "=" + value + "\n";
    std::string stored;
    if (!plain.empty()) {
        const auto key = keyBytes(_key);
        std::vector<unsigned char> cipher;
        if (!Crypt::AES_Encrypt_CBC_128(cipher, plain.data(), static_cast<std::uint32_t>(plain.size()),
                                        key.data(), key.data())) {
            PARLO_LOGE << "ConfigHelper::_write encryption failed.";
            return false;
        }
        stored = storedForm(cipher);
    }
    if (!replaceFile(Utils::toUTF8(_file), stored)) {
        PARLO_LOGE << "ConfigHelper::_write_ini open file fail."
                   << " _file=" << _file << ",";
        return false;
    }
    return true;
}

bool ConfigHelper::write_string(const std::string& key, const std::string& value) {
    if (!_initialized) {
        PARLO_LOGE << "ConfigHelper uninitialized!";
        return false;
    }
    if (key.empty()) {
        PARLO_LOGE << "ConfigHelper::write_string key is empty.";
        return false;
    }
    if (!storable(key, value)) {
        PARLO_LOGE << "ConfigHelper::write_string key or value holds a separator.";
        return false;
    }
    const auto previous = _entries;
    _entries[key] = value;
    if (_write()) return true;
    _entries = previous;
    return false;
}

std::string ConfigHelper::read_string(const std::string& conf_key) {
    std::string value;
    read_string(_file, _key, conf_key, value, "");
    return value;
}

bool ConfigHelper::read_string(const std::wstring& file, const std::string& enc_key,
                               const std::string& conf_key, std::string& value,
                               const std::string& defaultValue) {
    if (conf_key.empty()) {
        PARLO_LOGE << "ConfigHelper::read_string key is empty."
                   << " file=" << file << ",";
        return false;
    }
    if (!File::isFileExists(file)) {
        PARLO_LOGW << "ConfigHelper::read_string file Non-existent."
                   << " file=" << file << ","
                   << " conf_key=" << conf_key << ","
                   << " defaultValue=" << defaultValue << ",";
        value = defaultValue;
        return false;
    }
    std::vector<unsigned char> cipher;
    if (!readStored(Utils::toUTF8(file), cipher)) return false;
    if (cipher.empty()) {
        value = defaultValue;
        return true;
    }
    std::string plain;
    if (!decrypt(cipher, enc_key, plain)) {
        PARLO_LOGE << "ConfigHelper::read_string decrypy fail. ";
        return false;
    }
    bool found = false;
    parseEntries(plain, [&](std::string name, std::string entryValue) {
        if (name != conf_key) return true;
        value = std::move(entryValue);
        found = true;
        return false;
    });
    if (!found) value = defaultValue;
    return true;
}

}  // namespace parlo::common
