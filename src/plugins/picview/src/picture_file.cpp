#include "picview/picture_file.h"

#include <QImageReader>
#include <mutex>

namespace qel::picview {

namespace {

// Qt refuses any image above 128 MiB by default, which is a third of the largest picture the
// viewer shows; the header checks above are the viewer's bound, so Qt's is raised to match
// them (Qt keeps one limit per process; it is only ever raised here).
void allow_largest_picture() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int needed_mib = static_cast<int>((max_picture_pixels * 4) >> 20) + 1;
        const int current = QImageReader::allocationLimit();
        if (current != 0 && current < needed_mib) QImageReader::setAllocationLimit(needed_mib);
    });
}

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
    allow_largest_picture();
    QImageReader reader(qt_path(path));
    if (!reader.canRead() || !within_bounds(decoded_size(reader))) return nullptr;
    auto decoded = std::make_shared<picture>();
    int64_t pixels = 0;
    while (static_cast<int>(decoded->frames.size()) < max_picture_frames) {
        QImage frame = reader.read();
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
