#include "talkpane/clipboard_html.h"

#include <QString>
#include <cwctype>
#include <uilib/clipboard.h>
#include <uilib/rich_edit.h>

#include "talkpane/mention_object.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

// A local path as a file URL. "%" is written as "%25" so that the reader's percent-decoding
// gives the same path back.
std::wstring file_url(const std::wstring& path) {
    std::wstring url = L"file://";
    for (const wchar_t c : path) url += c == L'%' ? std::wstring(L"%25") : std::wstring(1, c);
    return escape_html(url, true);
}

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

}  // namespace

std::wstring escape_html(const std::wstring& text, bool attribute) {
    std::wstring out;
    for (const wchar_t c : text) {
        switch (c) {
            case L'&':
                out += L"&amp;";
                break;
            case L'<':
                out += L"&lt;";
                break;
            case L'>':
                out += L"&gt;";
                break;
            case L'"':
                out += attribute ? L"&quot;" : L"\"";
                break;
            default:
                out += c;
        }
    }
    return out;
}

copied_selection copy_selection(UiLib::CRichEditUI* edit, const UiLib::CHARRANGE& range,
                                const face_text_fn& face_text) {
    copied_selection out;
    const std::u16string text = edit->GetTextRange(range.cpMin, range.cpMax);
    std::u16string run;  // characters not yet added to the fragment, kept as UTF-16 units
    const auto flush = [&] {
        out.fragment += escape_html(QString::fromStdU16String(run).toStdWString(), false);
        run.clear();
    };
    for (long cp = range.cpMin; cp < range.cpMax; ++cp) {
        UiLib::REOBJECT object;
        if (!edit->GetObject(cp, object)) {
            const char16_t c = text[static_cast<size_t>(cp - range.cpMin)];
            out.text += c;
            if (c == u'\r') {
                flush();
                out.fragment += L"<BR />";
            } else if (c != u'\n') {
                run += c;
            }
            continue;
        }
        flush();
        if (const auto* image = dynamic_cast<const UiLib::CImageOleObject*>(object.poleobj.get())) {
            out.has_object = true;
            const std::wstring src = file_url(image->GetImagePath());
            if (image->GetImageId() < 0) {
                out.fragment += L"<IMG src=\"" + src + L"\">";
            } else {
                const std::wstring remark = face_text ? face_text(image->GetImageId()) : std::wstring();
                out.fragment += L"<IMG src=\"" + src + L"\" data-faceid=\"" +
                                std::to_wstring(image->GetImageId()) + L"\" data-facetext=\"" +
                                escape_html(remark, true) + L"\">";
            }
            out.files.push_back(image->GetImagePath());
        } else if (const auto* mention = dynamic_cast<const COleObjectAt*>(object.poleobj.get())) {
            out.has_object = true;
            const std::wstring nick = escape_html(mention->nickname(), true);
            out.fragment += L"<a id=\"atuser\" atuserid=\"" + escape_html(mention->user_id(), true) +
                            L"\" atnickname=\"" + nick + L"\" href=\"javascript:void(0);\">@" + nick +
                            L"</a>";
        }
    }
    flush();
    return out;
}

std::string html_clipboard_block(const std::wstring& fragment) {
    return UiLib::MakeHtmlFormatBlock(to_narrow(fragment));
}

std::wstring picture_source_path(const std::wstring& source) {
    if (lower(source.substr(0, 7)) == L"file://") return source.substr(7);
    return source;
}

namespace {

struct html_tag {
    std::wstring name;  // lower case
    bool closing = false;
    bool self_closing = false;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;  // names in lower case

