#pragma once

#include <QRect>
#include <QtGlobal>
#include <functional>
#include <string>

class QPainter;

namespace UiLib::RichUI {

// Images of rows (bubble backgrounds, status icons, pictures) kept as they were drawn, by their
// description, size and the screen's pixel ratio: a frame copies the pixels instead of stretching
// the picture's nine pieces again (a long view repaints the same rows at every page and message).
// Kept only while the description's picture is the one the toolkit's image cache holds now (a
// file changed on disk draws anew); a painter that is not a plain source-over copy at whole
// device pixels draws directly. UI thread; bounded.
//
// `draw` paints the description into `where` on the painter it is given (the toolkit's DrawImage).
bool draw_kept_image(QPainter& painter, const std::wstring& description, const QRect& where,
                     const std::function<bool(QPainter&)>& draw);

// Drops this thread's kept images; how many bytes of images this thread keeps.
void drop_kept_images();
qsizetype kept_image_bytes();

// The file a description written by this plug-in names ("file='...'", "res='...'" or a bare
// name); empty when it names none that way.
std::wstring described_file(const std::wstring& description);

}  // namespace UiLib::RichUI
