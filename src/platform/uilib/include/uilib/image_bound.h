#pragma once

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <cstdint>

#include "uilib/export.h"

// Image reads bounded by what the file's header announces, before any pixel is allocated. Qt's
// own allocation limit is one for the whole process (whoever raises it raises it for every
// reader), so each reader keeps a bound of its own.
namespace UiLib {

// The largest image a reader decodes: a side and a pixel count (a decoded pixel takes 4 bytes).
struct ImageBound {
    int max_side;
    int64_t max_pixels;

    constexpr bool Admits(QSize size) const {
        return size.width() > 0 && size.height() > 0 && size.width() <= max_side &&
               size.height() <= max_side && int64_t{size.width()} * size.height() <= max_pixels;
    }
};

// The toolkit's bound for every image it reads itself: skin images, animations, pictures of a
// rich edit, the clipboard's and drops' pictures.
inline constexpr ImageBound kToolkitImageBound{16384, int64_t{32} << 20};

// The size decoding the reader's next image allocates: Qt's header answer, or a GIF's logical
// screen where that is larger (its frames are composed on it, while Qt may answer the first
// frame's extent: a few bytes could announce 1 x 1 and decode to a canvas thousands of pixels a
// side). Invalid when the reader cannot tell.
UILIB_API QSize DecodedImageSize(QImageReader& reader);

// The reader's next image, its pixels allocated here within `bound` (a reader handed an image
// of the size and format it decodes to fills that one without asking Qt's limit); null when the
// header announces more than the bound, or nothing readable.
UILIB_API QImage ReadBoundedImage(QImageReader& reader, const ImageBound& bound);

}  // namespace UiLib
