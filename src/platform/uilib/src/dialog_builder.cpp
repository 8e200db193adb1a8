/*
 * Turns a skin, given as a file name or as markup text, into a tree of controls. The first Create
 * looks for an already widened skin in the cache, or else reads, checks and parses the source and
 * keeps the result. It then hands over to the second Create, which applies window settings and
 * fonts to the manager before it builds the controls. The two share the skin held in the Impl.
 */
#include "uilib/dialog_builder.h"

#include <string>
#include <tinyxml.h>

#include "attributes.h"
#include "file_watch.h"
#include "log_line.h"
#include "skin_cache.h"
#include "skin_tree.h"
#include "text_files.h"
#include "uilib/container.h"
#include "uilib/paint_manager.h"
#include "window_widget.h"
#include "winport/xml_depth.h"

namespace UiLib {

namespace {

using detail::from_utf8;

// Deeper skins would run the parser, the builder, layout and painting out of stack.
constexpr int kMaxNesting = 256;

// How a skin is named in log lines: its file name, never markup handed in as text.
std::wstring skin_name(const std::wstring& source) {
    // The first character decides, by the same rule Create uses to tell markup from a file name.
    return !source.empty() && source.front() == L'<' ? L"markup" : source;
}

// One build of a control tree from the skin's elements.
class TreeBuilder {
public:
    explicit TreeBuilder(IDialogBuilderCallback* callback) : callback_(callback) {}

