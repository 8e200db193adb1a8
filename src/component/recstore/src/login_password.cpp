#include "recstore/login_password.h"

#include "framework/sealed_text.h"

namespace recstore {
namespace {

constexpr const char* kKeyName = "recstore-login.key";

}  // namespace

std::optional<std::wstring> protect_password(const std::wstring& password) {
    return qel::kx::utility::seal_text(kKeyName, password);
}

std::wstring reveal_password(const std::wstring& stored) {
    return qel::kx::utility::open_sealed_text(kKeyName, stored);
}

}  // namespace recstore
