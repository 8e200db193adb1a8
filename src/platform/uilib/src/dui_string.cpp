/*
 * A wide string over std::wstring with int positions and lengths, where null text mostly reads as
 * empty and out-of-range positions are clamped. Format has two paths: texts with only plain
 * integers are written directly, and the rest go through vswprintf with a growing buffer.
 */
#include "uilib/dui_string.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <string>
#include <vector>

namespace UiLib {

namespace {

std::wstring lowered(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

int sign(int value) {
    // Reduces a comparison result of whatever size to -1, 0 or 1.
    return (value > 0) - (value < 0);
}

size_t clamp_pos(const std::wstring& text, int pos) {
    // For a text of four characters, -3 gives 0 and 10 gives 4, so the result is a valid start for
    // substr.
    return pos < 0 ? 0 : std::min(static_cast<size_t>(pos), text.size());
}

}  // namespace

CDuiString::CDuiString(LPCTSTR text) : text_(text ? text : L"") {}

CDuiString::CDuiString(LPCTSTR text, int length) {
    if (text) {
        // The copy ends at the terminator or after length characters, whichever comes first, so a
        // text with a given length needs no terminator within it. A negative length takes the
        // whole text.
        text_ =
            length < 0 ? std::wstring(text) : std::wstring(text, wcsnlen(text, static_cast<size_t>(length)));
    }
}

CDuiString::CDuiString(std::wstring text) : text_(std::move(text)) {}

CDuiString& CDuiString::operator=(LPCTSTR text) {
    text_.assign(text ? text : L"");
    return *this;
}

CDuiString& CDuiString::operator+=(const CDuiString& other) {
    text_ += other.text_;
    return *this;
}

CDuiString& CDuiString::operator+=(LPCTSTR other) {
    if (other) {
        text_ += other;
    }
    return *this;
}

CDuiString operator+(const CDuiString& a, LPCTSTR b) {
    CDuiString result(a);
    result += b;
    return result;
}

int CDuiString::Compare(LPCTSTR other) const {
    return sign(text_.compare(other ? other : L""));
}

int CDuiString::CompareNoCase(LPCTSTR other) const {
    return sign(lowered(text_).compare(lowered(other ? other : L"")));
}

CDuiString CDuiString::Left(int count) const {
    return CDuiString(text_.substr(0, clamp_pos(text_, count)));
}

CDuiString CDuiString::Mid(int start, int count) const {
    size_t from = clamp_pos(text_, start);
    // A start beyond the end was clamped to the size, where substr gives an empty text; unclamped,
    // it would throw. A negative count means the rest of the text.
    return CDuiString(text_.substr(from, count < 0 ? std::wstring::npos : static_cast<size_t>(count)));
}

CDuiString CDuiString::Right(int count) const {
    size_t n = clamp_pos(text_, count);
    return CDuiString(text_.substr(text_.size() - n));
}

int CDuiString::Find(LPCTSTR what, int start) const {
    if (!what) {
        return -1;
    }
    // An empty needle is found at the clamped start itself.
    size_t pos = text_.find(what, clamp_pos(text_, start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CDuiString::Replace(LPCTSTR from, LPCTSTR to) {
    // An empty needle would match at each position without consuming anything, so it replaces
    // nothing.
    if (!from || !*from) {
        return 0;
    }
    std::wstring needle(from);
    std::wstring replacement(to ? to : L"");
    int count = 0;
    // The search resumes behind the inserted text, so a replacement that contains the needle still
    // ends: "a" to "aa" turns "aba" into "aabaa" and returns 2.
    for (size_t pos = text_.find(needle); pos != std::wstring::npos;
         pos = text_.find(needle, pos + replacement.size())) {
        text_.replace(pos, needle.size(), replacement);
        ++count;
    }
    return count;
}

void CDuiString::MakeUpper() {
    std::transform(text_.begin(), text_.end(), text_.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
}

void CDuiString::MakeLower() {
    text_ = lowered(text_);
}

namespace {

// Whether `format`'s only conversions are "%d" and "%%": those are written as vswprintf writes
// them without its stream's set-up, which was most of a counter's text formatted at every tick.
bool only_plain_ints(const wchar_t* format) {
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') continue;
        // A width as in "%5d" sends the format to vswprintf, and so does a lone "%" at the end,
        // where p[1] is the terminator.
        if (p[1] != L'd' && p[1] != L'%') return false;
        // Skips the second character, so that in "%%d" the "d" is read as plain text.
        ++p;
    }
    return true;
}

// `value` in decimal, as "%d" writes it (std::to_wstring writes it through vswprintf).
void append_int(std::wstring& out, int value) {
    // Room for the ten digits and sign of a 32-bit int, filled from the back.
    wchar_t digits[12];
    wchar_t* const end = digits + std::size(digits);
    wchar_t* first = end;
    // Negated as unsigned, because the lowest int has no positive counterpart: -2147483648 gives
    // 2147483648.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    // The body runs at least once, so 0 is written as "0".
    do {
        *--first = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--first = L'-';
    out.append(first, end);
}

// Call this only for a format that only_plain_ints accepted: whatever follows a percent sign,
// other than a second one, is taken as an int argument.
int format_plain_ints(std::wstring& out, const wchar_t* format, va_list args) {
    // One allocation for a counter's text, not one per doubling as it grows.
    out.reserve(wcslen(format) + 24);
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') {
            out += *p;
        } else if (*++p == L'%') {
            out += L'%';
        } else {
            append_int(out, va_arg(args, int));
        }
    }
    return static_cast<int>(out.size());
}

}  // namespace

int CDuiString::Format(LPCTSTR format, ...) {
    // Cleared before the arguments are read, so none of them may point into this string's own
    // text.
    text_.clear();
    if (!format) {
        return 0;
    }
    if (only_plain_ints(format)) {
        va_list args;
        va_start(args, format);
        const int written = format_plain_ints(text_, format, args);
        va_end(args);
        return written;
    }
    // vswprintf reports a small buffer and an encoding error alike; growing stops at the cap.
    // Most texts fit the first buffer, which is on the stack (texts are formatted per tick).
    constexpr size_t kMaxChars = size_t{1} << 20;
    wchar_t first[256];
    std::vector<wchar_t> grown;
    wchar_t* buffer = first;
    size_t size = std::size(first);
    while (true) {
        va_list args;
        // The argument list is started anew for each attempt, since vswprintf uses it up.
        va_start(args, format);
        int written = vswprintf(buffer, size, format, args);
        va_end(args);
        if (written >= 0) {
            text_.assign(buffer, static_cast<size_t>(written));
            return written;
        }
        // Sizes double from 256 to 1048576 characters; if that last attempt fails too, the result
        // is -1 and the text stays empty.
        if (size >= kMaxChars) {
            return -1;
        }
        size *= 2;
        grown.resize(size);
        buffer = grown.data();
    }
}

}  // namespace UiLib
