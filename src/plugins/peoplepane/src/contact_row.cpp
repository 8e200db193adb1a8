/*
 * Builds the tag, name and layout that the rows of both contacts trees share, and turns presence
 * and device into image strings for a friend's picture. The tag is stored before the template is
 * built, so a row whose build fails still carries it.
 */
#include "peoplepane/tree_rows.h"

#include <uilib/button.h>
#include <uilib/label.h>

#include "framework_ui/row_marks.h"

namespace qel::peoplepane {

// The offline test comes first, so a hidden user (presence 3) gets a grey picture whatever the
// device. Both fore and keep_fore stay at their defaults there, which means an empty foreground,
// not the old badge.
picture_images buddy_picture_images(const std::wstring& path, int32_t presence, int32_t device) {
    picture_images images;
    if (drawn_offline(presence)) {
        images.back = L"file='" + path + L"' zoomalg='bilinear' gray='true'";
        return images;
    }
    const kx::ui::presence_badge badge = kx::ui::badge_of(device, presence, false);
    images.keep_fore = !badge.known_device;
    if (badge.file) images.fore = L"file='" + std::wstring(badge.file) + L"' dest='" + badge.dest + L"'";
    images.back = L"file='" + path + L"' zoomalg='bilinear'";
    return images;
}

void contact_row::CalLocation(UiLib::CTreeNodeUI* node) {
    // Children sit at their parent's indent: the tree shows its levels by the group rows alone.
    node->SetVisibleDottedLine(true);
    // The child copies this row's own line width, so a 10 wide parent gives a 10 wide child.
    node->SetDottedLineWidth(GetDottedLine()->GetFixedWidth());
    node->SetParentNode(this);
    node->GetItemButton()->SetGroup(GetItemButton()->GetGroup());
    node->SetTreeView(GetTreeView());
}

bool contact_row::build(UiLib::CDialogBuilder& builder, const wchar_t* xml, UiLib::CPaintManagerUI* manager,
                        const tree_item_info& info) {
    auto tag = std::make_unique<tree_item_tag>();
    tag->id = info.id;
    tag->ent_id = info.ent_id;
    tag->depart_id = info.depart_id;
    tag->kind = info.kind;
    set_tag_record(std::move(tag));
    SetName(info.name.c_str());
    const bool built = build_row(builder, xml, manager);
    GetFolderButton()->SetVisible(false);
    GetItemButton()->SetVisible(false);
    GetCheckBox()->SetVisible(false);
    return built;
}

void contact_row::use_contact_height() {
    SetFixedHeight(60);
    SetVisibleDottedLine(true);
    SetDottedLineWidth(10);
}

}  // namespace qel::peoplepane
