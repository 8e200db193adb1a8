#pragma once

#include <string>

#include "qel_browser/export.h"

namespace UiLib {

// One argument of a page-function call rendered by its type: texts as a script string literal in
// double quotes, characters as '%c', floating values by "%f", small integers and bool by "%d",
// 64-bit values by "%lld"/"%llu", unsigned ones by "%u". In a literal a backslash goes before
// every double quote and backslash, and every other control character, U+2028 and U+2029 are
// written as "\uXXXX", so no text can end the literal or the script line early.
QEL_BROWSER_API std::wstring script_arg(const std::wstring& text);
QEL_BROWSER_API std::wstring script_arg(const std::string& text);
QEL_BROWSER_API std::wstring script_arg(const wchar_t* text);
QEL_BROWSER_API std::wstring script_arg(wchar_t c);
QEL_BROWSER_API std::wstring script_arg(char c);
QEL_BROWSER_API std::wstring script_arg(double value);
QEL_BROWSER_API std::wstring script_arg(float value);
QEL_BROWSER_API std::wstring script_arg(bool value);
QEL_BROWSER_API std::wstring script_arg(int value);
QEL_BROWSER_API std::wstring script_arg(short value);
QEL_BROWSER_API std::wstring script_arg(signed char value);
QEL_BROWSER_API std::wstring script_arg(long long value);
QEL_BROWSER_API std::wstring script_arg(long value);
QEL_BROWSER_API std::wstring script_arg(unsigned long long value);
QEL_BROWSER_API std::wstring script_arg(unsigned long value);
QEL_BROWSER_API std::wstring script_arg(unsigned int value);
QEL_BROWSER_API std::wstring script_arg(unsigned short value);
QEL_BROWSER_API std::wstring script_arg(unsigned char value);

// "name(arg,arg,...)", the script a page-function call runs.
template <class... Args>
std::wstring format_script_call_text(const std::wstring& function, const Args&... args) {
    std::wstring joined;
    ((joined += (joined.empty() ? L"" : L",") + script_arg(args)), ...);
    return function + L"(" + joined + L")";
}

}  // namespace UiLib
