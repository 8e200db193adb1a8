#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace parlo::manager {

// The signed-in account, shared by the login completions, the long connection and the request
// engine on several threads: texts are read as copies under one lock, flags and numbers are
// atomic, so no reader ever sees half of a write.
class AccountMgr {
public:
    virtual ~AccountMgr() = default;

    // "windows^<OS version>^<app version>^<device id>^<sid>": how the client names itself.
    std::string getClientInfo();
    // 16 bytes: AES-128-CBC, under the first 16 bytes of the private key, of nine characters of
    // an MD5 digest over the time, token and client info, followed by the time's six digits.
    // Empty (and logged) on failure, also for a private key shorter than 16 bytes.
    std::string getHashKey();
    // The hash key as 32 upper-case hex digits; empty when the hash key is.
    std::string getHashKeyHex();
    int32_t getDeviceType() const { return 1; }

    // The user id of the last long-connection login, kept in the user-0 configuration file
    // (0 when none, or after a logout).
    int32_t readLastLoginUid();
    bool saveLastLoginUid(uint32_t uid);

    // Back to signed out; the user id, token and session-list flag stay.
    void reset(bool keepPrivateKey);

    int32_t getUserId() const { return userId_; }
    void setUserId(int32_t userId) { userId_ = userId; }
    std::string getToken() const;
    void setToken(const std::string& token);
    std::string getPrivateKey() const;
    void setPrivateKey(const std::string& privateKey);
    std::string getBindMobile() const;
    void setBindMobile(const std::string& mobile);
    std::string getBindEmail() const;
    void setBindEmail(const std::string& email);
    bool isNewClient() const { return newClient_; }
    void setIsNewClient(bool newClient) { newClient_ = newClient; }
    bool isOpenDeviceAuthentication() const { return openDeviceAuthentication_; }
    void setOpenDeviceAuthentication(bool open) { openDeviceAuthentication_ = open; }
    bool isAuthenticated() const { return authenticated_; }
    // Becoming signed in starts a new sign-in, with a number of its own.
    void setAuthenticated(bool authenticated);
    // The number of the running sign-in, or of the last one while signed out.
    uint64_t getSignIn() const { return signIn_; }
    // Whether sign-in `signIn` still runs: signed in, and not signed in again since.
    bool isSignedIn(uint64_t signIn) const { return authenticated_ && signIn_ == signIn; }

    // Keeps sign-in `signIn` from ending while an answer of it is stored: held when the sign-in
    // still runs, and the sign-out then waits until the hold ends. A sign-out on the holding
    // thread itself (a result callback the store calls) does not wait.
    class SignInHold {
    public:
        SignInHold(AccountMgr& account, uint64_t signIn);
        ~SignInHold();
        SignInHold(const SignInHold&) = delete;
        SignInHold& operator=(const SignInHold&) = delete;
        bool held() const { return lock_.owns_lock(); }

    private:
        std::shared_lock<std::shared_mutex> lock_;
    };
    bool isOnline() const { return online_; }
    void setOnline(bool online) { online_ = online; }
    uint8_t getBindType() const { return bindType_; }
    void setBindType(uint8_t bindType) { bindType_ = bindType; }
    bool isSessionListLoaded() const { return sessionListLoaded_; }
    void setSessionListLoaded(bool loaded) { sessionListLoaded_.exchange(loaded); }
    std::string getSessionKey() const;
    // The session key's 16 bytes, as the packet cipher takes them, without a copy of the text;
    // false (and `key` untouched) when the key is shorter.
    bool copySessionKey(std::array<unsigned char, 16>& key) const;
    // Keeps the first 16 characters.
    void setSessionKey(const std::string& sessionKey);
    int32_t getStatus() const { return status_; }
    void setStatus(int32_t status) { status_ = status; }
    int32_t getEncryptType() const { return encryptType_; }
    void setEncryptType(int32_t encryptType) { encryptType_ = encryptType; }
    bool isOwnProfileLoaded() const { return ownProfileLoaded_; }
    void setOwnProfileLoaded(bool loaded) { ownProfileLoaded_.exchange(loaded); }

private:
    std::string lastLoginFile();

    std::atomic<int32_t> userId_{0};
    mutable std::mutex textMutex_;  // the texts below
    std::string token_;
    std::string privateKey_;
    std::string bindMobile_;
    std::string bindEmail_;
    std::string sessionKey_;
    std::atomic<bool> newClient_{false};
    std::atomic<bool> openDeviceAuthentication_{false};
    std::shared_mutex signInChange_;  // shared by the holds, taken by the changes below
    std::mutex signInMutex_;          // between the changes of the two below
    std::atomic<bool> authenticated_{false};
    std::atomic<uint64_t> signIn_{0};
    std::atomic<bool> online_{false};
    std::atomic<uint8_t> bindType_{0};
    std::atomic<bool> sessionListLoaded_{false};
    std::atomic<int32_t> status_{0};
    std::atomic<int32_t> encryptType_{0};
    std::atomic<bool> ownProfileLoaded_{false};
};

extern AccountMgr accountMgr;

}  // namespace parlo::manager
