#include <cstring>
#include <cwchar>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"

// Wide text is UTF-32 here; formats defined over UTF-16 convert at their own boundary.
static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32");

namespace parlo::common {
namespace {

enum ConversionResult { converted = 0, sourceExhausted = 1, targetExhausted = 2, sourceIllegal = 3 };

// Decodes one well-formed UTF-8 sequence at `text` (of `size` bytes); 0 when it is not one.
std::size_t decodeUtf8(const unsigned char* text, std::size_t size, char32_t& value) {
    const unsigned char lead = text[0];
    std::size_t length;
    char32_t min;
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    if (lead < 0xC2 || lead > 0xF4) return 0;
    if (lead < 0xE0) {
        length = 2;
        min = 0x80;
        value = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        min = 0x800;
        value = lead & 0x0F;
    } else {
        length = 4;
        min = 0x10000;
        value = lead & 0x07;
    }
    if (size < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (text[i] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

// Appends `source` (to its NUL) as UTF-8, never letting `out` grow beyond `limit` bytes.
ConversionResult encodeUtf8(const wchar_t* source, std::string& out, std::size_t limit) {
    for (; *source; ++source) {
        const auto value = static_cast<char32_t>(*source);
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return sourceIllegal;
        char bytes[4];
        std::size_t length;
        if (value < 0x80) {
            bytes[0] = static_cast<char>(value);
            length = 1;
        } else if (value < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (value >> 6));
            bytes[1] = static_cast<char>(0x80 | (value & 0x3F));
            length = 2;
        } else if (value < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | (value >> 12));
            bytes[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (value & 0x3F));
            length = 3;
        } else {
            bytes[0] = static_cast<char>(0xF0 | (value >> 18));
            bytes[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (value & 0x3F));
            length = 4;
        }
        if (out.size() + length > limit) return targetExhausted;
        out.append(bytes, length);
    }
    return converted;
}

// Converts to `out`; logs a failure under the caller's name.
bool toUtf8Logged(const wchar_t* source, std::string& out, std::size_t limit) {
    const ConversionResult result = encodeUtf8(source, out, limit);
    if (result == converted) return true;
    PARLO_LOG_AS(log::error, "parlo::common::Utils::UnicodeToUTF8")
        << "ConvertUTF16toUTF8 failed. "
        << " result=" << static_cast<int>(result) << ",";
    return false;
}

}  // namespace

std::wstring Utils::UTF8ToUnicode(const char* text) {
    std::wstring result;
    if (!text) return result;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const std::size_t size = std::strlen(text);
    for (std::size_t at = 0; at < size;) {
        char32_t value;
        const std::size_t length = decodeUtf8(bytes + at, size - at, value);
        if (length == 0) break;
        result += static_cast<wchar_t>(value);
        at += length;
    }
    return result;
}

std::wstring Utils::UTF8ToUnicode(const std::string& text) {
    return UTF8ToUnicode(text.c_str());
}

std::wstring Utils::toUnicode(const std::string& text) {
    return UTF8ToUnicode(text.c_str());
}

bool Utils::UnicodeToUTF8(const wchar_t* source, char* target, int targetSize) {
    if (!source || !target || targetSize <= 0) return false;
    std::string out;
    const bool ok = toUtf8Logged(source, out, static_cast<std::size_t>(targetSize) - 1);
    std::memcpy(target, out.data(), out.size());
    if (ok) target[out.size()] = '\0';
    return ok;
}

std::string Utils::UnicodeToUTF8(const wchar_t* text) {
    std::string out;
    if (text) toUtf8Logged(text, out, std::string::npos);
    return out;
}

std::string Utils::UnicodeToUTF8(const std::wstring& text) {
    return UnicodeToUTF8(text.c_str());
}

std::string Utils::toUTF8(const std::wstring& text) {
    return UnicodeToUTF8(text.c_str());
}

}  // namespace parlo::common
