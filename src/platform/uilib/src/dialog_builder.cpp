#include "uilib/dialog_builder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tinyxml.h>

#include "attributes.h"
#include "file_watch.h"
#include "log_line.h"
#include "skin_cache.h"
#include "text_files.h"
#include "window_widget.h"
#include "uilib/button.h"
#include "uilib/combo.h"
#include "uilib/container.h"
#include "uilib/edit.h"
#include "uilib/gif.h"
#include "uilib/hot_key.h"
#include "uilib/label.h"
#include "uilib/list.h"
#include "uilib/paint_manager.h"
#include "uilib/picture.h"
#include "uilib/rich_edit.h"
#include "uilib/slider.h"
#include "uilib/spin.h"
#include "uilib/tab_layout.h"
#include "uilib/tile_layout.h"
#include "uilib/tree_view.h"

namespace UiLib {

namespace {

using detail::from_utf8;

// The tags the toolkit knows; others go to the builder callback.
CControlUI* make_builtin(const std::wstring& tag) {
    static const std::map<std::wstring, std::function<CControlUI*()>> factories = {
        {L"Control", [] { return new CControlUI; }},
        {L"Container", [] { return new CContainerUI; }},
        {L"VerticalLayout", [] { return new CVerticalLayoutUI; }},
        {L"HorizontalLayout", [] { return new CHorizontalLayoutUI; }},
        {L"Label", [] { return new CLabelUI; }},
        {L"Text", [] { return new CTextUI; }},
        {L"Button", [] { return new CButtonUI; }},
        {L"Option", [] { return new COptionUI; }},
        {L"Edit", [] { return new CEditUI; }},
        {L"CheckBox", [] { return new CCheckBoxUI; }},
        {L"TabLayout", [] { return new CTabLayoutUI; }},
        {L"TileLayout", [] { return new CTileLayoutUI; }},
        {L"List", [] { return new CListUI; }},
        {L"ListHeader", [] { return new CListHeaderUI; }},
        {L"ListHeaderItem", [] { return new CListHeaderItemUI; }},
        {L"ListLabelElement", [] { return new CListLabelElementUI; }},
        {L"ListContainerElement", [] { return new CListContainerElementUI; }},
        {L"TreeView", [] { return new CTreeViewUI; }},
        {L"TreeNode", [] { return new CTreeNodeUI; }},
        {L"Combo", [] { return new CComboUI; }},
        {L"Progress", [] { return new CProgressUI; }},
        {L"Slider", [] { return new CSliderUI; }},
        {L"HotKey", [] { return new CHotKeyUI; }},
        {L"Spin", [] { return new CSpinUI; }},
        {L"GifAnim", [] { return new CGifAnimUI; }},
        {L"ButtonGif", [] { return new CButtonGifUI; }},
        {L"Picture", [] { return new CPictureUI; }},
        {L"RichEdit", [] { return new CRichEditUI; }},
    };
    auto it = factories.find(tag);
    return it == factories.end() ? nullptr : it->second();
}

// Deeper skins would run the parser, the builder, layout and painting out of stack.
constexpr int kMaxNesting = 256;

// The ">" that ends the tag at `pos`, quoted values passed over (the end of the text when none).
// `quoted_close` tells whether a ">" stood inside a quoted value.
size_t tag_end(const std::string& xml, size_t pos, bool& quoted_close) {
    char quote = 0;
    quoted_close = false;
    for (; pos < xml.size() && (quote || xml[pos] != '>'); ++pos) {
        if (quote ? xml[pos] == quote : xml[pos] == '"' || xml[pos] == '\'') {
            quote = quote ? 0 : xml[pos];
        }
        quoted_close = quoted_close || (quote && xml[pos] == '>');
    }
    return pos;
}

// Whether the elements of the markup nest deeper than `cap` (the root element is level 1), read
// in one pass the way the parser reads them: comments, character data, declarations and
// processing instructions hold no elements, a ">" inside a quoted value of an element ends no
// tag, "/>" closes its element at once. Counts never less than the parser would nest: a
// declaration or processing instruction with a quoted ">" (which the parser ends at that ">" or
// behind the quote, depending on the attribute) counts as too deep.
bool nests_deeper_than(const std::string& xml, int cap) {
    int depth = 0;
    size_t pos = 0;
    const auto skip_past = [&](const char* end, size_t from) {
        const size_t at = xml.find(end, from);
        pos = at == std::string::npos ? xml.size() : at + std::strlen(end);
    };
    bool quoted_close = false;
    while ((pos = xml.find('<', pos)) != std::string::npos) {
        if (xml.compare(pos, 4, "<!--") == 0) {
            skip_past("-->", pos + 4);
        } else if (xml.compare(pos, 9, "<![CDATA[") == 0) {
            skip_past("]]>", pos + 9);
        } else if (xml.compare(pos, 2, "</") == 0) {
            depth = std::max(0, depth - 1);
            skip_past(">", pos + 2);
        } else if (xml.compare(pos, 2, "<!") == 0) {
            skip_past(">", pos + 2);
        } else if (xml.compare(pos, 2, "<?") == 0) {
            tag_end(xml, pos + 2, quoted_close);
            if (quoted_close) {
                return true;
            }
            skip_past(">", pos + 2);
        } else {
            const size_t end = tag_end(xml, pos + 1, quoted_close);
            const bool empty = end < xml.size() && xml[end - 1] == '/';
            if (!empty && ++depth > cap) {
                return true;
            }
            pos = end;
        }
    }
    return false;
}

// How a skin is named in log lines: its file name, never markup handed in as text.
std::wstring skin_name(const std::wstring& source) {
    return !source.empty() && source.front() == L'<' ? L"markup" : source;
}

// One build of a control tree from the skin's elements.
class TreeBuilder {
public:
    explicit TreeBuilder(IDialogBuilderCallback* callback) : callback_(callback) {}

