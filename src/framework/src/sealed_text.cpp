#include "framework/sealed_text.h"

#include <array>
#include <charconv>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

#include "framework/text.h"
#include "winport/user_secret.h"

namespace qel::kx::utility {
namespace {

constexpr std::wstring_view kMarker = L"qelgcm1:";
constexpr std::size_t kKeyBytes = 32, kNonceBytes = 12, kTagBytes = 16;

using bytes = std::vector<unsigned char>;
using cipher_context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::array<unsigned char, kKeyBytes>> user_key(std::string_view key_name) {
    const std::optional<std::string> hex = winport::user_secret(key_name, kKeyBytes * 2);
    if (!hex) return std::nullopt;
    std::array<unsigned char, kKeyBytes> key{};
    for (std::size_t i = 0; i < kKeyBytes; ++i) {
        const char* pair = hex->data() + i * 2;
        if (std::from_chars(pair, pair + 2, key[i], 16).ptr != pair + 2) return std::nullopt;
    }
    return key;
}

std::optional<bytes> base64_decode(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    bytes out(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    const std::size_t padding = (text.back() == '=') + (text.size() > 1 && text[text.size() - 2] == '=');
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

// Encrypts (`encrypt`) or decrypts `input` with `nonce`; `tag` is written or checked.
bool run_gcm(bool encrypt, const unsigned char* key, const unsigned char* nonce, const unsigned char* input,
             std::size_t length, unsigned char* output, unsigned char* tag) {
    cipher_context context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key, nonce, encrypt ? 1 : 0) != 1)
        return false;
    if (length > 0 && EVP_CipherUpdate(context.get(), output, &written, input, static_cast<int>(length)) != 1)
        return false;
    if (!encrypt && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1)
        return false;
    if (EVP_CipherFinal_ex(context.get(), output + written, &written) != 1) return false;
    return !encrypt || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) == 1;
}

}  // namespace

std::optional<std::wstring> seal_text(std::string_view key_name, const std::wstring& text) {
    if (text.empty()) return std::wstring();
    const auto key = user_key(key_name);
    if (!key) return std::nullopt;
    const std::string clear = wide_to_utf8(text);
    bytes sealed(kNonceBytes + clear.size() + kTagBytes);
    unsigned char* nonce = sealed.data();
    unsigned char* tag = sealed.data() + kNonceBytes + clear.size();
    if (RAND_bytes(nonce, kNonceBytes) != 1 ||
        !run_gcm(true, key->data(), nonce, reinterpret_cast<const unsigned char*>(clear.data()), clear.size(),
                 sealed.data() + kNonceBytes, tag))
        return std::nullopt;
    return std::wstring(kMarker) + utf8_to_wide(base64_encode(sealed.data(), sealed.size()));
}

std::wstring open_sealed_text(std::string_view key_name, const std::wstring& stored) {
    if (!stored.starts_with(kMarker)) return stored;
    const auto sealed = base64_decode(wide_to_utf8(stored.substr(kMarker.size())));
    const auto key = user_key(key_name);
    if (!sealed || !key || sealed->size() < kNonceBytes + kTagBytes) return {};
    const std::size_t length = sealed->size() - kNonceBytes - kTagBytes;
    bytes clear(length + 1);
    bytes tag(sealed->end() - kTagBytes, sealed->end());
    if (!run_gcm(false, key->data(), sealed->data(), sealed->data() + kNonceBytes, length, clear.data(),
                 tag.data()))
        return {};
    return utf8_to_wide(std::string(clear.begin(), clear.begin() + static_cast<std::ptrdiff_t>(length)));
}

}  // namespace qel::kx::utility
