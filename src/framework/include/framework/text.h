#pragma once

#include <cstdarg>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

namespace qel::kx::utility {

// Conversions between wide text (UTF-32 here) and narrow text. "ANSI" text is UTF-8. A null
// pointer gives an empty string; ill-formed input is replaced by U+FFFD (winport's codec), never
// rejected; the conversions into wide text drop one leading U+FEFF.
std::wstring utf8_to_wide(const char* text);
std::wstring ansi_to_wide(const char* text);
std::string wide_to_utf8(const wchar_t* text);
std::string wide_to_ansi(const wchar_t* text);
std::wstring utf8_to_wide(const std::string& text);
std::string wide_to_utf8(const std::wstring& text);

// Where a file format or a hash is defined over UTF-16, at that boundary only.
std::u16string wide_to_utf16(const std::wstring& text);
std::wstring utf16_to_wide(const std::u16string& text);

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). A long input pauses 10 ms
// after every 20,480-byte slice that still has bytes after it, leaving the processor to others.
std::string base64_encode(const unsigned char* bytes, size_t count);
std::string base64_encode(const std::string& bytes);

// Formats with the wide printf rules into a string of any length; nothing on an encoding error
// or a format the rules reject.
std::optional<std::wstring> format_wide(const wchar_t* format, ...);
std::optional<std::wstring> format_wide_v(const wchar_t* format, va_list args);

// A language text's "%s" slots filled in order with `arguments` (slots beyond them stay as they
// are). The text never reaches a printf-style formatter, so a translation cannot make it read
// arguments that are not there.
std::wstring fill_text_slots(std::wstring format, std::initializer_list<std::wstring> arguments);

// The text with each CR LF line end made LF, in one pass; lone CRs stay.
std::string with_lf_line_ends(std::string text);

// Form encoding: letters and digits stay, the space becomes "+", every other byte "%XX".
std::string url_encode(const std::string& bytes);

}  // namespace qel::kx::utility
