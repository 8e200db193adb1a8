#include "render.h"

#include <map>

#include "log_line.h"

namespace UiLib::detail {

QFont to_qfont(const TFontInfo& font) {
    QFont result;
    if (!font.sFontName.IsEmpty()) {
        result.setFamily(to_qstring(font.sFontName.str()));
    }
    result.setPixelSize(font.iSize > 0 ? font.iSize : 12);
    result.setBold(font.bBold);
    result.setUnderline(font.bUnderline);
    result.setItalic(font.bItalic);
    return result;
}

QImage load_image(const std::wstring& name) {
    // UI thread only, like all painting.
    static std::map<std::wstring, QImage> cache;
    auto it = cache.find(name);
    if (it != cache.end()) {
        return it->second;
    }
    CDuiString path = CPaintManagerUI::FindResourceFile(name.c_str());
    QImage image;
    if (path.IsEmpty() || !image.load(to_qstring(path.str()))) {
        log_line(L"image not found or unreadable: " + name);
    }
    cache.emplace(name, image);
    return image;
}

}  // namespace UiLib::detail
