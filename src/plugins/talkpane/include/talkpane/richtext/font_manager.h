#pragma once

#include <QFont>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

// The handful of fonts message text is drawn with: made once at load, shared for the life of the
// process and never deleted, so a handle stays valid wherever it was handed out.
using font_handle = const QFont*;

struct chat_font_info {
    // Not part of the identity; owned by the entry, never replaced once the entry is cached.
    std::shared_ptr<const QFont> font;
    std::wstring face = L"微软雅黑";
    int size = 12;
    unsigned char bold = 0;
    unsigned char underline = 0;
    unsigned char italic = 0;

    bool operator==(const chat_font_info& other) const {
        return face == other.face && size == other.size && bold == other.bold &&
               underline == other.underline && italic == other.italic;
    }
};

struct chat_font_info_hash {
    std::size_t operator()(const chat_font_info& info) const;
};

class CFontManager {
public:
    // The process-wide cache, made with its start fonts on first use.
    static CFontManager& instance();

    CFontManager();
    virtual ~CFontManager();
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // The cached font of that identity, or none: never creates one. A null face is an empty one.
    font_handle GetFont(const wchar_t* face, int size, bool bold, bool underline, bool italic) const;
    // Makes and caches the regular, upright font unless the identity is cached already.
    bool AddFont(const wchar_t* face, int size, bool underline);
    // The plain font of `face` and `size` (no bold, underline or italic), added at its first ask; a
    // face other than the start fonts' is drawn in the default face ("微软雅黑") and never kept.
    font_handle PlainFont(const wchar_t* face, int size);
    // The look-ups by identity so far (each makes a key with its face's text).
    size_t KeyedLookups() const { return keyed_lookups_; }

private:
    struct plain_font {
        bool himalaya;
        int size;
        font_handle font;
    };
    std::unordered_set<chat_font_info, chat_font_info_hash> fonts_;
    // The plain fonts handed out, a few sizes in two faces.
    std::vector<plain_font> plain_;
    mutable size_t keyed_lookups_ = 0;
};
