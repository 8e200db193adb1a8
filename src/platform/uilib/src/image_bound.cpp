/*
 * Decides from an image's declared size whether to decode it at all, so an oversized picture is
 * refused before its pixels are allocated.
 */
#include "uilib/image_bound.h"

#include <QIODevice>

namespace UiLib {

QSize DecodedImageSize(QImageReader& reader) {
    const QSize size = reader.size();
    if (reader.format() != "gif" || !reader.device()) return size;
    // Peeking leaves the read position alone, so the decoder still starts at the beginning.
    const QByteArray head = reader.device()->peek(10);
    if (head.size() < 10 || !head.startsWith("GIF8")) return size;
    const auto byte = [&](int at) { return static_cast<int>(static_cast<unsigned char>(head[at])); };
    // Width and height are stored low byte first: 0x40, 0x01 gives 320. The larger value wins in
    // each direction.
    return size.expandedTo(QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8));
}

QImage ReadBoundedImage(QImageReader& reader, const ImageBound& bound) {
    const QSize size = DecodedImageSize(reader);
    if (!bound.Admits(size)) return {};
    QImage image;
    if (reader.imageFormat() != QImage::Format_Invalid) image = QImage(size, reader.imageFormat());
    if (!reader.read(&image)) return {};
    return image;
}

}  // namespace UiLib
