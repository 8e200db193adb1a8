#include "framework/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cwchar>
#include <thread>

#include "winport/utf8.h"

namespace qel::kx::utility {
namespace {

constexpr char32_t replacement_char = 0xFFFD;
constexpr char32_t byte_order_mark = 0xFEFF;

bool is_scalar_value(char32_t c) {
    return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

std::wstring decode_utf8_text(std::string_view text) {
    std::wstring out = winport::detail::from_utf8(text);
    if (!out.empty() && out.front() == static_cast<wchar_t>(byte_order_mark)) out.erase(0, 1);
    return out;
}

constexpr char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t base64_slice = 20480;

}  // namespace

std::wstring utf8_to_wide(const char* text) {
    return text ? decode_utf8_text(text) : L"";
}

std::wstring utf8_to_wide(const std::string& text) {
    return decode_utf8_text(text);
}

std::wstring ansi_to_wide(const char* text) {
    return utf8_to_wide(text);
}

std::string wide_to_utf8(const wchar_t* text) {
    return text ? winport::detail::to_utf8(text) : "";
}

std::string wide_to_utf8(const std::wstring& text) {
    return winport::detail::to_utf8(text);
}

std::string wide_to_ansi(const wchar_t* text) {
    return wide_to_utf8(text);
}

std::u16string wide_to_utf16(const std::wstring& text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (!is_scalar_value(c)) c = replacement_char;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

std::wstring utf16_to_wide(const std::u16string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out += static_cast<wchar_t>(replacement_char);
        } else {
            out += static_cast<wchar_t>(unit);
        }
    }
    return out;
}

std::string base64_encode(const unsigned char* bytes, size_t count) {
    std::string out;
    if (!bytes) return out;
    out.reserve((count + 2) / 3 * 4);
    for (size_t at = 0; at < count; at += 3) {
        const size_t group = std::min<size_t>(3, count - at);
        uint32_t bits = static_cast<uint32_t>(bytes[at]) << 16;
        if (group > 1) bits |= static_cast<uint32_t>(bytes[at + 1]) << 8;
        if (group > 2) bits |= bytes[at + 2];
        out += base64_alphabet[(bits >> 18) & 0x3F];
        out += base64_alphabet[(bits >> 12) & 0x3F];
        out += group > 1 ? base64_alphabet[(bits >> 6) & 0x3F] : '=';
        out += group > 2 ? base64_alphabet[bits & 0x3F] : '=';
        const size_t done = at + group;
        if (done < count && done / base64_slice != at / base64_slice)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return out;
}

std::string base64_encode(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::optional<std::wstring> format_wide_v(const wchar_t* format, va_list args) {
    if (!format) return std::nullopt;
    std::wstring out(256, L'\0');
    for (;;) {
        va_list attempt;
        va_copy(attempt, args);
        errno = 0;
        const int written = std::vswprintf(out.data(), out.size() + 1, format, attempt);
        va_end(attempt);
        if (written >= 0) {
            out.resize(static_cast<size_t>(written));
            return out;
        }
        // glibc reports a buffer too small with errno untouched; an encoding error (EILSEQ) or a
        // rejected format (EINVAL) fails however large the buffer.
        if (errno != 0 || out.size() > (size_t{1} << 26)) return std::nullopt;
        out.resize(out.size() * 2);
    }
}

std::optional<std::wstring> format_wide(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    auto out = format_wide_v(format, args);
    va_end(args);
    return out;
}

std::string url_encode(const std::string& bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::wstring fill_text_slots(std::wstring format, std::initializer_list<std::wstring> arguments) {
    std::size_t from = 0;
    for (const std::wstring& argument : arguments) {
        const std::size_t at = format.find(L"%s", from);
        if (at == std::wstring::npos) break;
        format.replace(at, 2, argument);
        from = at + argument.size();
    }
    return format;
}

std::string with_lf_line_ends(std::string text) {
    size_t kept = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        text[kept++] = text[at];
    }
    text.resize(kept);
    return text;
}

}  // namespace qel::kx::utility
