#include "camera_tree_nodes.h"

#include <uilib/dialog_builder.h>

#include "province_tree_node.h"

namespace qel::meetroom {

namespace {

constexpr UiLib::DWORD name_white = 0xFFFFFFFF;
constexpr UiLib::DWORD name_hot = 0xFF0093FF;

// One row skin, parsed the first time and built again from its markup after.
struct row_skin {
    row_skin(const wchar_t* file, int height) : file(file), height(height) {}
    const wchar_t* file;
    int height;
    UiLib::CDialogBuilder builder;
    bool parsed = false;
};

// The row's content from its skin, in the row's own layout, with the tree's parts hidden; null
// when the skin cannot be built (the row stays empty).
UiLib::CControlUI* build_row(UiLib::CTreeNodeUI& row, row_skin& skin, UiLib::CPaintManagerUI* manager) {
    UiLib::CControlUI* content = skin.parsed ? skin.builder.Create(nullptr, manager)
                                             : skin.builder.Create(skin.file, nullptr, manager);
    skin.parsed = skin.parsed || content;
    if (!content) return nullptr;
    row.SetFixedHeight(skin.height);
    row.GetTreeNodeHorizontal()->Add(content);
    row.GetFolderButton()->SetVisible(false);
    row.GetCheckBox()->SetVisible(false);
    row.GetItemButton()->SetVisible(false);
    return content;
}

}  // namespace

CameraTreeNode::CameraTreeNode(std::wstring serial, std::wstring name, std::wstring cms_url, std::wstring rtmp_url,
                               std::wstring snapshot_url, int32_t type)
    : serial_(std::move(serial)),
      name_(std::move(name)),
      cms_url_(std::move(cms_url)),
      rtmp_url_(std::move(rtmp_url)),
      snapshot_url_(std::move(snapshot_url)),
      type_(type) {}

void CameraTreeNode::DoInit() {
    static row_skin skin{L"meetroom/CameraTreeNode.xml", 38};
    UiLib::CControlUI* content = build_row(*this, skin, m_pManager);
    if (!content) return;
    name_label_ = content->FindControl(L"lbl_name");
    state_label_ = content->FindControl(L"lbl_state");
    if (name_label_) name_label_->SetText(name_.c_str());
    if (state_ != 0) SetState(state_);
}

void CameraTreeNode::DoEvent(UiLib::TEventUI& event) {
    if (event.Type == UiLib::UIEVENT_MOUSEENTER) SetNameColor(name_hot);
    if (event.Type == UiLib::UIEVENT_MOUSELEAVE && !IsSelected()) SetNameColor(name_white);
    CTreeNodeUI::DoEvent(event);
}

void CameraTreeNode::SetLocation(double longitude, double latitude, std::wstring title, std::wstring address) {
    longitude_ = longitude;
    latitude_ = latitude;
    title_ = std::move(title);
    address_ = std::move(address);
}

void CameraTreeNode::SetState(int32_t state) {
    state_ = state;
    if (!state_label_) return;
    state_label_->SetVisible(true);
    state_label_->SetBkImage(state == 1 ? L"file='meetroom/icon/preview.png' dest='0,10,42,30'"
                                        : L"file='meetroom/icon/share.png' dest='0,10,42,30'");
}

void CameraTreeNode::HideState() {
    if (state_label_) state_label_->SetVisible(false);
}

void CameraTreeNode::SetNameColor(UiLib::DWORD color) {
    if (name_label_) name_label_->SetTextColor(color);
}

void CameraLoadingNode::DoInit() {
    static row_skin skin{L"meetroom/CameraLoadingNode.xml", 60};
    build_row(*this, skin, m_pManager);
}

void CameraNoDataNode::DoInit() {
    static row_skin skin{L"meetroom/CameraNoDataNode.xml", 60};
    build_row(*this, skin, m_pManager);
}

bool CTreeViewCamera::OnClickItem(void* param) {
    CTreeViewUI::OnClickItem(param);
    const auto* msg = static_cast<UiLib::TNotifyUI*>(param);
    if (auto* province = msg ? dynamic_cast<ProvinceTreeNode*>(msg->pSender) : nullptr)
        SetItemExpand(!province->IsExpanded(), province);
    return false;
}

}  // namespace qel::meetroom
