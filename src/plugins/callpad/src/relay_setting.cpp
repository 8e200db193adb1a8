#include "callpad/relay_setting.h"

#include <algorithm>
#include <cwchar>
#include <openssl/evp.h>

#include "winport/profile.h"

namespace qel::callpad {
namespace {

constexpr unsigned run_length = 16;

// `_wtoi`'s reading: leading blanks, a sign, decimal digits; its low 16 bits.
uint16_t low_bits(const std::wstring& text) {
    return static_cast<uint16_t>(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace

relay_setting parse_relay_setting(const std::wstring& text) {
    relay_setting out;
    std::wstring address;
    const size_t first = text.find(L'@');
    if (first == std::wstring::npos) {
        address = text;
    } else {
        if (const uint16_t video = low_bits(text.substr(0, first))) out.video_policy = video;
        const std::wstring rest = text.substr(first + 1);
        const size_t second = rest.find(L'@');
        if (const uint16_t audio = low_bits(rest.substr(0, second))) out.audio_policy = audio;
        if (second != std::wstring::npos) address = rest.substr(second + 1);
    }
    const size_t colon = address.find(L':');
    out.host = address.substr(0, colon);
    if (colon != std::wstring::npos) out.port = low_bits(address.substr(colon + 1));
    out.user = address;
    return out;
}

unsigned relay_password_run(const std::wstring& program_folder) {
    const int32_t run = winport::get_profile_int(L"relay", L"password_run", int32_t(default_password_run),
                                                 program_folder + L"/callpad.ini");
    return run >= 0 && run <= 32 - int32_t(run_length) ? unsigned(run) : default_password_run;
}

std::string relay_password(const std::string& user, unsigned run) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(user.data(), user.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16) return {};
    static const char hex[] = "0123456789abcdef";
    char text[33];
    for (unsigned i = 0; i < 16; ++i) {
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 15];
    }
    run = std::min(run, 32 - run_length);
    unsigned char encoded[32];
    const int written = EVP_EncodeBlock(encoded, reinterpret_cast<const unsigned char*>(text + run), run_length);
    return std::string(reinterpret_cast<char*>(encoded), size_t(written > 0 ? written : 0));
}

}  // namespace qel::callpad
