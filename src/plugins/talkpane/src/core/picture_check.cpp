#include "talkpane/picture_check.h"

#include <QImage>
#include <QImageReader>
#include <QString>

namespace qel::talkpane {

namespace {

// Avatars and chat pictures stay far below this (an 8192 x 8192 picture).
constexpr qint64 most_pixels = qint64{8192} * 8192;

}  // namespace

bool is_picture_file(const std::wstring& path) {
    QImageReader reader(QString::fromStdWString(path));
    if (!reader.canRead()) return false;
    const QSize size = reader.size();
    if (!size.isValid() || qint64{size.width()} * size.height() > most_pixels) return false;
    return !reader.read().isNull();
}

}  // namespace qel::talkpane