    // The nesting was bounded before parsing.
    CControlUI* build(const detail::skin_element& element) {
        // The element's own factory comes first; the callback is asked only when that yields no
        // control.
        CControlUI* control = element.make ? element.make() : nullptr;
        if (!control && callback_) {
            control = callback_->CreateControl(element.tag.c_str());
        }
        if (!control) {
            detail::log_line(L"skin: unknown control <" + element.tag + L">, left out with its children");
            return nullptr;
        }
        // Attributes are applied in their stored order, before the control has any children.
        for (const auto& [name, value] : element.attributes) {
            control->SetAttribute(name.c_str(), value.c_str());
        }
        auto* container = element.children.empty() ? nullptr : dynamic_cast<CContainerUI*>(control);
        for (const detail::skin_element& child : element.children) {
            if (!container) {
                detail::log_line(L"skin: <" + element.tag + L"> holds no children");
                // One log line covers all the children, since none of them can be added.
                break;
            }
            // A child that could not be built is skipped, and its siblings are still added.
            if (CControlUI* item = build(child)) {
                container->Add(item);
            }
        }
        return control;
    }

private:
    IDialogBuilderCallback* callback_;
};

// A value the element does not hold reads as empty.
LPCTSTR text_of(const detail::skin_element& element, const wchar_t* name) {
    // The returned pointer belongs to the element or to a literal, so it is good only while the
    // skin lives.
    const std::wstring* value = element.attribute(name);
    return value ? value->c_str() : L"";
}

void read_font(const detail::skin_element& element, CPaintManagerUI& manager) {
    auto text = [&](const wchar_t* name) { return text_of(element, name); };
    TFontInfo font;
    font.sFontName = CDuiString(text(L"name"));
    font.iSize = detail::parse_int(text(L"size"));
    font.bBold = detail::parse_bool(text(L"bold"));
    font.bUnderline = detail::parse_bool(text(L"underline"));
    font.bItalic = detail::parse_bool(text(L"italic"));
    manager.AddFont(detail::parse_int(text(L"id")), font, detail::parse_bool(text(L"default")));
}

}  // namespace

struct CDialogBuilder::Impl {
    std::shared_ptr<const detail::skin_element> skin;  // null until a skin was read
};

CDialogBuilder::CDialogBuilder() : impl_(std::make_unique<Impl>()) {}

CDialogBuilder::~CDialogBuilder() = default;

// Returns null when the source is missing, unreadable, nested too deeply or without a root
// element. Otherwise the skin stays loaded, and the other overload can build from it again.
CControlUI* CDialogBuilder::Create(LPCTSTR xml, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
    std::wstring source = xml ? xml : L"";
    // Dropped first, so that after a failed load the other overload returns null and does not
    // build the previous skin.
    impl_->skin.reset();
    std::string markup;
    // A null or empty source counts as a file name, not as markup.
    const bool is_file = source.empty() || source.front() != L'<';
    std::wstring path;
    detail::file_stamp stamp;
    bool stamped = false;
    if (!is_file) {
        impl_->skin = detail::kept_markup_skin(source);
        if (impl_->skin) return Create(callback, manager, parent);
        markup = detail::to_utf8(source);
    } else {
        path = CPaintManagerUI::FindResourceFile(source.c_str()).str();
        // The stamp is taken before the file is read, so a file changed in between is kept under
        // the older stamp. Without a stamp the skin is neither looked up nor kept, and the file is
        // parsed at each call.
        stamped = !path.empty() && detail::watched_stamp(path, stamp);
        if (stamped) {
            impl_->skin = detail::kept_skin(path, stamp);
            if (impl_->skin) return Create(callback, manager, parent);
        }
        if (path.empty() || !detail::read_whole_file(detail::to_path(path), markup)) {
            detail::log_line(L"skin not found: " + source);
            return nullptr;
        }
    }
    // The depth is checked on the raw text, because the parser itself recurses into nested
    // elements.
    if (!winport::xml::nesting_within(markup, kMaxNesting)) {
        detail::log_line(L"skin unreadable: " + skin_name(source) + L": nested deeper than " +
                         std::to_wstring(kMaxNesting) + L" levels");
        return nullptr;
    }
    auto document = std::make_unique<TiXmlDocument>();
    // No row and column kept for each node: nothing reads them, and they cost a fifth of the parse.
    document->SetTabSize(0);
    document->Parse(markup.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document->Error()) {
        detail::log_line(L"skin unreadable: " + skin_name(source) + L": " + from_utf8(document->ErrorDesc()));
        return nullptr;
    }
    // Markup that parses but holds no element, such as a lone comment, ends here without a log
    // line.
    const TiXmlElement* root = document->RootElement();
    if (!root) {
        return nullptr;
    }
    // The parsed document is gone when this function returns, while the widened skin lives on in
    // the cache and the Impl, so it must not point into the document.
    std::shared_ptr<const detail::skin_element> skin = detail::widen_skin(*root);
    if (stamped) {
        detail::keep_skin(path, stamp, skin);
    } else if (!is_file) {
        detail::keep_markup_skin(source, skin);
    }
    impl_->skin = std::move(skin);
    return Create(callback, manager, parent);
}

// Each call builds a new tree from the loaded skin, so one load can serve several. A null manager
// skips the window settings and fonts.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
    const detail::skin_element* root = impl_->skin.get();
    if (!root) {
        return nullptr;
    }
    const detail::skin_element* top = root;
    // A Window element is not a control itself: its attributes configure the manager, and a single
    // child becomes the top control. An attribute that is absent leaves the manager's value as it
    // was.
    if (root->tag == L"Window") {
        if (const std::wstring* size = root->attribute(L"size"); manager && size) {
            const SIZE cx_cy = detail::parse_size(size->c_str());
            manager->SetInitSize(cx_cy.cx, cx_cy.cy);
        }
        if (const std::wstring* caption = root->attribute(L"caption"); manager && caption) {
            detail::set_caption_strip(*manager, detail::parse_rect(caption->c_str()));
        }
        if (const std::wstring* mininfo = root->attribute(L"mininfo"); manager && mininfo) {
            const SIZE least = detail::parse_size(mininfo->c_str());
            manager->SetMinInfo(least.cx, least.cy);
        }
        top = nullptr;
        // The loop goes on after the top control is found, so later fonts are registered too. With
        // children Font, VerticalLayout, Font, Label, both fonts are added, VerticalLayout is
        // built and Label is ignored.
        for (const detail::skin_element& child : root->children) {
            if (child.tag == L"Font") {
                if (manager) {
                    read_font(child, *manager);
                }
            } else if (!top) {
                top = &child;
            }
        }
    }
    CControlUI* control = top ? TreeBuilder(callback).build(*top) : nullptr;
    // When the parent is not a container, the control is still returned but attached to nothing.
    if (control && parent) {
        if (auto* container = dynamic_cast<CContainerUI*>(parent)) {
            container->Add(control);
        }
    }
    return control;
}

}  // namespace UiLib
