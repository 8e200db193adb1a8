#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

namespace parlo::common {

// Text, time and identifier helpers used across the SDK. Nothing here throws; failed
// conversions give what was converted before the failure.
class Utils {
public:
    // Strict UTF-8 to wide text: stops at the first ill-formed sequence, encoded surrogate or
    // value above U+10FFFF; never produces a replacement character.
    static std::wstring UTF8ToUnicode(const char* text);
    static std::wstring UTF8ToUnicode(const std::string& text);  // up to the first NUL
    static std::wstring toUnicode(const std::string& text);

    // Wide text (to its NUL) into `target` of `targetSize` bytes, NUL-terminated on success.
    // On failure logs the conversion code (1 source exhausted, 2 target exhausted, 3 source
    // illegal) and keeps the bytes converted so far.
    static bool UnicodeToUTF8(const wchar_t* source, char* target, int targetSize);
    static std::string UnicodeToUTF8(const wchar_t* text);
    static std::string UnicodeToUTF8(const std::wstring& text);
    static std::string toUTF8(const std::wstring& text);

    // "w_" and 16 base-62 characters, new on every call.
    static std::string createUniqueId();

    // Local calendar time in a strftime format ("%F %T" when empty). Times above 9999999999
    // are divided by ten until they are not, so milli- and microseconds read as seconds.
    static std::string formatTime(std::int64_t time, const std::string& format);

    // The SDK's current time since 1970: the server's clock advanced by the steady clock once a
    // server time is known, else the local wall clock (with a warning).
    static std::int64_t getNowMicroseconds();
    static std::int64_t getNowMilliseconds();
    static void setCurrentServerTime(std::uint64_t serverTimeMicroseconds);

    // 1, 2, 3 ... across all threads, wrapping modulo 2^32.
    static std::uint32_t nextRequestId();
    static int getDeviceType();

    static std::string toHex(const void* data, unsigned int length);

    // "file://..." (any case): the rest of the lower-cased URL.
    static bool parseFileUrl(const std::string& url, std::string& path);
    static bool parseFileUrl(const std::wstring& url, std::wstring& path);
    static bool isHttpUrl(const std::string& url);

    // Id and text lists for log lines: "[" and every element followed by ", ", then "]" (so
    // [1, 2, ] and []). Numbers in decimal, wide text as UTF-8 to its first NUL, UTF-8 text
    // byte for byte; nothing is quoted or escaped. A set renders in ascending order.
    static std::string listToString(const std::list<uint32_t>& values);
    static std::string listToString(const std::list<std::wstring>& values);
    static std::string setToString(const std::set<int32_t>& values);
    static std::string vectorToString(const std::vector<int32_t>& values);
    static std::string vectorToString(const std::vector<std::string>& values);

    // The system's text for an errno value, without a line break ("Unknown error <code>" for a
    // code the system has no text for).
    static std::string getSystemErrorText(uint32_t code);

    // The readable form of a compiler type name (typeid(...).name()); the name itself when it
    // is not a mangled name, empty for null.
    static std::string demangle(const char* mangled);
};

}  // namespace parlo::common
