#include "dlg_wrapper.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/picture.h>
#include <uilib/tab_layout.h>
#include <vector>

#include "camera_request.h"
#include "camera_tree_nodes.h"
#include "conf_manager.h"
#include "full_screen_video.h"
#include "interface/container_impl.h"
#include "interface/imain.h"
#include "interface/local_search_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/sound_card_interface.h"
#include "interface/talkpane_interface.h"
#include "meetroom_events.h"
#include "member_list_item.h"
#include "packet_subject.h"
#include "panel_video.h"
#include "province_tree_node.h"
#include "rtmp_video_player.h"
#include "video_toolbar.h"

namespace qel::meetroom {

namespace {

constexpr std::size_t pinyin_capacity = 200;

std::wstring full_pinyin(glb::ilocal_search& search, const std::wstring& name) {
    std::vector<wchar_t> full(pinyin_capacity + 1, L'\0');
    std::vector<wchar_t> initials(pinyin_capacity + 1, L'\0');
    search.to_pinyin(name.c_str(), full.data(), initials.data());
    full.back() = L'\0';
    return full.data();
}
constexpr int full_volume = 100;
constexpr int caption_height = 36;  // the skin's caption

// The subject is written by another member's client: only an RTMP address is ever played.
bool is_rtmp_url(const std::wstring& url) {
    constexpr std::wstring_view scheme = L"rtmp://";
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(url[i]))) != scheme[i]) return false;
    return true;
}

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"meetroom", key).GetData();
}

// The chosen users' map of the picker, filled from the manager's active members.
class chosen_map final : public member_list_control {
public:
    explicit chosen_map(kx::istr2str_map& map) : map_(map) {}
    void add_item(const std::wstring& user_id, const std::wstring& name, int) override {
        map_.insert(user_id.c_str(), name.c_str(), false);
    }

private:
    kx::istr2str_map& map_;
};

}  // namespace

DlgWrapper::DlgWrapper(conf_window_services services) : services_(std::move(services)) {}

DlgWrapper::~DlgWrapper() = default;

void DlgWrapper::SetConference(int32_t enterprise_id, int32_t department_id, bool from_page) {
    enterprise_id_ = enterprise_id;
    department_id_ = department_id;
    from_page_ = from_page;
}

bool DlgWrapper::Open() {
    if (!Create(nullptr, text(L"video_conference").c_str(), UiLib::WS_OVERLAPPEDWINDOW, 0)) return false;
    CenterWindow();
    return true;
}

int DlgWrapper::BringToFront() {
    ShowWindow(true, true);
    return 1;
}

std::wstring DlgWrapper::OwnId() const {
    return std::to_wstring(services_.own_id ? services_.own_id() : 0);
}

member_face DlgWrapper::Lookup(const std::wstring& user_id) const {
    member_face face = services_.lookup ? services_.lookup(user_id) : member_face{};
    if (face.name.empty()) face.name = user_id;
    return face;
}

void DlgWrapper::Show(UiLib::CControlUI* control, bool show) {
    if (control) control->SetVisible(show);
}

std::array<std::pair<uint32_t, UiLib::EventHandler*>, 7> DlgWrapper::Handlers() {
    return {{{EVT_MR_REQUEST_PROVINCE, &province_handler_},
             {EVT_MR_REQUEST_DEVICE, &device_handler_},
             {EVT_MR_CMS_STREAM, &cms_stream_handler_},
             {EVT_MR_RTMP_STREAM, &rtmp_stream_handler_},
             {EVT_MR_CONF_EVENT, &conf_event_handler_},
             {EVT_MR_CONF_STATE, &conf_state_handler_},
             {kx::events::EVT_SND_DEV_CHANGE, &sound_handler_}}};
}

