/*
 * Creates the two kinds of row in the tribe tree: headings styled entirely in code, and tribe rows
 * filled from a skin layout. Both keep the paint manager they were created with, because
 * add_child_row needs it to build a child under an existing row. Picture, name and tag have their
 * own setters, which do nothing when the layout lacks the control.
 */
#include <uilib/button.h>
#include <uilib/label.h>

#include "framework_ui/row_marks.h"
#include "peoplepane/plugin_services.h"
#include "peoplepane/tree_rows.h"

namespace qel::peoplepane {

namespace {

UiLib::CDialogBuilder& tribe_builder() {
    static UiLib::CDialogBuilder builder;
    return builder;
}

}  // namespace

std::unique_ptr<tree_tribe_item> tree_tribe_item::create_group_row(const wchar_t* caption,
                                                                   UiLib::CPaintManagerUI* manager) {
    auto row = std::make_unique<tree_tribe_item>();
    row->group_ = true;
    row->manager_ = manager;
    row->SetVisibleDottedLine(true);
    row->SetDottedLineWidth(10);
    UiLib::COptionUI* folder = row->GetFolderButton();
    // The unselected folder button shows the collapse image and the selected one the expand image;
    // the hot variants repeat them, so hovering does not change the picture.
    folder->SetAttribute(L"normalimage", L"public/tree/tree_collapse.png");
    folder->SetAttribute(L"hotimage", L"public/tree/tree_collapse.png");
    folder->SetAttribute(L"selectedimage", L"public/tree/tree_expand.png");
    folder->SetAttribute(L"selectedhotimage", L"public/tree/tree_expand.png");
    folder->SetFixedWidth(13);
    folder->SetFixedHeight(13);
    // The top margin of 10 and the button's height of 13 leave 9 below it in the row of 32, which
    // puts the button near the middle.
    folder->SetPadding({0, 10, 0, 0});
    UiLib::COptionUI* text = row->GetItemButton();
    text->SetFont(2);
    text->SetText(caption ? caption : L"");
    text->SetTextColor(0xff333333);
    text->SetTextPadding({5, 0, 0, 0});
    row->SetFixedHeight(32);
    row->GetCheckBox()->SetVisible(false);
    return row;
}

std::unique_ptr<tree_tribe_item> tree_tribe_item::create_tribe_row(const tree_item_info& info,
                                                                   UiLib::CPaintManagerUI* manager) {
    auto row = std::make_unique<tree_tribe_item>();
    row->manager_ = manager;
    if (row->build(tribe_builder(), L"peoplepane/tree_tribe_item.xml", manager, info)) {
    row->set_tribe_picture(info.picture.c_str());
        row->set_tribe_name(info.name.c_str());
        row->show_tribe_tag(id_of(info.id.c_str()));
    }
    row->use_contact_height();
    return row;
}

tree_tribe_item* tree_tribe_item::add_child_row(const tree_item_info& info, bool at_top) {
    std::unique_ptr<tree_tribe_item> child = create_tribe_row(info, manager_);
    // The child count as index appends: with 3 children the new row goes in at 3. If the insertion
    // fails, the unique_ptr still owns the row and deletes it on return.
    if (!AddAt(child.get(), at_top ? 0 : GetCountChild())) return nullptr;
    // The tree holds the row now, so ownership is given up here and the caller gets a plain
    // pointer it must not delete.
    return child.release();
}

void tree_tribe_item::set_tribe_picture(const wchar_t* path) {
    if (auto* picture = find_control(L"tribe_pic"))
        picture->SetBkImage((L"file='" + std::wstring(path ? path : L"") + L"' zoomalg='bilinear'").c_str());
}

void tree_tribe_item::set_tribe_name(const wchar_t* text) {
    if (auto* name = find_control(L"name")) name->SetText(text ? text : L"");
}

void tree_tribe_item::show_tribe_tag(uint32_t tribe_id) {
    auto* tag = dynamic_cast<UiLib::CLabelUI*>(find_control(L"lab_group_tag"));
    kx::statebank_wrapper* data = services().global_data;
    if (!tag || !data || !data->tribe_mgr) return;
    const int32_t type = data->tribe_mgr->get_tribe_type(tribe_id);
    // A negative type leaves the tag as the layout made it. The call is qualified because the
    // plain name would find this method instead.
    if (type >= 0) kx::ui::show_tribe_tag(*tag, type);
}

}  // namespace qel::peoplepane
