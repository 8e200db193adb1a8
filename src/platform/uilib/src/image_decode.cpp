/*
 * Decodes pictures from bytes or a file, and encodes them as PNG. Both decoders only set up a
 * reader over their source; decode_from then reads it under the shared bound and judges success by
 * the image alone, so on failure `out` is left null.
 */
#include "image_decode.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "uilib/image_bound.h"

namespace UiLib::detail {

namespace {

bool decode_from(QImageReader& reader, QImage& out) {
    out = ReadBoundedImage(reader, kToolkitImageBound);
    return !out.isNull();
}

}  // namespace

bool decode_bounded(const QByteArray& bytes, QImage& out) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decode_from(reader, out);
}

bool decode_bounded_file(const std::wstring& path, QImage& out) {
    QImageReader reader(QString::fromStdWString(path));
    // The content decides, not the file name.
    reader.setDecideFormatFromContent(true);
    return decode_from(reader, out);
}

std::string encode_png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed write gives an empty string, not partial PNG bytes.
    if (!QImageWriter(&buffer, "png").write(image)) {
        return {};
    }
    return bytes.toStdString();
}

}  // namespace UiLib::detail