    const std::wstring* attribute(const wchar_t* key) const {
        for (const auto& [name, value] : attributes) {
            if (name == key) return &value;
        }
        return nullptr;
    }
};

std::wstring decode_entities(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t end = text[i] == L'&' ? text.find(L';', i) : std::wstring::npos;
        if (end == std::wstring::npos || end - i > 10) {
            out += text[i];
            continue;
        }
        const std::wstring name = text.substr(i + 1, end - i - 1);
        wchar_t c = 0;
        if (name == L"amp")
            c = L'&';
        else if (name == L"lt")
            c = L'<';
        else if (name == L"gt")
            c = L'>';
        else if (name == L"quot")
            c = L'"';
        else if (name == L"apos")
            c = L'\'';
        else if (name == L"nbsp")
            c = 0xA0;
        else if (name.size() > 1 && name[0] == L'#') {
            const bool hex = name[1] == L'x' || name[1] == L'X';
            const std::wstring digits = name.substr(hex ? 2 : 1);
            wchar_t* stop = nullptr;
            const unsigned long code =
                digits.empty() ? 0 : std::wcstoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (stop && *stop == 0 && code > 0 && code <= 0x10FFFF) c = static_cast<wchar_t>(code);
        }
        if (c == 0) {
            out += text[i];
            continue;
        }
        out += c;
        i = end;
    }
    return out;
}

// Reads the tag starting at text[pos] == '<'; moves pos behind it. False for something that is
// not a tag (it is then text).
bool read_tag(const std::wstring& text, size_t& pos, html_tag& tag) {
    size_t i = pos + 1;
    tag = html_tag{};
    if (i < text.size() && text[i] == L'/') {
        tag.closing = true;
        ++i;
    }
    const size_t name_start = i;
    while (i < text.size() &&
           (std::iswalnum(static_cast<wint_t>(text[i])) || text[i] == L':' || text[i] == L'-'))
        ++i;
    if (i == name_start) return false;
    tag.name = lower(text.substr(name_start, i - name_start));
    while (i < text.size() && text[i] != L'>') {
        if (text[i] == L'/' || std::iswspace(static_cast<wint_t>(text[i]))) {
            tag.self_closing = text[i] == L'/';
            ++i;
            continue;
        }
        const size_t key_start = i;
        while (i < text.size() && text[i] != L'=' && text[i] != L'>' && text[i] != L'/' &&
               !std::iswspace(static_cast<wint_t>(text[i])))
            ++i;
        std::wstring key = lower(text.substr(key_start, i - key_start));
        std::wstring value;
        while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
        if (i < text.size() && text[i] == L'=') {
            ++i;
            while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
            if (i < text.size() && (text[i] == L'"' || text[i] == L'\'')) {
                const wchar_t quote = text[i++];
                const size_t close = text.find(quote, i);
                const size_t stop = close == std::wstring::npos ? text.size() : close;
                value = text.substr(i, stop - i);
                i = close == std::wstring::npos ? stop : stop + 1;
            } else {
                const size_t value_start = i;
                while (i < text.size() && text[i] != L'>' && !std::iswspace(static_cast<wint_t>(text[i])))
                    ++i;
                value = text.substr(value_start, i - value_start);
            }
        }
        if (!key.empty()) tag.attributes.emplace_back(std::move(key), decode_entities(value));
    }
    pos = i < text.size() ? i + 1 : i;
    return true;
}

class html_items_builder {
public:
    void text(const std::wstring& value) {
        if (value.empty()) return;
        if (!items_.empty() && items_.back().kind == html_item_kind::text) {
            items_.back().value += value;
        } else {
            items_.push_back({value, html_item_kind::text, -1, {}});
        }
    }
    void line_break() {
        if (!items_.empty()) text(L"\r\n");
    }
    void picture(const html_tag& tag) {
        has_picture_or_link_ = true;
        const std::wstring* src = tag.attribute(L"src");
        // A source whose escapes are no UTF-8 names no file that could be found.
        const std::optional<std::wstring> source = src ? url_decode(*src) : std::nullopt;
        if (!source) return;
        html_item item{*source, html_item_kind::picture, -1, {}};
        if (const std::wstring* face = tag.attribute(L"data-faceid")) {
            item.face_id = static_cast<int>(std::wcstol(face->c_str(), nullptr, 10));
        }
        items_.push_back(std::move(item));
    }
    void mention(const std::wstring& user_id, const html_tag& tag) {
        const std::wstring* nick = tag.attribute(L"atnickname");
        items_.push_back({user_id, html_item_kind::mention, -1, nick ? *nick : L""});
    }
    void link() { has_picture_or_link_ = true; }

