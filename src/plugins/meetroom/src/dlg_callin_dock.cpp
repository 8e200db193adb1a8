/*
 * Announces one meeting invitation at a time and sends the user's answer back to the caller.
 * ShowCallin checks an invitation, rejects it when a room is filed or a different call is held,
 * and otherwise stores it in call_, which supplies the caller's name, the snapshot and the answer.
 * The snapshot is fetched on a worker and comes back as EVT_MR_SNAP_READY, handled by OnSnapReady.
 * Either button answers and closes the window; the final message then unregisters the handler and
 * deletes the object, which clears g_dock so that the next Instance makes a new dock.
 */
#include "dlg_callin_dock.h"

#include <QImage>
#include <QString>
#include <filesystem>
#include <memory>
#include <uilib/screen.h>

#include "callin_dock_place.h"
#include "conf_manager.h"
#include "framework/text.h"
#include "httpwrap/http_client_interface.h"
#include "interface/imain.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/talkpane_interface.h"
#include "meetroom_events.h"
#include "meetroom_workers.h"
#include "snapshot_file.h"

namespace qel::meetroom {

namespace {

constexpr UiLib::DWORD dock_style = 0x80880000u;  // WS_POPUP | WS_BORDER | WS_SYSMENU
constexpr UiLib::DWORD dock_ex_style = UiLib::WS_EX_TOOLWINDOW | UiLib::WS_EX_TOPMOST;

DlgCallinDock* g_dock = nullptr;

bool holds_call(const meeting_call& call) {
    return call.room_id != 0 && !call.sender.empty();
}

// Fetches the URL into the stream through a new client of the HTTP component (http and https only).
bool fetch_with(kx::imain* host, const std::wstring& url, FILE* file) {
    worker_http_client client(meetroom_workers(), host);
    return client && client->save_to_stream(url.c_str(), file, curl::download_kind::picture);
}

}  // namespace

DlgCallinDock::DlgCallinDock(conf_window_services services) : services_(std::move(services)) {}

DlgCallinDock::~DlgCallinDock() {
    if (g_dock == this) g_dock = nullptr;
}

DlgCallinDock* DlgCallinDock::Current() {
    return g_dock;
}

DlgCallinDock* DlgCallinDock::Instance(const conf_window_services& services) {
    if (g_dock) return g_dock;
    auto* dock = new DlgCallinDock(services);
    // Set before Create because a window that fails there deletes itself and its destructor clears
    // g_dock. Returning g_dock on failure then yields null, where the local pointer would dangle.
    g_dock = dock;
    if (!dock->Create(nullptr, L"", dock_style, dock_ex_style)) return g_dock;  // a failed one ended itself
    UiLib::RECT taskbar{};
    UiLib::GetTaskbarRect(&taskbar);
    const UiLib::RECT place = callin_dock_rect(UiLib::GetSystemMetrics(UiLib::SM_CXSCREEN),
                                               UiLib::GetSystemMetrics(UiLib::SM_CYSCREEN), taskbar);
    dock->ResizeClient(place.right - place.left, place.bottom - place.top);
    dock->MoveWindow(place.left, place.top);
    return dock;
}

void DlgCallinDock::InitWindow() {
    SetCallerName(call_.sender);
    if (services_.events) {
        services_.events->RegisterEvent(EVT_MR_SNAP_READY, &snap_handler_);
        handler_registered_ = true;
    }
}

// Sends the op to the inviting user together with the invitation's own room, enterprise,
// department and image URL. It works on the call passed in, so ShowCallin can reject a new
// invitation without touching the held call_.
void DlgCallinDock::Answer(const meeting_call& call, int32_t op) {
    kx::with_module<talkpane::talkpane_interface>(services_.host, kx::module_ids::talkpane, [&](auto& chat) {
        chat.SendmeetroomCommand(call.sender.c_str(), static_cast<uint32_t>(call.room_id),
                                 static_cast<uint32_t>(call.enterprise_id), call.department_id, call.image_url.c_str(),
                                 op);
    });
}

void DlgCallinDock::ShowCallin(const meeting_call& call) {
    if (call.room_id == 0 || call.sender.empty() || call.enterprise_id == 0 || call.department_id == 0) {
        QEL_LOG_ERROR(L"DlgCallinDock::ShowCallin(): param invalid");
        return;
    }
    // A repeat of the held call passes and refreshes the dock; a different one is rejected. With
    // room 12 from user 7 held, a second invitation from 7 to room 12 is shown again, while one
    // from 7 to room 13, or from user 8 to room 12, gets MEETING_OP_REJECT. services_.manager must
    // be set, since this test reads it first.
    if (services_.manager->RoomCount() > 0 ||
        (holds_call(call_) && (call.sender != call_.sender || call.room_id != call_.room_id))) {
        Answer(call, MEETING_OP_REJECT);
        return;
    }
    call_ = call;
    SetCallerName(call_.sender);
    ShowWindow(true, false);
    StartSnapDownload();
}

void DlgCallinDock::SetCallerName(const std::wstring& user_id) {
    UiLib::CControlUI* label = m_PaintManager.FindControl(L"lbl_callin_name");
    if (!label) return;
    // Without a lookup, or when the lookup has no name for the user, the label shows the bare user
    // id.
    const member_face face = services_.lookup ? services_.lookup(user_id) : member_face{};
    label->SetText((face.name.empty() ? user_id : face.name).c_str());
}

void DlgCallinDock::StartSnapDownload() {
    const std::wstring folder = services_.image_folder ? services_.image_folder() : std::wstring();
    if (folder.empty() || call_.image_url.empty()) return;
    // The worker touches nothing of the dock: it reports to the event centre, which outlives it.
    meetroom_workers().start([folder, url = call_.image_url, host = services_.host, events = services_.events] {
        const std::wstring path = folder + snapshot_file_name(url);
        std::error_code ignored;
        // With an error code passed, exists() reports false on failure instead of throwing, so a
        // path that cannot be checked leads to a download attempt.
        const bool cached = std::filesystem::exists(kx::utility::wide_to_utf8(path), ignored);
        if (!cached && !store_snapshot(folder, url, [host](const std::wstring& from, FILE* to) {
                return fetch_with(host, from, to);
            })) {
            QEL_LOG_ERROR(L"DlgCallinDock::DownloadSnapImg(): fail, url[%ls], ret[%d]", url.c_str(), 0);
            return;
        }
        if (events)
            events->PostEvent(EVT_MR_SNAP_READY, 0, 0, std::make_shared<std::wstring>(path));
    });
}

void DlgCallinDock::OnSnapReady(UiLib::EventArgs& args) {
    const auto* shared = static_cast<const std::wstring*>(args.spParam1.get());
    const std::wstring path = shared ? *shared : std::wstring();
    std::error_code ignored;
    if (path.empty() || !std::filesystem::exists(kx::utility::wide_to_utf8(path), ignored)) {
        QEL_LOG_ERROR(L"DlgCallinDock::OnEventDownloadSanpImgSuccess(): file not exist");
        return;
    }
    // Decodes the file only to learn whether it is a readable image; the control is then given the
    // path, not this decoded copy.
    if (QImage(QString::fromStdWString(path)).isNull()) {
        QEL_LOG_ERROR(L"DlgCallinDock::OnEventDownloadSanpImgSuccess(): file damage");
        return;
    }
    if (UiLib::CControlUI* picture = m_PaintManager.FindControl(L"lbl_snap_img"))
        picture->SetBkImage((L"file='" + path + L"'").c_str());
}

// Both branches store the room and the enter-on-login flag before anything that can act on them:
// the state event or the login for an open window, Open for a new one. An open window whose
// session is already logged in gets EVT_MR_CONF_STATE posted, as no login answer is due to set it
// going.
void DlgCallinDock::Accept() {
    ConfManager& manager = *services_.manager;
    auto* window = dynamic_cast<DlgWrapper*>(manager.FindConfWindow(call_.enterprise_id, call_.department_id));
    if (window) {
        window->SetEnterOnLogin(true);
        window->SetPendingRoom(call_.room_id);
        if (manager.IsLoggedIn()) {
            if (services_.events) services_.events->PostEvent(EVT_MR_CONF_STATE, 0, 0);
        } else {
            manager.Login(std::to_wstring(services_.own_id ? services_.own_id() : 0).c_str());
        }
    } else {
        window = new DlgWrapper(services_);
        window->SetConference(call_.enterprise_id, call_.department_id, false);
        window->SetEnterOnLogin(true);
        window->SetPendingRoom(call_.room_id);
        if (!window->Open()) window = nullptr;  // a failed one ended itself
    }
    if (window) window->BringToFront();
    Answer(call_, MEETING_OP_AGREE);
}

void DlgCallinDock::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (name == L"btn_refuse" || name == L"btn_agree") {
        if (name == L"btn_agree")
            Accept();
        else
            Answer(call_, MEETING_OP_REJECT);
        Close(1);
        return;
    }
    WindowImplBase::OnClick(msg);
}

void DlgCallinDock::OnFinalMessage(UiLib::HWND hwnd) {
    // The event centre was given the address of a member of this object, so the handler has to go
    // before the delete below. handler_registered_ is true only when services_.events was
    // non-null.
    if (handler_registered_) services_.events->RemoveEvent(EVT_MR_SNAP_READY, &snap_handler_);
    handler_registered_ = false;
    WindowImplBase::OnFinalMessage(hwnd);
    delete this;
}

}  // namespace qel::meetroom
