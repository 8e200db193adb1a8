// Page-bridge authorities: what a token lets a web page call, and for how long.
#include <chrono>
#include <cstdint>

#include "interface/log_interface.h"
#include "interface/pub/open_jssdk_result.h"
#include "statebank/common_data_mgr_impl.h"
#include "winport/clock.h"

namespace statebank {
namespace {

constexpr int64_t kMillisecondsPerMinute = 60000;

// The wall clock in milliseconds since the epoch: the service's createTime counts the same way.
int64_t now_milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               winport::clock().wall_now().time_since_epoch())
        .count();
}

// createTime + lifetime; a sum beyond 64 bits (the service's values are outside data) saturates.
int64_t expiry_of(int64_t created, int64_t minutes) {
    int64_t lifetime = 0;
    int64_t expiry = 0;
    if (__builtin_mul_overflow(minutes, kMillisecondsPerMinute, &lifetime) ||
        __builtin_add_overflow(created, lifetime, &expiry))
        return minutes < 0 ? INT64_MIN : INT64_MAX;
    return expiry;
}

}  // namespace

void common_data_mgr_impl::add_jssdk_token(std::shared_ptr<OpenJssdkResult> result) {
    if (!result) return;
    std::lock_guard hold(token_lock_);
    tokens_[result->jssdkToken] = std::move(result);
}

void common_data_mgr_impl::erase_jssdk_token(const wchar_t* token) {
    if (!token) return;
    std::lock_guard hold(token_lock_);
    tokens_.erase(token);
}

int32_t common_data_mgr_impl::CheckJssdkToken(const wchar_t* token, const wchar_t* function) {
    std::lock_guard hold(token_lock_);
    if (!token || !*token) {
        QEL_LOG_ERROR(L"common_data_mgr_impl::CheckJssdkToken(LPCTSTR token) token is null or empty!");
        return 1;
    }
    const auto entry = tokens_.find(token);
    if (entry == tokens_.end()) {
        QEL_LOG_ERROR(L"common_data_mgr_impl::CheckJssdkToken(LPCTSTR token) token is not found in map!");
        return 1;
    }
    const OpenJssdkResult& authority = *entry->second;
    const std::wstring name = function ? function : L"";
    bool listed = false;
    for (const auto& allowed : authority.nameList)
        if (allowed == name) {
            listed = true;
            break;
        }
    if (!listed) {
        QEL_LOG_ERROR(L"common_data_mgr_impl::CheckJssdkToken(LPCTSTR token) token is not found in list!");
        return 1;
    }
    const int64_t now = now_milliseconds();
    if (now <= expiry_of(authority.createTime, authority.expirationTime)) return 0;
    QEL_LOG_ERROR(
        L"common_data_mgr_impl::CheckJssdkToken(LPCTSTR token) token is Invalid, dNowTime=%lld, "
        L"createTime=%lld, expirationTime=%d!",
        static_cast<long long>(now), static_cast<long long>(authority.createTime),
        static_cast<int>(authority.expirationTime));
    // An expired authority never becomes valid again; the page has to ask anew.
    tokens_.erase(entry);
    return 2;
}

}  // namespace statebank