    std::optional<std::vector<html_item>> result() {
        if (!has_picture_or_link_) return std::nullopt;
        return std::move(items_);
    }

private:
    std::vector<html_item> items_;
    bool has_picture_or_link_ = false;
};

// Skips to behind the closing tag of `name` (counting nested ones); for the contents of a
// mention anchor and of elements whose text is not content.
void skip_element(const std::wstring& text, size_t& pos, const std::wstring& name) {
    int depth = 1;
    while (pos < text.size()) {
        const size_t open = text.find(L'<', pos);
        if (open == std::wstring::npos) {
            pos = text.size();
            return;
        }
        pos = open;
        html_tag tag;
        if (!read_tag(text, pos, tag)) {
            ++pos;
            continue;
        }
        if (tag.name != name || tag.self_closing) continue;
        depth += tag.closing ? -1 : 1;
        if (depth == 0) return;
    }
}

}  // namespace

std::optional<std::vector<html_item>> read_html_items(const std::string& block) {
    const std::optional<std::string> fragment = UiLib::HtmlFormatFragment(block);
    if (!fragment || fragment->empty()) return std::nullopt;
    const std::wstring text = to_wide(*fragment);
    html_items_builder items;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find(L'<', pos);
        const size_t text_end = open == std::wstring::npos ? text.size() : open;
        items.text(decode_entities(text.substr(pos, text_end - pos)));
        pos = text_end;
        if (pos >= text.size()) break;
        if (text.compare(pos, 4, L"<!--") == 0) {
            const size_t close = text.find(L"-->", pos + 4);
            pos = close == std::wstring::npos ? text.size() : close + 3;
            continue;
        }
        if (text.compare(pos, 2, L"<!") == 0 || text.compare(pos, 2, L"<?") == 0) {
            const size_t close = text.find(L'>', pos);
            pos = close == std::wstring::npos ? text.size() : close + 1;
            continue;
        }
        html_tag tag;
        if (!read_tag(text, pos, tag)) {
            items.text(L"<");
            ++pos;
            continue;
        }
        if (tag.closing) continue;
        if (tag.name == L"img" || tag.name == L"imagedata" || tag.name == L"v:imagedata") {
            items.picture(tag);
        } else if (tag.name == L"a") {
            if (tag.attribute(L"href")) items.link();
            if (const std::wstring* user = tag.attribute(L"atuserid")) {
                items.mention(*user, tag);
                if (!tag.self_closing) skip_element(text, pos, L"a");
            }
        } else if (tag.name == L"td") {
            items.text(L"  ");
        } else if (tag.name == L"div" || tag.name == L"p" || tag.name == L"br" || tag.name == L"tr") {
            items.line_break();
        } else if ((tag.name == L"script" || tag.name == L"style" || tag.name == L"title") &&
                   !tag.self_closing) {
            skip_element(text, pos, tag.name);
        }
    }
    return items.result();
}

bool write_html_clipboard(const std::wstring& fragment) {
    return UiLib::SetClipboardHtml(html_clipboard_block(fragment));
}

bool write_text_clipboard(const std::u16string& text) {
    return UiLib::SetClipboardText(text);
}

bool write_file_list_clipboard(const std::vector<std::wstring>& paths) {
    return UiLib::SetClipboardFiles(paths);
}

bool write_bitmap_clipboard(const std::wstring& path) {
    return UiLib::SetClipboardBitmapFile(path);
}

}  // namespace qel::talkpane
