// The conference window's camera page: the directory's provinces and cameras as tree rows, and
// the preview of the camera the user selects.
#include <rapidjson/document.h>
#include <uilib/tab_layout.h>

#include "camera_request.h"
#include "camera_tree_nodes.h"
#include "conf_manager.h"
#include "dlg_wrapper.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "json_fields.h"
#include "packet_subject.h"
#include "province_tree_node.h"
#include "rtmp_video_player.h"
#include "winport/outside_json.h"

namespace qel::meetroom {

namespace {

constexpr UiLib::DWORD name_white = 0xFFFFFFFF;
constexpr int32_t cms_camera = 101;
constexpr int32_t rtmp_camera = 102;
constexpr int32_t stream_channel = 1;

// A directory reply's "data" array, or null with the reply's failure logged under `where`.
const rapidjson::Value* reply_data(const rapidjson::Document& reply, const std::wstring& where) {
    if (reply.HasParseError()) {
        QEL_LOG_ERROR(L"%ls: json parse fail", where.c_str());
        return nullptr;
    }
    // The fallback of -1 makes a reply without a code fail here, since 0 is the one value that
    // passes.
    if (const int32_t code = json_int(reply, "code", -1); code != 0) {
        QEL_LOG_ERROR(L"%ls: response error, code[%d]", where.c_str(), code);
        return nullptr;
    }
    const rapidjson::Value* data = json_member(reply, "data");
    if (!data || !data->IsArray()) {
        QEL_LOG_ERROR(L"%ls: json no data", where.c_str());
        return nullptr;
    }
    // An empty array counts as a failure too, so a caller gets either null or an array with at
    // least one element.
    if (data->Empty()) {
        QEL_LOG_ERROR(L"%ls: data size 0", where.c_str());
        return nullptr;
    }
    // The pointer leads into `reply`, so it is good only while the caller's document lives; both
    // handlers keep theirs as a local until their loop ends.
    return data;
}

// A body that can't be parsed still gives a document back. Its parse error travels with it, and
// reply_data() has to look at that before any field is read.
rapidjson::Document parse(const std::wstring& body) {
    const std::string bytes = kx::utility::wide_to_utf8(body);
    rapidjson::Document reply;
    winport::json::parse(reply, bytes.data(), bytes.size());
    return reply;
}

// Kind 1 is the shared video and kind 0 the preview. The result is null when there is no such
// video and also when it is of another type, so callers test it before use.
rtmp_video_player* video_of(ConfManager& manager, int32_t kind) {
    return dynamic_cast<rtmp_video_player*>(manager.FindRtmpVideo(kind));
}

// The camera rows of the tree, in row order.
template <class Visit>
void each_camera(UiLib::CTreeViewUI* tree, Visit visit) {
    // The tree is tested in the loop condition, so a missing tree simply visits nothing. Rows are
    // reached by index and the visitor can't end the walk, so it must not add or remove rows.
    for (int i = 0; tree && i < tree->GetCount(); ++i)
        if (auto* camera = dynamic_cast<CameraTreeNode*>(tree->GetItemAt(i))) visit(*camera);
}

// Undoes what marking and selecting did to the row: state, name colour and selection. It leaves
// selected_row_ alone, which may still point at this row.
void clear_mark(CameraTreeNode& camera) {
    camera.HideState();
    camera.SetNameColor(name_white);
    camera.Select(false);
}

// Gives -1 for a row that has no province above it, the same number a province gets when its reply
// carries no provinceId.
int32_t province_of(const CameraTreeNode& camera) {
    const auto* province = dynamic_cast<const ProvinceTreeNode*>(camera.GetParentNode());
    return province ? province->province_id() : -1;
}

}  // namespace

UiLib::CControlUI* DlgWrapper::CreateControl(UiLib::LPCTSTR class_name) {
    // The skin file can name a control the base class doesn't know. "TreeCamera" is answered here
    // and any other name goes on to the base class.
    if (class_name && std::wstring_view(class_name) == L"TreeCamera") return new CTreeViewCamera;
    return WindowImplBase::CreateControl(class_name);
}

UiLib::CTreeViewUI* DlgWrapper::CameraTree() const {
    return dynamic_cast<UiLib::CTreeViewUI*>(m_PaintManager.FindControl(L"tree_camera"));
}

CameraTreeNode* DlgWrapper::FindCameraNode(const std::wstring& serial) const {
    CameraTreeNode* found = nullptr;
    each_camera(CameraTree(), [&](CameraTreeNode& camera) {
        // The walk goes on after a match, so the test of `found` is what makes the first row win
        // when a serial occurs twice. A row without a province above it is passed over, which lets
        // RevealCamera() expand the parent unchecked.
        if (!found && camera.serial() == serial && dynamic_cast<ProvinceTreeNode*>(camera.GetParentNode()))
            found = &camera;
    });
    return found;
}

ProvinceTreeNode* DlgWrapper::FindProvinceNode(int32_t province_id) const {
    UiLib::CTreeViewUI* tree = CameraTree();
    for (int i = 0; tree && i < tree->GetCount(); ++i)
        if (auto* province = dynamic_cast<ProvinceTreeNode*>(tree->GetItemAt(i));
            province && province->province_id() == province_id)
            return province;
    return nullptr;
}

void DlgWrapper::OnEventRequestProvince(UiLib::EventArgs& args) {
    // Replies arrive through the shared event centre, so other windows' answers come by here as
    // well. The asker number picks out this window's own, and null means the reply is to be left
    // alone.
    const camera_reply* answer = camera_reply_for(args, camera_asker_);
    if (!answer) return;
    const rapidjson::Document reply = parse(answer->text);
    UiLib::CTreeViewUI* tree = CameraTree();
    const rapidjson::Value* data = reply_data(reply, L"DlgWrapper::OnEventRequestProvince()");
    for (rapidjson::SizeType i = 0; data && tree && i < data->Size(); ++i) {
        const rapidjson::Value& element = (*data)[i];
        tree->Add(new ProvinceTreeNode(enterprise_id_, department_id_, json_int(element, "provinceId", -1),
                                       json_text(element, "provinceName")));
    }
    // Page 1 needs both a usable reply and at least one row in the tree. A failed reply leaves
    // `data` null and so selects page 0, even if the tree has rows.
    if (auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_camera")))
        pages->SelectItem(data && tree && tree->GetCount() > 0 ? 1 : 0);
}

// selected_row_ is a plain pointer to a row the tree can delete. This has to run before a province
// loses its children, or the next selection would read a deleted row.
void DlgWrapper::ForgetSelectedCameraUnder(ProvinceTreeNode* province) {
    if (!province || !province->HasCameraChild(selected_row_)) return;
    selected_row_->Select(false);
    selected_row_ = nullptr;
}

void DlgWrapper::OnEventRequestDevice(UiLib::EventArgs& args) {
    const camera_reply* answer = camera_reply_for(args, camera_asker_);
    if (!answer) return;
    const int32_t province_id = answer->province_id;
    ProvinceTreeNode* province = FindProvinceNode(province_id);
    if (province) {
        ForgetSelectedCameraUnder(province);
        // The old rows go before the reply is even parsed, so a failed reply also leaves the
        // province without its earlier cameras.
        province->RemoveChildren();
        province->ShowRefresh(true);
    } else {
        QEL_LOG_ERROR(L"DlgWrapper::OnEventRequestDevice(): no province node[%d]", province_id);
    }
    const rapidjson::Document reply = parse(answer->text);
    const rapidjson::Value* data = reply_data(reply, L"DlgWrapper::OnEventRequestDevice()");
    ConfManager& manager = *services_.manager;
    for (rapidjson::SizeType i = 0; data && province && i < data->Size(); ++i) {
        const rapidjson::Value& device = (*data)[i];
        auto* camera = new CameraTreeNode(json_text(device, "serial"), json_text(device, "name"),
                                          json_text(device, "cmsUrl"), json_text(device, "rtmp"),
                                          json_text(device, "snapUrl"), json_int(device, "type", 0));
        // A refused row still belongs to this loop and is deleted here. Once it is accepted it
        // must not be deleted, as it is now part of the tree.
        if (!province->AddChildNode(camera)) {
            delete camera;
            continue;
        }
        const rapidjson::Value* gis = json_member(device, "gis");
        if (gis && gis->IsObject()) {
            camera->SetLocation(json_number(*gis, "lng"), json_number(*gis, "lat"), json_text(*gis, "title"),
                                json_text(*gis, "address"));
        } else {
            QEL_LOG_ERROR(L"CameraRequest::RequestStartCmsStream(): json[gis] parse fail");
        }
        // The rows are new and have lost their marks, so they are set again from the videos now
        // open: the shared camera's row gets state 2, the previewed one's state 1.
        for (const int32_t kind : {1, 0}) {
            rtmp_video_player* video = video_of(manager, kind);
            if (video && video->serial() == camera->serial()) camera->SetState(kind == 1 ? 2 : 1);
        }
    }
    if (!province) return;
    // The count is taken before the placeholder row below is added, which would otherwise pass for
    // a camera. A failed reply, an empty list and a list whose rows were all refused end up in the
    // empty state.
    if (province->GetCountChild() > 0) {
        province->SetLoadState(ProvinceTreeNode::loaded);
        province->SetRequested(true);
        return;
    }
    province->AddChildNode(new CameraNoDataNode);
    province->SetLoadState(ProvinceTreeNode::empty);
}

void DlgWrapper::OnRefreshProvince(UiLib::CControlUI* button) {
    // The click names the button, which sits somewhere inside the province row, so the search
    // climbs the parents until a province turns up or the chain ends.
    UiLib::CControlUI* parent = button;
    while (parent && !dynamic_cast<ProvinceTreeNode*>(parent)) parent = parent->GetParent();
    auto* province = dynamic_cast<ProvinceTreeNode*>(parent);
    if (!province) return;
    ForgetSelectedCameraUnder(province);
    province->Reload(services_.cameras, camera_asker_);
}

void DlgWrapper::PreviewCamera(CameraTreeNode* camera) {
    PacketSubject video;
    video.provinceId = province_of(*camera);
    video.serial = camera->serial();
    video.rtmpUrl = camera->rtmp_url();
    video.snapUrl = camera->snapshot_url();
    video.lng = camera->longitude();
    video.lat = camera->latitude();
    video.title = camera->title();
    video.address = camera->address();
    SetPanelVideoPreview(video);
    // Marking comes after the preview is set. State 1 takes the mark from the earlier preview's
    // row, unless that camera is the shared one.
    MarkCameraNodes(camera->serial(), 1);
}

void DlgWrapper::OnTreeItemSelect() {
    UiLib::CTreeViewUI* tree = CameraTree();
    auto* row = tree ? dynamic_cast<UiLib::CTreeNodeUI*>(tree->GetItemAt(tree->GetCurSel())) : nullptr;
    auto* camera = dynamic_cast<CameraTreeNode*>(row);
    auto* previous_camera = dynamic_cast<CameraTreeNode*>(selected_row_);
    // A row that is neither camera nor province, or no row at all, leaves the earlier selection as
    // it was.
    if (!camera && !dynamic_cast<ProvinceTreeNode*>(row)) return;
    if (previous_camera && previous_camera != row) previous_camera->SetNameColor(name_white);
    selected_row_ = row;
    if (!camera) return;
    ConfManager& manager = *services_.manager;
    // A camera already shared or previewed is not started again. The row has been recorded as
    // selected by then, so the next selection still resets its name colour.
    for (const int32_t kind : {1, 0})
        if (rtmp_video_player* video = video_of(manager, kind); video && video->serial() == camera->serial()) return;
    // A type 101 camera without a stream address needs two requests first: this one is answered in
    // OnCmsStream(), which asks for the address, and OnRtmpStream() stores it and opens the
    // preview. With the address kept in the row, a later selection goes straight to the preview.
    if (camera->type() == cms_camera && camera->rtmp_url().empty()) {
        if (services_.cameras)
            services_.cameras->RequestStartCmsStream(camera_asker_, camera->cms_url(), camera->serial(),
                                                     stream_channel);
        return;
    }
    // Other types do nothing when selected. A device whose reply had no type was given 0 and so
    // ends here.
    if (camera->type() == cms_camera || camera->type() == rtmp_camera) PreviewCamera(camera);
}

void DlgWrapper::OnCmsStream(UiLib::EventArgs& args) {
    // The reply's text is passed on unread as the input of the second request. The serial goes
    // with it, so that the last reply can find its row.
    const camera_reply* answer = camera_reply_for(args, camera_asker_);
    if (answer && services_.cameras)
        services_.cameras->RequestRtmpStream(camera_asker_, answer->text, answer->serial, L"RTMP", stream_channel);
}

void DlgWrapper::OnRtmpStream(UiLib::EventArgs& args) {
    const camera_reply* answer = camera_reply_for(args, camera_asker_);
    // The row is looked up again by serial instead of being kept across the requests, because a
    // device reply may have replaced the rows meanwhile. If the camera is gone, the address is
    // dropped.
    CameraTreeNode* camera = answer ? FindCameraNode(answer->serial) : nullptr;
    if (!camera) return;
    camera->SetRtmpUrl(answer->text);
    PreviewCamera(camera);
}

void DlgWrapper::MarkCameraNodes(const std::wstring& serial, int32_t state) {
    ConfManager& manager = *services_.manager;
    rtmp_video_player* share = video_of(manager, 1);
    rtmp_video_player* preview = video_of(manager, 0);
    each_camera(CameraTree(), [&](CameraTreeNode& camera) {
        if (camera.serial() == serial) {
            camera.SetState(state);
            if (state == 2) camera.Select(true);
            return;
        }
        // Say A is shared, B was previewed and C is now marked with 1: C gets state 1, A keeps its
        // mark and B is cleared. The preview is not consulted here, since C has taken its place.
        if (state == 1) {
            if (!share || camera.serial() != share->serial()) clear_mark(camera);
        } else if (share || preview) {
            // For other states a row keeps its mark if either video shows its camera. Marking A
            // with 2 while B is previewed therefore leaves B marked. With no video open, no row is
            // cleared.
            const bool shown = (share && camera.serial() == share->serial()) ||
                               (preview && camera.serial() == preview->serial());
            if (!shown) clear_mark(camera);
        }
    });
}

void DlgWrapper::ClearPreviewMarks() {
    // The serial is read from the preview itself, so this must be called while the preview still
    // exists; afterwards it finds nothing to clear.
    rtmp_video_player* preview = video_of(*services_.manager, 0);
    if (!preview) return;
    each_camera(CameraTree(), [&](CameraTreeNode& camera) {
        if (camera.serial() == preview->serial() && camera.state() != 2) clear_mark(camera);
    });
}

void DlgWrapper::RevealCamera(const std::wstring& serial) {
    CameraTreeNode* camera = FindCameraNode(serial);
    UiLib::CTreeViewUI* tree = CameraTree();
    if (!camera || !tree) return;
    // The province is opened first, so that the row selected next is not hidden in a closed
    // branch.
    tree->SetItemExpand(true, camera->GetParentNode());
    tree->SelectItem(tree->GetItemIndex(camera));
}

}  // namespace qel::meetroom
