#include "picview/picture_file.h"

#include <QImageReader>
#include <uilib/image_bound.h>

namespace qel::picview {

namespace {

// The viewer's largest picture lies beyond Qt's default allocation limit, which is one for the
// whole process: the viewer leaves the limit as it is and allocates each frame itself.
constexpr UiLib::ImageBound picture_bound{max_picture_side, max_picture_pixels};

QString qt_path(const std::wstring& path) {
    return QString::fromStdWString(path);
}

}  // namespace

picture_header read_picture_header(const std::wstring& path) {
    picture_header header;
    QImageReader reader(qt_path(path));
    if (!reader.canRead()) return header;
    header.size = UiLib::DecodedImageSize(reader);
    header.readable = picture_bound.Admits(header.size);
    header.animated = reader.supportsAnimation() && reader.imageCount() != 1;
    return header;
}

std::shared_ptr<const picture> decode_picture(const std::wstring& path) {
    QImageReader reader(qt_path(path));
    if (!reader.canRead() || !picture_bound.Admits(UiLib::DecodedImageSize(reader))) return nullptr;
    auto decoded = std::make_shared<picture>();
    int64_t pixels = 0;
    while (static_cast<int>(decoded->frames.size()) < max_picture_frames) {
        QImage frame = UiLib::ReadBoundedImage(reader, picture_bound);
        if (frame.isNull()) break;
        pixels += int64_t{frame.width()} * frame.height();
        if (!picture_bound.Admits(frame.size()) || pixels > max_picture_pixels) return nullptr;
        const int delay = reader.nextImageDelay();
        decoded->delays_ms.push_back(delay > 0 ? delay : default_frame_delay_ms);
        decoded->frames.push_back(std::move(frame));
        if (!reader.supportsAnimation() || !reader.canRead()) break;
    }
    if (decoded->frames.empty()) return nullptr;
    return decoded;
}

}  // namespace qel::picview
