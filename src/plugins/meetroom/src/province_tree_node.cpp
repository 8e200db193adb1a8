/*
 * Builds one expandable row of the camera tree and fetches the cameras beneath it on demand. The
 * first expansion puts in a loading row and sends a request; later expansions only bring back the
 * refresh button, and Reload swaps the children for a new loading row and asks again. The answer
 * is not handled here: the load state, set from outside through SetLoadState, decides whether an
 * expansion may show the refresh button.
 */
#include "province_tree_node.h"

#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/language.h>

#include "camera_request.h"
#include "camera_tree_nodes.h"

namespace qel::meetroom {

namespace {

constexpr int32_t first_page = 1;
constexpr int32_t page_size = 30;
// Left-aligned beside the arrow, centred only on the row's height.
constexpr UiLib::UINT single_line_vcentred = UiLib::DT_LEFT | UiLib::DT_VCENTER | UiLib::DT_SINGLELINE;

}  // namespace

ProvinceTreeNode::ProvinceTreeNode(int32_t enterprise_id, int32_t department_id, int32_t province_id,
                                   const std::wstring& name)
    : enterprise_id_(enterprise_id), department_id_(department_id), province_id_(province_id) {
    SetFixedHeight(38);
    GetCheckBox()->SetVisible(false);
    GetItemButton()->SetVisible(false);
    GetTreeNodeHorizontal()->SetPadding(UiLib::RECT{13, 0, 0, 0});

    UiLib::COptionUI* folder = GetFolderButton();
    folder->SetFixedWidth(24);
    folder->SetFixedHeight(24);
    // A top inset of 7 centres the 24-high button in the 38-high row: 7 + 24 + 7 = 38.
    folder->SetPadding(UiLib::RECT{1, 7, 1, 0});
    folder->SetAttribute(L"normalimage", L"file='meetroom/icon/tree_collapse.png' dest='4,4,20,20'");
    folder->SetAttribute(L"selectedimage", L"file='meetroom/icon/tree_expand.png' dest='4,4,20,20'");
    folder->SetVisible(true);

    auto* label = new UiLib::CLabelUI;
    label->SetPadding(UiLib::RECT{10, 0, 0, 0});
    label->SetFixedWidth(170);
    label->SetText(name.c_str());
    label->SetTextColor(0xFFFFFFFF);
    label->SetFont(2);
    label->SetAttribute(L"endellipsis", L"true");
    label->SetTextStyle(single_line_vcentred);
    label->SetMouseEnabled(false);
    name_label_ = label;

    auto* refresh = new UiLib::CButtonUI;
    refresh->SetName(L"btn_refresh_province");
    refresh->SetFixedWidth(24);
    refresh->SetFixedHeight(24);
    refresh->SetAttribute(L"normalimage", L"file='meetroom/icon/refresh_nor.png'");
    refresh->SetAttribute(L"hotimage", L"file='meetroom/icon/refresh_hover.png'");
    refresh->SetAttribute(L"pushedimage", L"file='meetroom/icon/refresh_down.png'");
    refresh->SetPadding(UiLib::RECT{2, 7, 20, 0});
    refresh->SetToolTip(UiLib::CLanguageUI::GetString(L"meetroom", L"refresh").GetData());
    refresh->SetVisible(false);
    refresh_ = refresh;

    // After the folder button (a node's own Add would put them before it).
    GetTreeNodeHorizontal()->Add(label);
    GetTreeNodeHorizontal()->Add(refresh);
}

void ProvinceTreeNode::ShowRefresh(bool show) {
    // A request to show is dropped while the row is collapsed, so callers need not check that
    // first.
    if (refresh_) refresh_->SetVisible(show && IsExpanded());
}

void ProvinceTreeNode::AddLoadingNode() {
    AddChildNode(new CameraLoadingNode);
}

bool ProvinceTreeNode::HasCameraChild(const UiLib::CTreeNodeUI* row) const {
    // The cast turns away null and rows of other types, such as the loading row; the loop then
    // accepts direct children only.
    if (!dynamic_cast<const CameraTreeNode*>(row)) return false;
    for (int i = 0; i < GetCountChild(); ++i)
        if (GetChildNode(i) == row) return true;
    return false;
}

void ProvinceTreeNode::RemoveChildren() {
    while (GetCountChild() > 0) Remove(GetChildNode(GetCountChild() - 1));
}

void ProvinceTreeNode::RequestCameras(CameraRequest* requests, uint64_t asker) {
    // Always the first page: of a province with 45 cameras, 30 are asked for.
    if (requests)
        requests->RequestDevice(asker, province_id_, enterprise_id_, department_id_, first_page, page_size);
}

void ProvinceTreeNode::OnItemExpand(CameraRequest* requests, uint64_t asker) {
    // During a load the button stays hidden even if the row is collapsed and expanded again.
    if (load_state_ != loading) ShowRefresh(true);
    // Later expansions keep the children they have; SetRequested(false) makes the next one ask
    // again.
    if (requested_) return;
    requested_ = true;
    AddLoadingNode();
    RequestCameras(requests, asker);
}

void ProvinceTreeNode::Reload(CameraRequest* requests, uint64_t asker) {
    // The old rows go before the loading row is added, since RemoveChildren would take that one
    // too.
    RemoveChildren();
    AddLoadingNode();
    load_state_ = loading;
    ShowRefresh(false);
    RequestCameras(requests, asker);
}

}  // namespace qel::meetroom