    // The nesting was bounded before parsing.
    CControlUI* build(const TiXmlElement& element) {
        std::wstring tag = from_utf8(element.Value());
        CControlUI* control = make_builtin(tag);
        if (!control && callback_) {
            control = callback_->CreateControl(tag.c_str());
        }
        if (!control) {
            detail::log_line(L"skin: unknown control <" + tag + L">, left out with its children");
            return nullptr;
        }
        for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            detail::assign_from_utf8(name_, a->Name());
            detail::assign_from_utf8(value_, a->Value());
            control->SetAttribute(name_.c_str(), value_.c_str());
        }
        auto* container = dynamic_cast<CContainerUI*>(control);
        for (const TiXmlElement* child = element.FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            if (!container) {
                detail::log_line(L"skin: <" + tag + L"> holds no children");
                break;
            }
            if (CControlUI* item = build(*child)) {
                container->Add(item);
            }
        }
        return control;
    }

private:
    IDialogBuilderCallback* callback_;
    // An element's attributes widened one after another into the same storage.
    std::wstring name_;
    std::wstring value_;
};

void read_font(const TiXmlElement& element, CPaintManagerUI& manager) {
    auto text = [&](const char* name) { return from_utf8(element.Attribute(name)); };
    TFontInfo font;
    font.sFontName = CDuiString(text("name"));
    font.iSize = detail::parse_int(text("size").c_str());
    font.bBold = detail::parse_bool(text("bold").c_str());
    font.bUnderline = detail::parse_bool(text("underline").c_str());
    font.bItalic = detail::parse_bool(text("italic").c_str());
    manager.AddFont(detail::parse_int(text("id").c_str()), font, detail::parse_bool(text("default").c_str()));
}

}  // namespace

struct CDialogBuilder::Impl {
    std::shared_ptr<const TiXmlDocument> document;  // null until a skin was read
};

CDialogBuilder::CDialogBuilder() : impl_(std::make_unique<Impl>()) {}

CDialogBuilder::~CDialogBuilder() = default;

CControlUI* CDialogBuilder::Create(LPCTSTR xml, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
    std::wstring source = xml ? xml : L"";
    impl_->document.reset();
    std::string markup;
    const bool is_file = source.empty() || source.front() != L'<';
    std::wstring path;
    detail::file_stamp stamp;
    bool stamped = false;
    if (!is_file) {
        impl_->document = detail::kept_markup_skin(source);
        if (impl_->document) return Create(callback, manager, parent);
        markup = detail::to_utf8(source);
    } else {
        path = CPaintManagerUI::FindResourceFile(source.c_str()).str();
        stamped = !path.empty() && detail::watched_stamp(path, stamp);
        if (stamped) {
            impl_->document = detail::kept_skin(path, stamp);
            if (impl_->document) return Create(callback, manager, parent);
        }
        if (path.empty() || !detail::read_whole_file(detail::to_path(path), markup)) {
            detail::log_line(L"skin not found: " + source);
            return nullptr;
        }
    }
    if (nests_deeper_than(markup, kMaxNesting)) {
        detail::log_line(L"skin unreadable: " + skin_name(source) + L": nested deeper than " +
                         std::to_wstring(kMaxNesting) + L" levels");
        return nullptr;
    }
    auto document = std::make_shared<TiXmlDocument>();
    // No row and column kept for each node: nothing reads them, and they cost a fifth of the parse.
    document->SetTabSize(0);
    document->Parse(markup.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document->Error()) {
        detail::log_line(L"skin unreadable: " + skin_name(source) + L": " + from_utf8(document->ErrorDesc()));
        return nullptr;
    }
    if (stamped) {
        detail::keep_skin(path, stamp, document);
    } else if (!is_file) {
        detail::keep_markup_skin(source, document);
    }
    impl_->document = std::move(document);
    return Create(callback, manager, parent);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
    const TiXmlElement* root = impl_->document ? impl_->document->RootElement() : nullptr;
    if (!root) {
        return nullptr;
    }
    const TiXmlElement* top = root;
    if (std::string(root->Value()) == "Window") {
        if (manager && root->Attribute("size")) {
            SIZE size = detail::parse_size(from_utf8(root->Attribute("size")).c_str());
            manager->SetInitSize(size.cx, size.cy);
        }
        if (manager && root->Attribute("caption")) {
            detail::set_caption_strip(*manager, detail::parse_rect(from_utf8(root->Attribute("caption")).c_str()));
        }
        if (manager && root->Attribute("mininfo")) {
            SIZE least = detail::parse_size(from_utf8(root->Attribute("mininfo")).c_str());
            manager->SetMinInfo(least.cx, least.cy);
        }
        top = nullptr;
        for (const TiXmlElement* child = root->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            if (std::string(child->Value()) == "Font") {
                if (manager) {
                    read_font(*child, *manager);
                }
            } else if (!top) {
                top = child;
            }
        }
    }
    CControlUI* control = top ? TreeBuilder(callback).build(*top) : nullptr;
    if (control && parent) {
        if (auto* container = dynamic_cast<CContainerUI*>(parent)) {
            container->Add(control);
        }
    }
    return control;
}

}  // namespace UiLib
