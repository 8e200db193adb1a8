#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

// Pictures from outside data: decoded only when their header announces a size within the
// toolkit's image bound, so that a forged header sets no allocation.
namespace UiLib::detail {

bool decode_bounded(const QByteArray& bytes, QImage& out);
bool decode_bounded_file(const std::wstring& path, QImage& out);
std::string encode_png(const QImage& image);

}  // namespace UiLib::detail
