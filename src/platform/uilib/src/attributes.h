#pragma once

#include <cwchar>
#include <string>

#include "uilib/types.h"

// Readers of skin attribute values. Bad or missing numbers read as 0; numbers are clamped to
// +-kSkinNumberLimit so that layout arithmetic on them cannot overflow.
namespace UiLib::detail {

inline constexpr int kSkinNumberLimit = 1'000'000;

// Attribute names are dispatched by long chains of these: inline, most differ at the first letter.
inline bool same(LPCTSTR a, LPCTSTR b) {
    return a && b && a[0] == b[0] && std::wcscmp(a, b) == 0;
}
bool parse_bool(LPCTSTR value);
int parse_int(LPCTSTR value);
// "l,t,r,b" (spaces allowed; missing parts are 0).
RECT parse_rect(LPCTSTR value);
// "cx,cy".
SIZE parse_size(LPCTSTR value);
// "#AARRGGBB", "#RRGGBB" (opaque) or "0xAARRGGBB".
DWORD parse_color(LPCTSTR value);
// Reads one key='value' (or key="value") pair of a list at `pos` and moves past it; false (pos
// unchanged) when there is none.
bool read_pair(const std::wstring& text, size_t& pos, std::wstring& key, std::wstring& value);

}  // namespace UiLib::detail
