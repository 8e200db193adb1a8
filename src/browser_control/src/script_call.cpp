#include "qel_browser/script_call.h"

#include <QString>
#include <cwchar>

namespace UiLib {

namespace {

bool needs_code(wchar_t c) {
    return c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029;
}

// The literal's body: a backslash before quotes and backslashes, "\uXXXX" for what a literal
// cannot hold as it is.
std::wstring escape_script(const std::wstring& rendered) {
    std::wstring out;
    out.reserve(rendered.size());
    for (wchar_t c : rendered) {
        if (needs_code(c)) {
            wchar_t code[8] = {};
            std::swprintf(code, 8, L"\\u%04X", static_cast<unsigned>(c));
            out += code;
            continue;
        }
        if (c == L'"' || c == L'\\') out += L'\\';
        out += c;
    }
    return out;
}

std::wstring quoted(const std::wstring& text) {
    return L"\"" + escape_script(text) + L"\"";
}

template <class T>
std::wstring printed(const wchar_t* format, T value) {
    wchar_t buffer[64] = {};
    std::swprintf(buffer, 64, format, value);
    return buffer;
}

}  // namespace

std::wstring script_arg(const std::wstring& text) {
    return quoted(text);
}
std::wstring script_arg(const std::string& text) {
    return quoted(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdWString());
}
std::wstring script_arg(const wchar_t* text) {
    return quoted(text ? text : L"");
}
std::wstring script_arg(wchar_t c) {
    return L"'" + escape_script(std::wstring(1, c)) + L"'";
}
std::wstring script_arg(char c) {
    return script_arg(static_cast<wchar_t>(static_cast<unsigned char>(c)));
}
std::wstring script_arg(double value) {
    return printed(L"%f", value);
}
std::wstring script_arg(float value) {
    return printed(L"%f", static_cast<double>(value));
}
std::wstring script_arg(bool value) {
    return printed(L"%d", value ? 1 : 0);
}
std::wstring script_arg(int value) {
    return printed(L"%d", value);
}
std::wstring script_arg(short value) {
    return printed(L"%d", static_cast<int>(value));
}
std::wstring script_arg(signed char value) {
    return printed(L"%d", static_cast<int>(value));
}
std::wstring script_arg(long long value) {
    return printed(L"%lld", value);
}
std::wstring script_arg(long value) {
    return printed(L"%lld", static_cast<long long>(value));
}
std::wstring script_arg(unsigned long long value) {
    return printed(L"%llu", value);
}
std::wstring script_arg(unsigned long value) {
    return printed(L"%llu", static_cast<unsigned long long>(value));
}
std::wstring script_arg(unsigned int value) {
    return printed(L"%u", value);
}
std::wstring script_arg(unsigned short value) {
    return printed(L"%u", static_cast<unsigned>(value));
}
std::wstring script_arg(unsigned char value) {
    return printed(L"%u", static_cast<unsigned>(value));
}

}  // namespace UiLib
