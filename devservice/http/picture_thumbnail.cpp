#include "peers/loopback/picture_thumbnail.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace peers::loopback {

std::optional<picture_facts> read_picture(const std::string& bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull() || format.isEmpty()) return std::nullopt;
    const int edge = picture_facts::thumbnail_edge;
    const QImage small = image.width() > edge || image.height() > edge
                             ? image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : image;
    QByteArray png;
    QBuffer target(&png);
    target.open(QIODevice::WriteOnly);
    if (!small.save(&target, "PNG")) return std::nullopt;
    return picture_facts{format.toLower().toStdString(), png.toStdString()};
}

}  // namespace peers::loopback