void DlgWrapper::InitWindow() {
    ConfManager& manager = *services_.manager;
    manager.CreateSession();
    if (!manager.IsLoggedIn()) manager.Login(OwnId().c_str());
    manager.AddConfWindow(this);
    members_ = dynamic_cast<UiLib::CListUI*>(m_PaintManager.FindControl(L"list_member"));
    // Rows out of view are parked, not laid out: they make their controls when they come into view.
    if (members_) members_->GetList()->SetShiftKeptChildren(true);
    SetCameraOn(true);
    SelectListTab(from_page_);
    const std::wstring own = OwnId();
    if (MemberListItem* row = AddMemberItem(own, text(L"I"), services_.lookup ? services_.lookup(own).avatar : L""))
        row->SetState(MEMBER_IN_MEETING);
    if (services_.events) {
        for (const auto& [id, handler] : Handlers()) services_.events->RegisterEvent(id, handler);
        handlers_registered_ = true;
    }
    if (auto* camera_pages = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_camera")))
        camera_pages->SelectItem(0);
    if (services_.cameras) services_.cameras->RequestProvince(camera_asker_);
}

void DlgWrapper::OnClick(UiLib::TNotifyUI& msg) {
    // A toolbar's click may close the toolbar with its button: nothing reads the sender after.
    if (VideoToolbar* toolbar = VideoToolbar::Of(msg.pSender)) {
        toolbar->OnClick(msg);
        return;
    }
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (name == L"btn_quit" || name == L"btnSysClose") {
        if (ConfirmQuit()) Close(1);
        return;
    }
    if (name == L"btn_add_member") {
        InviteMembers();
    } else if (name == L"btn_refresh_province") {
        OnRefreshProvince(msg.pSender);
    } else if (name == L"btn_recall") {
        UiLib::CControlUI* parent = msg.pSender->GetParent();
        while (parent && !dynamic_cast<MemberListItem*>(parent)) parent = parent->GetParent();
        if (auto* row = dynamic_cast<MemberListItem*>(parent)) {
            row->SetState(MEMBER_DIALING);
            SortMembers();
            Recall(row->GetUserId());
        }
    } else if (name == L"btn_speaker_enable" || name == L"btn_speaker_disable") {
        SetSpeakerMuted(name == L"btn_speaker_enable");
    } else if (name == L"btn_mic_enable" || name == L"btn_mic_disable") {
        SetMicMuted(name == L"btn_mic_enable");
    } else if (name == L"btn_talking_camera_enable" || name == L"btn_talking_camera_disable") {
        SetCameraOn(name == L"btn_talking_camera_disable");
    }
    WindowImplBase::OnClick(msg);
}

void DlgWrapper::Notify(UiLib::TNotifyUI& msg) {
    // Clicks went to OnClick before, which may have deleted the sender.
    if (msg.sType == L"click") return;
    if (msg.sType == L"valuechanged")
        if (VideoToolbar* toolbar = VideoToolbar::Of(msg.pSender)) toolbar->OnValueChanged(msg);
    if (auto* province = dynamic_cast<ProvinceTreeNode*>(msg.pSender)) {
        if (msg.sType == L"itemexpand") province->OnItemExpand(services_.cameras, camera_asker_);
        if (msg.sType == L"itemcollapse") province->OnItemCollapse();
    }
    if (msg.sType == L"itemselect" && msg.pSender && msg.pSender == CameraTree()) OnTreeItemSelect();
    if (msg.sType == L"selectchanged" && msg.pSender) {
        const std::wstring name = msg.pSender->GetName().GetData();
        if (name == L"btn_list") OnListToggle();
        if (name == L"btn_camera" || name == L"btn_member")
            if (auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_list")))
                tabs->SelectItem(name == L"btn_camera" ? 0 : 1);
    }
    WindowImplBase::Notify(msg);
}

void DlgWrapper::OnListToggle() {
    auto* toggle = dynamic_cast<UiLib::COptionUI*>(m_PaintManager.FindControl(L"btn_list"));
    if (!toggle) return;
    Show(m_PaintManager.FindControl(L"layout_right"), toggle->IsSelected());
    toggle->SetToolTip(text(toggle->IsSelected() ? L"hide_list" : L"show_list").c_str());
    m_PaintManager.UpdateLayout();  // the video area of the new width
    LayoutPanelVideo();
    LayoutVideoToolbars();
}

void DlgWrapper::SelectListTab(bool camera_page) {
    if (auto* option = dynamic_cast<UiLib::COptionUI*>(
            m_PaintManager.FindControl(camera_page ? L"btn_camera" : L"btn_member")))
        option->Selected(true);
    if (auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_list")))
        tabs->SelectItem(camera_page ? 0 : 1);
}

void DlgWrapper::SetMicMuted(bool muted) {
    Show(m_PaintManager.FindControl(L"btn_mic_disable"), muted);
    Show(m_PaintManager.FindControl(L"btn_mic_enable"), !muted);
    if (services_.manager->GetCurrRoom() != 0) services_.manager->SetConfMic(!muted);
}

void DlgWrapper::SetSpeakerMuted(bool muted) {
    Show(m_PaintManager.FindControl(L"btn_speaker_disable"), muted);
    Show(m_PaintManager.FindControl(L"btn_speaker_enable"), !muted);
    if (services_.sound_card) services_.sound_card->set_mute_b(muted);
}

void DlgWrapper::SetCameraOn(bool on) {
    Show(m_PaintManager.FindControl(L"btn_talking_camera_enable"), on);
    Show(m_PaintManager.FindControl(L"btn_talking_camera_disable"), !on);
    services_.manager->SetConfMemberCamera(on);
}

void DlgWrapper::SetSpeakerAvailable(bool available) {
    for (const wchar_t* name : {L"btn_speaker_enable", L"btn_speaker_disable"}) {
        UiLib::CControlUI* button = m_PaintManager.FindControl(name);
        if (!button || !button->IsVisible()) continue;
        button->SetEnabled(available);
        const wchar_t* tip =
            !available ? L"no_speaker" : (std::wcscmp(name, L"btn_speaker_enable") == 0 ? L"close_speaker" : L"open_speaker");
        button->SetToolTip(text(tip).c_str());
    }
}

void DlgWrapper::OnEventSndCardChange(UiLib::EventArgs& args) {
    const auto* notice = reinterpret_cast<const sound::isound_card_msg*>(args.wParam);
    if (!notice) {
        QEL_LOG_ERROR(L"DlgWrapper::OnEventSndCardChange(): param null");
        return;
    }
    if (notice->snd_msg_type != 1 || !services_.sound_card) return;
    kx::ivec_str* devices = nullptr;
    const bool listed = services_.sound_card->get_device_list(&devices, sound::device_speaker) && devices;
    SetSpeakerAvailable(listed && devices->size() > 0);
    if (devices) devices->release();
}

bool DlgWrapper::ConfirmQuit() {
    if (services_.manager->GetCurrRoom() == 0) return true;
    return UiLib::MessageBoxW::Show(GetHWND(), text(L"msgbox_text_quit").c_str(), text(L"msgbox_title").c_str(),
                                    UiLib::MessageBoxW::MBB_OKCANCEL) == UiLib::MessageBoxW::MBR_FIRST;
}

MemberListItem* DlgWrapper::AddMemberItem(const std::wstring& user_id, const std::wstring& name,
                                         const std::wstring& avatar) {
    if (user_id.empty()) {
        QEL_LOG_ERROR(L"DlgWrapper::AddMemberItem(): user id empty");
        return nullptr;
    }
    if (!members_) return nullptr;
    auto* row = new MemberListItem(user_id, name, avatar);
    if (!members_->Add(row)) return nullptr;
    return row;
}

MemberListItem* DlgWrapper::FindMemberItem(const std::wstring& user_id) const {
    if (!members_) return nullptr;
    for (int i = 0; i < members_->GetCount(); ++i)
        if (auto* row = dynamic_cast<MemberListItem*>(members_->GetItemAt(i)); row && row->GetUserId() == user_id)
            return row;
    return nullptr;
}

void DlgWrapper::SetMemberState(const std::wstring& user_id, int32_t state) {
    MemberListItem* row = FindMemberItem(user_id);
    if (!row) return;
    row->SetState(state);
    SortMembers();
}

void DlgWrapper::SortMembers() {
    if (!members_ || members_->GetCount() < 2) return;
    void* found = nullptr;
    auto* search = services_.host && services_.host->query_interface_ex(&found, kx::module_ids::statebank, L"ilocal_search")
                       ? static_cast<glb::ilocal_search*>(found)
                       : nullptr;
    // One key per row and sort, its pinyin spelled once per row: the comparisons only read keys.
    std::unordered_map<const UiLib::CControlUI*, member_sort_key> keys;
    keys.reserve(static_cast<size_t>(members_->GetCount()));
    for (int i = 0; i < members_->GetCount(); ++i) {
        auto* row = dynamic_cast<MemberListItem*>(members_->GetItemAt(i));
        if (!row) continue;
        if (search && !row->GetPinyin()) row->SetPinyin(full_pinyin(*search, row->GetName()));
        const std::optional<std::wstring>& pinyin = row->GetPinyin();
        keys.emplace(row, member_sort_key{row->GetState(), row->GetName(), pinyin ? *pinyin : std::wstring_view()});
    }
    if (search) search->release();
    members_->SortItems([&keys](UiLib::CControlUI* a, UiLib::CControlUI* b) {
        const auto key_a = keys.find(a);
        const auto key_b = keys.find(b);
        if (key_a == keys.end() || key_b == keys.end()) return 0;
        return CompareMembers(key_a->second, key_b->second);
    });
}

void DlgWrapper::RefreshMembers() {
    ConfManager& manager = *services_.manager;
    std::vector<std::wstring> ids;
    manager.GetConfUserList(ids);
    if (ids.empty()) return;
    // A room holds thousands: the rows are found through one index (of the rows' own ids), not
    // one walk per member.
    std::unordered_map<std::wstring_view, MemberListItem*> rows;
    rows.reserve(ids.size() + static_cast<size_t>(members_ ? members_->GetCount() : 0));
    for (int i = 0; members_ && i < members_->GetCount(); ++i)
        if (auto* row = dynamic_cast<MemberListItem*>(members_->GetItemAt(i))) rows.emplace(row->GetUserId(), row);
    for (const std::wstring& id : ids) {
        if (const auto found = rows.find(id); found != rows.end()) {
            if (found->second->GetState() != MEMBER_SPEAKING) found->second->SetState(MEMBER_IN_MEETING);
            manager.SetMemberState(id, MEMBER_IN_MEETING);
            continue;
        }
        const member_face face = Lookup(id);
        if (MemberListItem* row = AddMemberItem(id, face.name, face.avatar)) {
            row->SetState(MEMBER_IN_MEETING);
            rows.emplace(row->GetUserId(), row);
        }
        manager.AddMember(id, face.name, MEMBER_IN_MEETING);
    }
    // A member who left is offline whatever he was doing in the meeting: a speaker's row too (the
    // speakers' change may come after this one, or not at all when he was none).
    const std::unordered_set<std::wstring_view> present(ids.begin(), ids.end());
    for (const auto& [id, row] : rows) {
        if (present.count(id) || (row->GetState() != MEMBER_IN_MEETING && row->GetState() != MEMBER_SPEAKING))
            continue;
        row->ShowTalking(false);
        row->SetState(MEMBER_OFFLINE);
        manager.SetMemberState(row->GetUserId(), MEMBER_OFFLINE);
    }
    SortMembers();
}

void DlgWrapper::RefreshSpeakers() {
    std::vector<std::wstring> speakers;
    services_.manager->GetSpeakerUserList(speakers);
    const std::unordered_set<std::wstring> talking(speakers.begin(), speakers.end());
    for (int i = 0; members_ && i < members_->GetCount(); ++i) {
        auto* row = dynamic_cast<MemberListItem*>(members_->GetItemAt(i));
        if (!row) continue;
        if (talking.count(row->GetUserId())) {
            row->ShowTalking(true);
            row->SetState(MEMBER_SPEAKING);
        } else {
            row->ShowTalking(false);
            if (row->GetState() == MEMBER_SPEAKING) row->SetState(MEMBER_IN_MEETING);
        }
    }
    SortMembers();
    auto* share = dynamic_cast<rtmp_video_player*>(services_.manager->FindRtmpVideo(1));
    if (!panel_ || (share && share->full_screen())) return;
    if (!speakers.empty()) UncoverVideoLayer();
    panel_->LayoutSpeakers(VideoArea());
}

void DlgWrapper::Invite(const std::wstring& user_id, int32_t room, const std::wstring& snapshot) {
    kx::with_module<talkpane::talkpane_interface>(services_.host, kx::module_ids::talkpane, [&](auto& chat) {
        chat.SendmeetroomCommand(user_id.c_str(), static_cast<uint32_t>(room), static_cast<uint32_t>(enterprise_id_),
                                 department_id_, snapshot.c_str(), MEETING_OP_INVITE);
    });
}

bool DlgWrapper::ReadyToInvite() {
    ConfManager& manager = *services_.manager;
    const std::wstring caption = text(L"msgbox_title");
    if (!manager.IsServerConfigured()) {
        UiLib::MessageBoxW::Show(GetHWND(), text(L"msgbox_text_no_server").c_str(), caption.c_str());
        return false;
    }
    if (!manager.IsLoggedIn()) {
        std::wstring message = text(L"msgbox_text_no_connect");
        if (manager.GetFailureKind() == CONF_FAIL_CONNECT) {
            message = text(L"msgbox_text_connect_fail");
        } else if (manager.GetFailureKind() == CONF_FAIL_LOGIN) {
            std::vector<wchar_t> formatted(512, L'\0');
            std::swprintf(formatted.data(), formatted.size(), text(L"msgbox_text_login_fail").c_str(),
                          manager.GetLastCode());
            message = formatted.data();
        }
        UiLib::MessageBoxW::Show(GetHWND(), message.c_str(), caption.c_str());
        return false;
    }
    return true;
}

std::optional<PacketSubject> DlgWrapper::InvitationVideo(bool ask_without_video) {
    ConfManager& manager = *services_.manager;
    PacketSubject invited;
    if (manager.RtmpVideoCount() == 0) {
        if (ask_without_video &&
            UiLib::MessageBoxW::Show(GetHWND(), text(L"msgbox_text_no_share_video").c_str(), text(L"msgbox_title").c_str(),
                                     UiLib::MessageBoxW::MBB_OKCANCEL) != UiLib::MessageBoxW::MBR_FIRST)
            return std::nullopt;
        return invited;
    }
    auto* shown = dynamic_cast<rtmp_video_player*>(manager.FindRtmpVideo(1));
    const bool lone_preview = !shown && manager.RtmpVideoCount() == 1;
    if (lone_preview) shown = dynamic_cast<rtmp_video_player*>(manager.FindRtmpVideo(0));
    if (shown) invited = shown->Subject();
    if (lone_preview) SetPanelVideoShare();
    return invited;
}

void DlgWrapper::InviteMembers() {
    ConfManager& manager = *services_.manager;
    if (!ReadyToInvite()) return;
    const std::optional<PacketSubject> invited = InvitationVideo(true);
    if (!invited) return;
    auto* picker = kx::query_module_as<popkit::ichoose_user_panel>(services_.host, kx::module_ids::popkit);
    if (!picker) return;
    auto* preselected = new kx::istr2str_map_impl;
    if (manager.RoomCount() > 0) {
        chosen_map fill(*preselected);
        manager.ListActiveMembers(fill);
    } else {
        preselected->insert(OwnId().c_str(), Lookup(OwnId()).name.c_str(), false);
    }
    kx::istr2str_map* chosen = nullptr;
    const bool confirmed = picker->choose_users(GetHWND(), preselected, 31, 1, 20, false, &chosen, 0, true);
    preselected->release();
    picker->release();
    std::vector<std::wstring> users;
    if (confirmed && chosen)
        for (chosen->move_first(); !chosen->is_end(); chosen->move_next()) users.emplace_back(chosen->key());
    if (chosen) chosen->release();
    if (users.empty()) return;
    CallIn(users, *invited);
}

void DlgWrapper::InviteWhenSignedIn(std::vector<std::wstring> users) {
    awaited_invitees_ = std::move(users);
    // A meeting asked for with its members shows them, not the cameras.
    if (!awaited_invitees_.empty()) SelectListTab(false);
    if (services_.manager->IsLoggedIn()) InviteAwaited();
}

void DlgWrapper::InviteAwaited() {
    std::vector<std::wstring> users = std::exchange(awaited_invitees_, {});
    const std::wstring own = OwnId();
    std::unordered_set<std::wstring> seen{own};
    users.erase(std::remove_if(users.begin(), users.end(), [&](const std::wstring& user) { return !seen.insert(user).second; }),
                users.end());
    if (users.empty() || !ReadyToInvite()) return;
    // The user asked for this meeting with these members: no question about a shared video.
    if (const std::optional<PacketSubject> invited = InvitationVideo(false)) CallIn(users, *invited);
}

void DlgWrapper::CallIn(const std::vector<std::wstring>& users, PacketSubject invited) {
    ConfManager& manager = *services_.manager;
    const std::wstring caption = text(L"msgbox_title");
    std::wstring subject;
    if (manager.RtmpVideoCount() > 0) {
        invited.userId = OwnId();
        invited.Pack(subject);
    }
    int32_t room = 0;
    if (manager.RoomCount() > 0) {
        room = manager.GetCurrRoom();
    } else {
        if (!manager.CreateRoom(L"Room001", subject, room, true) || !manager.EnterRoom(room, this)) {
            UiLib::MessageBoxW::Show(GetHWND(), text(L"msgbox_text_no_connect").c_str(), caption.c_str());
            return;
        }
        SetMicMuted(false);
    }
    CreatePanelVideo();
    for (const std::wstring& user : users) {
        if (MemberListItem* row = FindMemberItem(user)) {
            if (row->GetState() != MEMBER_OFFLINE && row->GetState() != MEMBER_UNANSWERED) continue;
            row->SetState(MEMBER_DIALING);
            manager.SetMemberState(user, MEMBER_DIALING);
        } else {
            const member_face face = Lookup(user);
            if (MemberListItem* added = AddMemberItem(user, face.name, face.avatar)) added->SetState(MEMBER_DIALING);
            manager.AddMember(user, face.name, MEMBER_DIALING);
        }
        Invite(user, room, invited.snapUrl);
    }
    SortMembers();
}

void DlgWrapper::Recall(const std::wstring& user_id) {
    if (user_id.empty()) {
        QEL_LOG_ERROR(L"DlgWrapper::Recall(): fail, param invalid");
        return;
    }
    std::wstring snapshot;
    for (const int32_t kind : {1, 0}) {
        auto* video = dynamic_cast<rtmp_video_player*>(services_.manager->FindRtmpVideo(kind));
        if (video && snapshot.empty()) snapshot = video->snapshot();
    }
    services_.manager->SetMemberState(user_id, MEMBER_DIALING);
    Invite(user_id, services_.manager->GetCurrRoom(), snapshot);
}

void DlgWrapper::OnConfEvent(UiLib::EventArgs& args) {
    const auto code = static_cast<int32_t>(args.wParam);
    QEL_LOG_INFO(L"DlgWrapper::OnEventwebmeetEvent(): event[%d]", code);
    if (code == qelconf::CONF_EVT_MEMBERS_CHANGED) RefreshMembers();
    if (code == qelconf::CONF_EVT_SUBJECT_CHANGED) ShowShareRtmpVideo();
    if (code == qelconf::CONF_EVT_SPEAKERS_CHANGED) RefreshSpeakers();
}

void DlgWrapper::ShowShareRtmpVideo() {
    const std::wstring subject = services_.manager->GetConfSubject();
    if (subject.empty()) {
        QEL_LOG_ERROR(L"DlgWrapper::ShowShareRtmpVideo(): subject empty");
        return;
    }
    PacketSubject shared;
    if (!shared.Parse(subject.c_str())) {
        QEL_LOG_ERROR(L"DlgWrapper::ShowShareRtmpVideo(): subject parse fail, json: %ls", subject.c_str());
        return;
    }
    if (!is_rtmp_url(shared.rtmpUrl)) {
        QEL_LOG_ERROR(L"DlgWrapper::ShowShareRtmpVideo(): rtmp url empty ");
        return;
    }
    QEL_LOG_INFO(L"DlgWrapper::ShowShareRtmpVideo(): serial[%ls]", shared.serial.c_str());
    ShowPanelVideoShare(shared);
    RevealCamera(shared.serial);
}

UiLib::RECT DlgWrapper::VideoArea() {
    UiLib::CControlUI* area = m_PaintManager.FindControl(L"layout_panel");
    return area ? area->GetPos() : UiLib::RECT{};
}

void DlgWrapper::CreatePanelVideo() {
    if (!panel_) panel_ = std::make_unique<PanelVideo>(services_, GetHWND());
}

void DlgWrapper::UncoverVideoLayer() {
    // The toolkit draws the video layer under the controls: the background goes with the first
    // video or speaker, and does not come back.
    Show(m_PaintManager.FindControl(L"panel_background"), false);
    if (UiLib::CControlUI* area = m_PaintManager.FindControl(L"layout_video")) area->SetBkColor(0);
}

void DlgWrapper::ShowVideo(int32_t kind, const PacketSubject& video) {
    CreatePanelVideo();
    UncoverVideoLayer();
    panel_->ShowVideo(kind, video, VideoArea());
}

void DlgWrapper::ShowPanelVideoShare(const PacketSubject& video) {
    ShowVideo(1, video);
    ShowVideoToolbar(1, toolbars_[1] ? toolbars_[1]->GetVolume() : full_volume);
    MarkCameraNodes(video.serial, 2);
}

void DlgWrapper::SetPanelVideoPreview(const PacketSubject& video) {
    ShowVideo(0, video);
    ShowVideoToolbar(0, full_volume);
}

void DlgWrapper::SetPanelVideoShare() {
    if (!panel_) {
        QEL_LOG_ERROR(L"DlgWrapper::SetPanelVideoShare(): except, video container null");
        return;
    }
    services_.manager->RemoveRtmpVideo(1);
    panel_->SetAsShare(VideoArea());
    if (auto* shared = dynamic_cast<rtmp_video_player*>(services_.manager->FindRtmpVideo(1)))
        MarkCameraNodes(shared->serial(), 2);
    const int volume = toolbars_[0] ? toolbars_[0]->GetVolume() : full_volume;
    CloseToolbar(0);
    ShowVideoToolbar(1, volume);
}

void DlgWrapper::ClosePanelVideoPreview() {
    ClearPreviewMarks();
    services_.manager->RemoveRtmpVideo(0);
    LayoutVideoToolbars();
    if (!panel_) {
        QEL_LOG_ERROR(L"DlgWrapper::ClosePanelVideoPreview(): except, video container null");
        return;
    }
    if (services_.manager->RtmpVideoCount() > 0)
        panel_->LayoutVideos(VideoArea());
    else
        panel_.reset();
}

void DlgWrapper::ShowVideoToolbar(int32_t kind, int volume) {
    auto* strip = dynamic_cast<UiLib::CContainerUI*>(m_PaintManager.FindControl(L"layout_toolbars"));
    if (kind != 0 && kind != 1) return;
    if (VideoToolbar* existing = toolbars_[kind]) {
        if (kind == 1) {
            existing->SetVolume(volume);
            existing->ShowVolumeState(volume != 0);
        }
    } else if (strip) {
        auto* toolbar = new VideoToolbar(kind, volume, services_, this);
        // The preview's toolbar sits over the left half, as its video does.
        if (strip->AddAt(toolbar, kind == 0 ? 0 : strip->GetCount()))
            toolbars_[kind] = toolbar;
        else
            delete toolbar;
    }
    LayoutVideoToolbars();
}

void DlgWrapper::CloseToolbar(int32_t kind) {
    VideoToolbar* toolbar = GetToolbar(kind);
    if (!toolbar) return;
    toolbars_[kind] = nullptr;
    if (auto* strip = dynamic_cast<UiLib::CContainerUI*>(m_PaintManager.FindControl(L"layout_toolbars")))
        strip->Remove(toolbar);
    LayoutVideoToolbars();
}

void DlgWrapper::LayoutVideoToolbars() {
    UiLib::CControlUI* strip = m_PaintManager.FindControl(L"layout_toolbars");
    if (!strip) return;
    const bool shown = services_.manager->RtmpVideoCount() > 0;
    if (strip->IsVisible() == shown) return;
    strip->SetVisible(shown);
    m_PaintManager.UpdateLayout();  // the panel's area grows or shrinks by the strip
    LayoutPanelVideo();
}

void DlgWrapper::LayoutPanelVideo() {
    if (panel_) panel_->LayoutVideos(VideoArea());
}

void DlgWrapper::OnConfState(UiLib::EventArgs& args) {
    if (args.wParam != 0) return;
    if (!awaited_invitees_.empty()) InviteAwaited();
    if (!enter_on_login_) return;
    if (!services_.manager->EnterRoom(pending_room_, this)) {
        UiLib::MessageBoxW::Show(GetHWND(), text(L"msgbox_text_no_room").c_str(), text(L"msgbox_title").c_str());
        return;
    }
    CreatePanelVideo();
    ShowShareRtmpVideo();
    SetMicMuted(false);
    SetCameraOn(true);
}

bool DlgWrapper::IsCaptionPoint(UiLib::POINT screen) {
    UiLib::POINT client = screen;
    if (!UiLib::ScreenToClient(GetHWND(), &client)) return false;
    UiLib::CControlUI* title = m_PaintManager.FindControl(L"lbl_app_title");
    return title && client.y >= 0 && client.y < UiLib::CDpiAware::LogicalToDevice(caption_height) &&
           m_PaintManager.FindControl(client) == title;
}

UiLib::LRESULT DlgWrapper::HandleMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam) {
    // The title bar moves the window.
    if (msg == UiLib::WM_NCHITTEST &&
        IsCaptionPoint(UiLib::POINT{UiLib::GET_X_LPARAM(lparam), UiLib::GET_Y_LPARAM(lparam)}))
        return UiLib::HTCAPTION;
    // The loading boxes are windows of their own over the videos: they go with this one.
    if (msg == UiLib::WM_MOVE && panel_) panel_->FollowWindow();
    if (msg == UiLib::WM_LBUTTONDBLCLK && panel_ && services_.events) {
        const int x = static_cast<int16_t>(lparam & 0xFFFF);
        const int y = static_cast<int16_t>((lparam >> 16) & 0xFFFF);
        auto* shared = dynamic_cast<rtmp_video_player*>(services_.manager->FindRtmpVideo(1));
        if (shared && !shared->full_screen()) {
            const UiLib::RECT& rect = shared->rect();
            if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
                FullScreenVideo::Show(*services_.manager, *services_.events, panel_->speakers(), shared, VideoArea());
        }
    }
    const UiLib::LRESULT result = WindowImplBase::HandleMessage(msg, wparam, lparam);
    if (msg == UiLib::WM_SIZE && panel_) {
        m_PaintManager.UpdateLayout();  // the video area of the new size
        LayoutPanelVideo();
    }
    return result;
}

UiLib::LRESULT DlgWrapper::OnDestroy(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam, bool& handled) {
    ConfManager& manager = *services_.manager;
    manager.RemoveConfWindow(this);
    // The full-screen window may borrow this window's shared video, which goes with its videos.
    if (FullScreenVideo* full = FullScreenVideo::Current(); full && full->panel_window() == GetHWND())
        full->SendMessage(UiLib::WM_CLOSE, 0, 0);
    manager.RemoveRtmpVideosOf(GetHWND());
    panel_.reset();  // after the videos drawn on its renderer
    // Another window's conference goes on when this one closes.
    if (manager.OwnsRoom(this)) manager.LeaveRoom();
    return WindowImplBase::OnDestroy(msg, wparam, lparam, handled);
}

void DlgWrapper::OnFinalMessage(UiLib::HWND hwnd) {
    if (services_.sound_card) services_.sound_card->set_mute_b(false);
    // The one session serves every window: it goes with the last.
    if (!services_.manager->HasConfWindows()) services_.manager->Reset();
    if (handlers_registered_) {
        for (const auto& [id, handler] : Handlers()) services_.events->RemoveEvent(id, handler);
        handlers_registered_ = false;
    }
    WindowImplBase::OnFinalMessage(hwnd);
    delete this;
}

}  // namespace qel::meetroom
