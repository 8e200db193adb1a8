#include "picview/picture_file.h"

#include <QImageReader>

namespace qel::picview {

namespace {

bool within_bounds(const QSize& size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= max_picture_side &&
           size.height() <= max_picture_side && int64_t{size.width()} * size.height() <= max_picture_pixels;
}

QString qt_path(const std::wstring& path) {
    return QString::fromStdWString(path);
}

// The size decoding will allocate. A GIF's frames are composed on its logical screen (bytes 6-9),
// while Qt's header answer may give the first frame's extent instead: a few bytes would announce
// 1 x 1 and decode to a canvas of thousands of pixels a side.
QSize decoded_size(QImageReader& reader) {
    QSize size = reader.size();
    if (reader.format() != "gif" || !reader.device()) return size;
    const QByteArray head = reader.device()->peek(10);
    if (head.size() < 10 || !head.startsWith("GIF8")) return size;
    const auto byte = [&](int at) { return static_cast<int>(static_cast<unsigned char>(head[at])); };
    return size.expandedTo(QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8));
}

// The next frame, its pixels allocated here within the viewer's bound. Qt's allocation limit is
// one for the whole process (the toolkit's own image reads keep its default, 128 MiB, below the
// viewer's largest picture); a reader handed an image of the size and format it decodes to fills
// that one without asking the limit.
QImage read_frame(QImageReader& reader) {
    const QSize size = decoded_size(reader);
    QImage frame;
    if (within_bounds(size) && reader.imageFormat() != QImage::Format_Invalid)
        frame = QImage(size, reader.imageFormat());
    if (!reader.read(&frame)) return {};
    return frame;
}

}  // namespace

picture_header read_picture_header(const std::wstring& path) {
    picture_header header;
    QImageReader reader(qt_path(path));
    if (!reader.canRead()) return header;
    header.size = decoded_size(reader);
    header.readable = within_bounds(header.size);
    header.animated = reader.supportsAnimation() && reader.imageCount() != 1;
    return header;
}

std::shared_ptr<const picture> decode_picture(const std::wstring& path) {
    QImageReader reader(qt_path(path));
    if (!reader.canRead() || !within_bounds(decoded_size(reader))) return nullptr;
    auto decoded = std::make_shared<picture>();
    int64_t pixels = 0;
    while (static_cast<int>(decoded->frames.size()) < max_picture_frames) {
        QImage frame = read_frame(reader);
        if (frame.isNull()) break;
        pixels += int64_t{frame.width()} * frame.height();
        if (!within_bounds(frame.size()) || pixels > max_picture_pixels) return nullptr;
        const int delay = reader.nextImageDelay();
        decoded->delays_ms.push_back(delay > 0 ? delay : default_frame_delay_ms);
        decoded->frames.push_back(std::move(frame));
        if (!reader.supportsAnimation() || !reader.canRead()) break;
    }
    if (decoded->frames.empty()) return nullptr;
    return decoded;
}

}  // namespace qel::picview
