#include "statebank/picture_check.h"

#include <QImage>
#include <QImageReader>
#include <QString>

namespace statebank {

bool is_readable_picture(const std::wstring& path) {
    QImageReader reader(QString::fromStdWString(path));
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    return !picture.isNull();
}

}  // namespace statebank
