#include "parlo_storage/db_base.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "parlo_base/config_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_core/log.h"
#include "winport/user_secret.h"

namespace parlo::database {
namespace {

// Both protect local files only: random per user, kept where only the user can read them.
constexpr char nameSaltSecret[] = "parlo-db-name.salt";
constexpr char passphraseKeySecret[] = "parlo-db-pass.key";

std::string secret(const char* name, std::size_t hexChars) {
    auto value = winport::user_secret(name, hexChars);
    if (!value) {
        PARLO_LOGE << "user secret unavailable: " << name;
        return {};
    }
    return *value;
}

}  // namespace

bool DBBase::initDB(int32_t uid) {
    // A database whose open failed is tried again rather than taken as open for its user.
    if (uid == uid_ && (ready_ || uid == 0)) return true;
    PARLO_LOGI << "old uid=" << uid_ << ", new uid=" << uid;
    if (ready_) closeStore();
    ready_ = false;
    uid_ = uid;
    // Named once: the name reads the salt and logs its line.
    const std::string name = getDatabaseName();
    const std::string passphrase = passphraseFor(name);
    const bool opened = !name.empty() && !passphrase.empty() &&
                        openStore(manager::configMgr.getUserPath(static_cast<uint32_t>(uid),
                                                                 manager::ConfigMgr::databaseFolder) +
                                      name,
                                  passphrase);
    ready_ = opened;
    return opened;
}

bool DBBase::closeDB() {
    PARLO_LOGI << "file=" << getDatabaseName();
    if (ready_) {
        uid_ = 0;
        closeStore();
        ready_ = false;
    }
    return true;
}

std::string DBBase::getDatabaseName() const {
    const std::string file = makeDatabaseFile(stem_ + std::to_string(static_cast<uint32_t>(uid_)) + ".db");
    return file.empty() ? file : prefix_ + file;
}

std::string DBBase::makeDatabaseFile(const std::string& name) {
    const std::string salt = secret(nameSaltSecret, 32);
    if (salt.empty()) return {};
    const std::string salted = name + salt;
    std::string file = common::Crypt::MD5_Hex(salted.data(), salted.size(), true);
    PARLO_LOGI << "name=" << name << ", file=" << file;
    return file;
}

std::string DBBase::makeDatabaseKey() const {
    return passphraseFor(getDatabaseName());
}

std::string DBBase::passphraseFor(const std::string& name) {
    if (name.empty()) return {};
    std::string key = secret(passphraseKeySecret, 16);
    if (key.empty()) return {};
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    std::vector<unsigned char> encrypted;
    if (!common::Crypt::AES_Encrypt_CBC_128(encrypted, name.data(), static_cast<uint32_t>(name.size()),
                                            keyBytes, keyBytes))
        return {};
    return common::Crypt::MD5_Hex(encrypted.data(), encrypted.size(), true);
}

}  // namespace parlo::database
