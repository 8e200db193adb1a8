#include "parlo_base/account_mgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "parlo_base/config_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/config_file_key.h"
#include "parlo_core/config_helper.h"
#include "parlo_core/crypt.h"
#include "parlo_core/file.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::manager {

AccountMgr accountMgr PARLO_STATIC_OBJECT(accountMgr);

namespace {

constexpr std::size_t aesKeySize = 16;
constexpr char lastLoginEntry[] = "logined_session";

// conf.info exists but this user's key no longer reads it (the key was lost and made anew).
bool unreadableUnderTheKey(const std::wstring& file) {
    const std::string key = common::configFileKey();
    std::string value;
    return !key.empty() && common::File::isFileExists(file) &&
           !common::ConfigHelper::read_string(file, key, lastLoginEntry, value, "");
}

std::string sixDigits(int64_t n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06d", static_cast<int>(n));
    return digits;
}

}  // namespace

std::string AccountMgr::getClientInfo() {
    return "windows^" + configMgr.getOSVersion() + "^" + configMgr.getAppVersion() + "^" +
           configMgr.getDeviceId() + "^" + configMgr.getSid();
}

std::string AccountMgr::getHashKey() {
    const std::string privateKey = getPrivateKey();
    if (privateKey.size() < aesKeySize) {
        PARLO_LOGE << "private key too short for the hash key.";
        return {};
    }
    const int64_t now = common::Utils::getNowMilliseconds();
    const std::string n = sixDigits(now % 1000000);
    const std::string textA = n + getToken() + getClientInfo();
    const std::string digest = common::Crypt::MD5_Hex(textA.data(), textA.size(), true);
    const std::string textB = digest.substr(8, 9) + n;

    const auto* key = reinterpret_cast<const unsigned char*>(privateKey.data());
    std::vector<unsigned char> encrypted;
    if (!common::Crypt::AES_Encrypt_CBC_128(encrypted, textB.data(), static_cast<uint32_t>(textB.size()), key,
                                            key)) {
        PARLO_LOGE << "aes encryption failed.";
        return {};
    }
    if (encrypted.size() != aesKeySize) {
        PARLO_LOGE << "encrypted data has the wrong size. t=" << now;
        return {};
    }
    return std::string(encrypted.begin(), encrypted.end());
}

std::string AccountMgr::getHashKeyHex() {
    const std::string hashKey = getHashKey();
    return common::Utils::toHex(hashKey.data(), static_cast<unsigned>(hashKey.size()));
}

std::string AccountMgr::lastLoginFile() {
    return configMgr.getUserPath(0, ConfigMgr::userFolder) + "conf.info";
}

int32_t AccountMgr::readLastLoginUid() {
    std::string value;
    if (!common::ConfigHelper::read_string(common::Utils::toUnicode(lastLoginFile()), common::configFileKey(),
                                           lastLoginEntry, value, "")) {
        PARLO_LOGE << "read_string by logined_session failed.";
        return 0;
    }
    // The file keeps the id as unsigned text; the bits come back as they were saved.
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtoull(value.c_str(), nullptr, 10)));
}

bool AccountMgr::saveLastLoginUid(uint32_t uid) {
    const std::wstring file = common::Utils::toUnicode(lastLoginFile());
    if (common::ConfigHelper(file).write_string(lastLoginEntry, std::to_string(uid))) return true;
    // The file only remembers the last login: one the key no longer opens is replaced, else no
    // login would ever be remembered again.
    if (!unreadableUnderTheKey(file)) return false;
    PARLO_LOGW << "conf.info can't be read with this user's key; it is replaced.";
    return common::File::removeFile(file) &&
           common::ConfigHelper(file).write_string(lastLoginEntry, std::to_string(uid));
}

namespace {

// The sign-in holds the calling thread has: it cannot wait for its own.
thread_local int holdsOfThisThread = 0;

}  // namespace

AccountMgr::SignInHold::SignInHold(AccountMgr& account, uint64_t signIn) : lock_(account.signInChange_) {
    if (!account.isSignedIn(signIn)) {
        lock_.unlock();
        return;
    }
    ++holdsOfThisThread;
}

AccountMgr::SignInHold::~SignInHold() {
    if (held()) --holdsOfThisThread;
}

void AccountMgr::setAuthenticated(bool authenticated) {
    // Only an end waits: a hold is only taken while its sign-in runs, and one that looks while
    // the next sign-in begins finds that one's number.
    std::unique_lock change(signInChange_, std::defer_lock);
    if (!authenticated && authenticated_ && holdsOfThisThread == 0 && !change.try_lock()) {
        PARLO_LOGI << "the sign-in ends once the answers being stored are stored";
        change.lock();
    }
    std::lock_guard lock(signInMutex_);
    // Numbered first: whoever sees the account signed in sees the new sign-in's number.
    if (authenticated && !authenticated_) ++signIn_;
    authenticated_ = authenticated;
}

void AccountMgr::reset(bool keepPrivateKey) {
    {
        std::lock_guard lock(textMutex_);
        if (!keepPrivateKey) privateKey_.clear();
        bindMobile_.clear();
        bindEmail_.clear();
        sessionKey_.clear();
    }
    newClient_ = false;
    openDeviceAuthentication_ = false;
    setAuthenticated(false);
    online_ = false;
    bindType_ = 0;
    encryptType_ = 0;
    status_ = 0;
    ownProfileLoaded_ = false;
}

namespace {

std::string copyOf(std::mutex& mutex, const std::string& field) {
    std::lock_guard lock(mutex);
    return field;
}

void store(std::mutex& mutex, std::string& field, const std::string& value) {
    std::lock_guard lock(mutex);
    field = value;
}

}  // namespace

std::string AccountMgr::getToken() const {
    return copyOf(textMutex_, token_);
}
void AccountMgr::setToken(const std::string& token) {
    store(textMutex_, token_, token);
}
std::string AccountMgr::getPrivateKey() const {
    return copyOf(textMutex_, privateKey_);
}
void AccountMgr::setPrivateKey(const std::string& privateKey) {
    store(textMutex_, privateKey_, privateKey);
}
std::string AccountMgr::getBindMobile() const {
    return copyOf(textMutex_, bindMobile_);
}
void AccountMgr::setBindMobile(const std::string& mobile) {
    store(textMutex_, bindMobile_, mobile);
}
std::string AccountMgr::getBindEmail() const {
    return copyOf(textMutex_, bindEmail_);
}
void AccountMgr::setBindEmail(const std::string& email) {
    store(textMutex_, bindEmail_, email);
}
std::string AccountMgr::getSessionKey() const {
    return copyOf(textMutex_, sessionKey_);
}
bool AccountMgr::copySessionKey(std::array<unsigned char, 16>& key) const {
    std::lock_guard lock(textMutex_);
    if (sessionKey_.size() < key.size()) return false;
    std::copy_n(sessionKey_.begin(), key.size(), key.begin());
    return true;
}
void AccountMgr::setSessionKey(const std::string& sessionKey) {
    store(textMutex_, sessionKey_, sessionKey.substr(0, aesKeySize));
}

}  // namespace parlo::manager
