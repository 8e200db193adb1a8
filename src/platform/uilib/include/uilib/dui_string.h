#pragma once

#include <compare>
#include <string>

#include "uilib/export.h"
#include "uilib/types.h"

namespace UiLib {

// The toolkit's wide string: a std::wstring with the operations the windows use. Positions and
// lengths count wchar_t (code points on Linux); a position past the end clamps.
class UILIB_API CDuiString {
public:
    CDuiString() = default;
    CDuiString(LPCTSTR text);
    CDuiString(LPCTSTR text, int length);
    CDuiString(std::wstring text);
    // Into the string's own buffer: a control's text or image set again at every change then
    // allocates nothing once the buffer has room. Null empties it.
    CDuiString& operator=(LPCTSTR text);

    LPCTSTR GetData() const { return text_.c_str(); }
    operator LPCTSTR() const { return text_.c_str(); }
    const std::wstring& str() const { return text_; }
    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }

    CDuiString& operator+=(const CDuiString& other);
    CDuiString& operator+=(LPCTSTR other);
    friend CDuiString operator+(const CDuiString& a, const CDuiString& b) {
        return CDuiString(a.text_ + b.text_);
    }
    friend CDuiString operator+(const CDuiString& a, LPCTSTR b);
    friend bool operator==(const CDuiString& a, const CDuiString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CDuiString& a, LPCTSTR b) { return a.Compare(b) == 0; }
    // Orders by the text (maps, sorting), never by the address the conversion to LPCTSTR gives.
    friend std::strong_ordering operator<=>(const CDuiString& a, const CDuiString& b) {
        return a.text_ <=> b.text_;
    }
    friend std::strong_ordering operator<=>(const CDuiString& a, LPCTSTR b) { return a.Compare(b) <=> 0; }

    int Compare(LPCTSTR other) const;
    int CompareNoCase(LPCTSTR other) const;

    CDuiString Left(int count) const;
    CDuiString Mid(int start, int count = -1) const;
    CDuiString Right(int count) const;
    int Find(LPCTSTR what, int start = 0) const;
    int Replace(LPCTSTR from, LPCTSTR to);
    void MakeUpper();
    void MakeLower();

    // printf-style with glibc forms (%ls for wide strings). On an encoding error or a result
    // beyond 1 MiB characters the string becomes empty and the call returns -1.
    int Format(LPCTSTR format, ...);

private:
    std::wstring text_;
};

}  // namespace UiLib
