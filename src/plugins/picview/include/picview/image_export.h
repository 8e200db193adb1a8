#pragma once

#include <string>

class QWidget;

// Taking the shown picture out of the client: onto the clipboard, or into a file the user picks.
// The picture's file is never changed. UI thread.
namespace qel::picview {

// The HTML fragment that references the picture: its file as a percent-encoded file:/// URL, so
// no character of the path can leave the attribute.
std::string image_html_fragment(const std::wstring& path);

// Offers the picture three ways at once: the "HTML Format" block of the fragment, the file, and
// the picture itself (left out when the file does not decode). False when the clipboard could
// not be opened or emptied (it is left as it was).
bool copy_image_to_clipboard(const std::wstring& path);

// Asks where to save `source` (the toolkit's save dialog, proposing `proposed`, the source's
// extension as the filter and default suffix) and copies it there: a temporary file beside the target, renamed over it once complete. False when cancelled
// or the copy failed.
bool save_file_as(QWidget* owner, const std::wstring& source, const std::wstring& proposed);

}  // namespace qel::picview
