/*
 * Copies a parsed TinyXML tree into skin_element nodes with wide strings and pairs each tag with
 * the function that creates its control. widen_skin starts the walk, widen_into recurses through
 * the child elements, and builtin_maker answers from a fixed table for each of them.
 */
#include "skin_tree.h"

#include <cwchar>
#include <map>
#include <tinyxml.h>

#include "text_files.h"
#include "uilib/button.h"
#include "uilib/combo.h"
#include "uilib/container.h"
#include "uilib/edit.h"
#include "uilib/gif.h"
#include "uilib/hot_key.h"
#include "uilib/label.h"
#include "uilib/list.h"
#include "uilib/picture.h"
#include "uilib/rich_edit.h"
#include "uilib/slider.h"
#include "uilib/spin.h"
#include "uilib/tab_layout.h"
#include "uilib/tile_layout.h"
#include "uilib/tree_view.h"

namespace UiLib::detail {

namespace {

// Gives each control class a plain function of one signature, so the table can hold them all as
// pointers. The control comes from new, and the caller takes it over as a raw pointer.
template <class Control>
CControlUI* make() {
    return new Control;
}

void widen_into(const TiXmlElement& from, skin_element& to) {
    assign_from_utf8(to.tag, from.Value());
    to.make = builtin_maker(to.tag);
    for (const TiXmlAttribute* a = from.FirstAttribute(); a; a = a->Next()) {
        auto& [name, value] = to.attributes.emplace_back();
        assign_from_utf8(name, a->Name());
        assign_from_utf8(value, a->Value());
    }
    for (const TiXmlElement* child = from.FirstChildElement(); child; child = child->NextSiblingElement()) {
        // The child is filled in place. The reference stays valid during the recursion because
        // that call grows the child's own vector, not this one.
        widen_into(*child, to.children.emplace_back());
    }
}

}  // namespace

// A linear, case-sensitive search; the first match in document order wins. The pointer leads into
// this element, so it must not outlive the tree.
const std::wstring* skin_element::attribute(const wchar_t* name) const {
    for (const auto& [key, value] : attributes)
        if (key == name) return &value;
    return nullptr;
}

std::shared_ptr<const skin_element> widen_skin(const TiXmlElement& root) {
    auto tree = std::make_shared<skin_element>();
    widen_into(root, *tree);
    return tree;
}

control_maker builtin_maker(const std::wstring& tag) {
    // Built on the first call and only read afterwards. Tags must match exactly, case included:
    // "Button" has a maker, "button" gives null.
    static const std::map<std::wstring, control_maker, std::less<>> makers = {
        {L"Control", make<CControlUI>},
        {L"Container", make<CContainerUI>},
        {L"VerticalLayout", make<CVerticalLayoutUI>},
        {L"HorizontalLayout", make<CHorizontalLayoutUI>},
        {L"Label", make<CLabelUI>},
        {L"Text", make<CTextUI>},
        {L"Button", make<CButtonUI>},
        {L"Option", make<COptionUI>},
        {L"Edit", make<CEditUI>},
        {L"CheckBox", make<CCheckBoxUI>},
        {L"TabLayout", make<CTabLayoutUI>},
        {L"TileLayout", make<CTileLayoutUI>},
        {L"List", make<CListUI>},
        {L"ListHeader", make<CListHeaderUI>},
        {L"ListHeaderItem", make<CListHeaderItemUI>},
        {L"ListLabelElement", make<CListLabelElementUI>},
        {L"ListContainerElement", make<CListContainerElementUI>},
        {L"TreeView", make<CTreeViewUI>},
        {L"TreeNode", make<CTreeNodeUI>},
        {L"Combo", make<CComboUI>},
        {L"Progress", make<CProgressUI>},
        {L"Slider", make<CSliderUI>},
        {L"HotKey", make<CHotKeyUI>},
        {L"Spin", make<CSpinUI>},
        {L"GifAnim", make<CGifAnimUI>},
        {L"ButtonGif", make<CButtonGifUI>},
        {L"Picture", make<CPictureUI>},
        {L"RichEdit", make<CRichEditUI>},
    };
    const auto found = makers.find(tag);
    return found == makers.end() ? nullptr : found->second;
}

}  // namespace UiLib::detail
