#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <uilib/event_center.h>
#include <uilib/list.h>
#include <uilib/tree_view.h>
#include <uilib/window_impl_base.h>

#include "camera_request.h"
#include "conf_windows.h"
#include "member_order.h"

namespace qel::kx {
class imain;
}
namespace qel::sound {
class isound_card_svc;
}

namespace qel::meetroom {

class CameraTreeNode;
class ConfManager;
class MemberListItem;
class ProvinceTreeNode;
class PanelVideo;
class VideoToolbar;
struct PacketSubject;

// A user as the conference window shows it.
struct member_face {
    std::wstring name;
    std::wstring avatar;
};

// What a conference window reaches outside itself.
struct conf_window_services {
    ConfManager* manager = nullptr;
    UiLib::EventCenter* events = nullptr;  // meetroom's event centre
    kx::imain* host = nullptr;             // talkpane, popkit and the pinyin search, asked at use
    sound::isound_card_svc* sound_card = nullptr;
    CameraRequest* cameras = nullptr;  // the camera directory; none: the camera page stays empty
    std::function<std::wstring()> image_folder;  // the signed-in account's image folder (snapshots)
    // The desktop share's defaults (settings): the streaming server ("host" or "host:port") and
    // the signed stream key, a secret that is never logged.
    std::function<std::wstring()> share_server;
    std::function<std::wstring()> share_stream_key;
    std::function<int64_t()> own_id;
    // The user cache's name and avatar of a user id; empty when the user is not cached.
    std::function<member_face(const std::wstring&)> lookup;
};

// The conference window of one enterprise/department pair: member list, invitations, the
// microphone, speaker and camera switches, and the session's member and speaker changes.
class DlgWrapper final : public UiLib::WindowImplBase, public conf_window {
public:
    explicit DlgWrapper(conf_window_services services);
    ~DlgWrapper() override;

    void SetConference(int32_t enterprise_id, int32_t department_id, bool from_page);
    bool Open();
    void SetEnterOnLogin(bool enter) { enter_on_login_ = enter; }
    void SetPendingRoom(int32_t room) { pending_room_ = room; }

    // conf_window
    int32_t enterprise_id() const override { return enterprise_id_; }
    int32_t department_id() const override { return department_id_; }
    int BringToFront() override;
    void SelectListTab(bool camera_page) override;
    void SetMemberState(const std::wstring& user_id, int32_t state) override;

    MemberListItem* AddMemberItem(const std::wstring& user_id, const std::wstring& name, const std::wstring& avatar);
    MemberListItem* FindMemberItem(const std::wstring& user_id) const;
    void SortMembers();
    void RefreshMembers();
    void RefreshSpeakers();
    // The room subject's shared video; the three refusals are logged.
    void ShowShareRtmpVideo();
    void CreatePanelVideo();
    void ShowPanelVideoShare(const PacketSubject& video);
    // A camera chosen in the tree, shown beside the shared video with its own toolbar.
    void SetPanelVideoPreview(const PacketSubject& video);
    // The preview becomes the room's shared video (the old shared video goes).
    void SetPanelVideoShare();
    void ClosePanelVideoPreview();
    void LayoutPanelVideo();
    PanelVideo* GetPanelVideo() const { return panel_.get(); }
    // kind 1 sets the shared video's toolbar volume (making the toolbar when absent); kind 0
    // makes the preview's toolbar when absent.
    void ShowVideoToolbar(int32_t kind, int volume);
    // The toolbar strip shows while a video does; two toolbars take a half each, the preview's left.
    void LayoutVideoToolbars();
    // Removes (and deletes) that kind's toolbar.
    void CloseToolbar(int32_t kind);
    VideoToolbar* GetToolbar(int32_t kind) const { return kind == 0 || kind == 1 ? toolbars_[kind] : nullptr; }

    // The camera page (dlg_wrapper_cameras.cpp).
    CameraTreeNode* FindCameraNode(const std::wstring& serial) const;
    ProvinceTreeNode* FindProvinceNode(int32_t province_id) const;
    // The number the window's camera requests go with; their replies to others it leaves.
    uint64_t camera_asker() const { return camera_asker_; }
    // Every camera row of that serial gets the state (1 preview, 2 shared, selected); the other
    // rows lose a mark that no current video explains.
    void MarkCameraNodes(const std::wstring& serial, int32_t state);
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR class_name) override;
    void InviteMembers();
    void InviteWhenSignedIn(std::vector<std::wstring> users) override;
    void Recall(const std::wstring& user_id);
    bool ConfirmQuit();
    void SetMicMuted(bool muted);
    void SetSpeakerMuted(bool muted);
    void SetCameraOn(bool on);

