#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uilib/export.h"
#include "uilib/types.h"

// The system clipboard and dragged data in the formats the windows exchange: Unicode text, the
// "HTML Format" block, file lists and bitmaps. UI thread only. Other programs see text as
// text/plain, the HTML block's fragment as text/html, file lists as text/uri-list and bitmaps
// as image/png; the block itself travels under a private type so that it comes back unchanged.
namespace UiLib {

inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_HDROP = 15;

// A picture taken from the clipboard or a drop: its size and the picture as PNG bytes.
struct ClipboardImage {
    int width = 0;
    int height = 0;
    std::string png;
};

// The id of a named format ("HTML Format", or a name of the caller's own): the same name gives
// the same id (from 0xC000 up); null or empty gives 0.
UILIB_API UINT RegisterClipboardFormat(LPCTSTR name);

// The "HTML Format" block around a UTF-8 fragment, offsets filled in.
UILIB_API std::string MakeHtmlFormatBlock(const std::string& fragmentUtf8);
// The fragment of a block: empty when a field is missing or its offsets are not
// 0 <= StartFragment <= EndFragment <= size.
UILIB_API std::optional<std::string> HtmlFormatFragment(const std::string& block);

// A snapshot of offered data: what the clipboard holds, or what was dropped.
class UILIB_API CDataObject {
public:
    CDataObject();
    ~CDataObject();
    CDataObject(const CDataObject&) = delete;
    CDataObject& operator=(const CDataObject&) = delete;
    CDataObject(CDataObject&&) noexcept;
    CDataObject& operator=(CDataObject&&) noexcept;

    bool HasFormat(UINT format) const;
    std::optional<std::u16string> GetText() const;
    // The "HTML Format" block; another program's HTML comes wrapped in a block with true offsets.
    std::optional<std::string> GetHtmlBlock() const;
    std::vector<std::wstring> GetFiles() const;
    // The offered picture, decoded within the bounds above.
    std::optional<ClipboardImage> GetBitmap() const;
    // Bytes of a format registered under another name.
    std::optional<std::string> GetData(UINT format) const;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Windows-style use: open, empty, set any formats, close (the data is published on close);
// or open, read, close. Calls on a clipboard that is not open fail.
UILIB_API bool OpenClipboard();
UILIB_API bool CloseClipboard();
UILIB_API bool EmptyClipboard();
UILIB_API bool IsClipboardFormatAvailable(UINT format);

UILIB_API bool SetClipboardText(const std::u16string& text);
// Refuses a block whose offsets are not sound (see HtmlFormatFragment).
UILIB_API bool SetClipboardHtml(const std::string& block);
UILIB_API bool SetClipboardFiles(const std::vector<std::wstring>& paths);
// Offers the picture file as a bitmap; false when it does not decode as a picture.
UILIB_API bool SetClipboardBitmapFile(const std::wstring& path);
UILIB_API bool SetClipboardData(UINT format, const std::string& bytes);

// What the open clipboard holds now (including what was set since it was opened).
UILIB_API bool GetClipboardDataObject(CDataObject& out);

}  // namespace UiLib
