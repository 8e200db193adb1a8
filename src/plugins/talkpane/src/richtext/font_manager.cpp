#include "talkpane/richtext/font_manager.h"

#include <QString>
#include <QStringList>
#include <cwchar>
#include <functional>
#include <uilib/picture.h>

namespace {

// The faces the chat skin names are not installed here; the installed CJK face draws in their place
// (the same fallback the chat windows rely on), while the cache keeps the names callers ask for.
constexpr const char* kInstalledCjkFace = "WenQuanYi Micro Hei";
// The faces of the start fonts, the only ones the cache holds.
constexpr const wchar_t* kDefaultFace = L"微软雅黑";
constexpr const wchar_t* kHimalayaFace = L"Microsoft Himalaya";

std::shared_ptr<const QFont> make_font(const std::wstring& face, int size, bool underline) {
    auto font = std::make_shared<QFont>();
    font->setFamilies(QStringList{QString::fromStdWString(face), QString::fromLatin1(kInstalledCjkFace)});
    font->setStyleHint(QFont::SansSerif);
    font->setPixelSize(UiLib::CDpiAware::LogicalToDevice(size));
    font->setUnderline(underline);
    return font;
}

}  // namespace

std::size_t chat_font_info_hash::operator()(const chat_font_info& info) const {
    std::size_t seed = std::hash<std::wstring>{}(info.face);
    const auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<int>{}(info.size));
    mix(static_cast<std::size_t>(info.bold) | (static_cast<std::size_t>(info.underline) << 1) |
        (static_cast<std::size_t>(info.italic) << 2));
    return seed;
}

CFontManager& CFontManager::instance() {
    static CFontManager manager;
    return manager;
}

CFontManager::CFontManager() : fonts_(8) {
    fonts_.max_load_factor(1.0f);
    AddFont(kDefaultFace, 12, false);
    AddFont(kDefaultFace, 14, false);
    AddFont(kDefaultFace, 14, true);
    AddFont(kHimalayaFace, 12, false);
    AddFont(kHimalayaFace, 14, false);
}

CFontManager::~CFontManager() = default;

font_handle CFontManager::GetFont(const wchar_t* face, int size, bool bold, bool underline,
                                  bool italic) const {
    ++keyed_lookups_;
    chat_font_info key;
    key.face = face ? face : L"";
    key.size = size;
    key.bold = bold ? 1 : 0;
    key.underline = underline ? 1 : 0;
    key.italic = italic ? 1 : 0;
    const auto found = fonts_.find(key);
    return found == fonts_.end() ? nullptr : found->font.get();
}

bool CFontManager::AddFont(const wchar_t* face, int size, bool underline) {
    chat_font_info info;
    info.face = face ? face : L"";
    info.size = size;
    info.underline = underline ? 1 : 0;
    if (fonts_.count(info)) return false;
    info.font = make_font(info.face, size, underline);
    return fonts_.insert(std::move(info)).second;
}

font_handle CFontManager::PlainFont(const wchar_t* face, int size) {
    // A sender may name any face: only the start fonts' faces are kept, so messages never grow
    // the process's fonts by more than their sizes in those faces. Every text row asks: the
    // answers are kept by face and size, without a key text made per ask.
    const bool himalaya = face && std::wcscmp(face, kHimalayaFace) == 0;
    for (const plain_font& kept : plain_)
        if (kept.himalaya == himalaya && kept.size == size) return kept.font;
    const wchar_t* kept_face = himalaya ? kHimalayaFace : kDefaultFace;
    AddFont(kept_face, size, false);
    const font_handle font = GetFont(kept_face, size, false, false, false);
    if (font) plain_.push_back(plain_font{himalaya, size, font});
    return font;
}