    UiLib::LPCTSTR GetWindowClassName() const override { return L"DlgWrapper"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    void Notify(UiLib::TNotifyUI& msg) override;
    void OnFinalMessage(UiLib::HWND hwnd) override;
    UiLib::LRESULT HandleMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"meetroom/DlgWrapper.xml"; }
    UiLib::LRESULT OnDestroy(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam, bool& handled) override;

private:
    void OnConfEvent(UiLib::EventArgs& args);
    void OnConfState(UiLib::EventArgs& args);
    void OnEventSndCardChange(UiLib::EventArgs& args);
    void OnEventRequestProvince(UiLib::EventArgs& args);
    void OnEventRequestDevice(UiLib::EventArgs& args);
    void OnCmsStream(UiLib::EventArgs& args);
    void OnRtmpStream(UiLib::EventArgs& args);
    void OnTreeItemSelect();
    void OnRefreshProvince(UiLib::CControlUI* button);
    void ForgetSelectedCameraUnder(ProvinceTreeNode* province);
    // meetroom's events this window handles, with their handlers.
    std::array<std::pair<uint32_t, UiLib::EventHandler*>, 7> Handlers();
    void PreviewCamera(CameraTreeNode* camera);
    // The preview's rows lose their mark unless they show the shared video.
    void ClearPreviewMarks();
    // The camera row of the serial is shown (its province opened) and selected.
    void RevealCamera(const std::wstring& serial);
    UiLib::CTreeViewUI* CameraTree() const;
    void SetSpeakerAvailable(bool available);
    void OnListToggle();
    member_face Lookup(const std::wstring& user_id) const;
    std::wstring OwnId() const;
    void Invite(const std::wstring& user_id, int32_t room, const std::wstring& snapshot);
    // The invitation's checks: a configured, signed-in meeting server (else a box says which).
    bool ReadyToInvite();
    // The video the invitation shares (the lone preview becomes the shared video); with none, an
    // empty record, or nothing when the user, asked, declines to invite without one.
    std::optional<PacketSubject> InvitationVideo(bool ask_without_video);
    // The users called into the current room, made for them when there is none.
    void CallIn(const std::vector<std::wstring>& users, PacketSubject invited);
    void InviteAwaited();
    void Show(UiLib::CControlUI* control, bool show);
    // A screen point over the title label in the caption.
    bool IsCaptionPoint(UiLib::POINT screen);
    void ShowVideo(int32_t kind, const PacketSubject& video);
    void UncoverVideoLayer();

    conf_window_services services_;
    int32_t enterprise_id_ = 0;
    int32_t department_id_ = 0;
    // The camera requests' replies this window takes.
    const uint64_t camera_asker_ = new_camera_asker();
    bool from_page_ = false;
    bool enter_on_login_ = false;
    int32_t pending_room_ = 0;
    std::vector<std::wstring> awaited_invitees_;  // called in once signed in
    bool handlers_registered_ = false;
    UiLib::RECT VideoArea();

    UiLib::CListUI* members_ = nullptr;
    std::unique_ptr<PanelVideo> panel_;
    VideoToolbar* toolbars_[2] = {};  // owned by the toolbar strip
    UiLib::EventHandler conf_event_handler_{[this](UiLib::EventArgs& args) { OnConfEvent(args); }};
    UiLib::EventHandler conf_state_handler_{[this](UiLib::EventArgs& args) { OnConfState(args); }};
    UiLib::EventHandler sound_handler_{[this](UiLib::EventArgs& args) { OnEventSndCardChange(args); }};
    UiLib::EventHandler province_handler_{[this](UiLib::EventArgs& args) { OnEventRequestProvince(args); }};
    UiLib::EventHandler device_handler_{[this](UiLib::EventArgs& args) { OnEventRequestDevice(args); }};
    UiLib::EventHandler cms_stream_handler_{[this](UiLib::EventArgs& args) { OnCmsStream(args); }};
    UiLib::EventHandler rtmp_stream_handler_{[this](UiLib::EventArgs& args) { OnRtmpStream(args); }};
    UiLib::CTreeNodeUI* selected_row_ = nullptr;  // the camera or province row chosen last
};

}  // namespace qel::meetroom
