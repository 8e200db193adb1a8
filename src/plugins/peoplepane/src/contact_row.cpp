#include "peoplepane/tree_rows.h"

#include <uilib/button.h>
#include <uilib/label.h>

namespace qel::peoplepane {

picture_images buddy_picture_images(const std::wstring& path, int32_t presence, int32_t device) {
    picture_images images;
    if (drawn_offline(presence)) {
        images.back = L"file='" + path + L"' zoomalg='bilinear' gray='true'";
        return images;
    }
    switch (device) {
    case 1:
        if (presence == 1)
            images.fore = L"file='public/status/11X14/busy.png' dest='29,26,40,40'";
        else if (presence == 2)
            images.fore = L"file='public/status/11X14/leave.png' dest='29,26,40,40'";
        break;
    case 2:
        images.fore = L"file='public/status/11X14/ios.png' dest='27,24,38,38'";
        break;
    case 4:
        images.fore = L"file='public/status/11X14/android.png' dest='27,24,38,38'";
        break;
    default:
        images.keep_fore = true;
        break;
    }
    images.back = L"file='" + path + L"' zoomalg='bilinear'";
    return images;
}

void contact_row::CalLocation(UiLib::CTreeNodeUI* node) {
    // Children sit at their parent's indent: the tree shows its levels by the group rows alone.
    node->SetVisibleDottedLine(true);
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
