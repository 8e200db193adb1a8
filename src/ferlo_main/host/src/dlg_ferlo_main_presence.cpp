// The main window's presence: the head picture's badge, the presence menu items, login results,
// the service's presence updates, network changes and the idle timer.
#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/main_object.h"
#include "interface/container_impl.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/presence_restore.h"
#include "interface/pub/ihelper.h"
#include "interface/pub/iim_auth.h"
#include "interface/pub/ipubstatus.h"
#include "interface/statebank_wrapper.h"

namespace ferlo {

namespace {

constexpr int32_t EVT_CLIENT_LOCK = 21140;

// Asks the service bridge for one of its interfaces, by the name the interface type itself
// declares. A failed query and a null pointer both give an empty holder, so callers can test and
// use it in one if statement.
template <class Facade>
qel::kx::iface_holder<Facade> bridge() {
    void* found = nullptr;
    if (!host().query_interface_ex(&found, qel::kx::module_ids::svcbridge, Facade::interface_name) || !found)
        return qel::kx::iface_holder<Facade>();
    return qel::kx::iface_holder<Facade>(static_cast<Facade*>(found));
}

// Fetched anew on each call and null when the state bank or the manager is missing. The methods
// below turn null into a default answer or do nothing.
qel::glb::iuser_status_mgr* status_manager() {
    qel::kx::statebank_wrapper* data = host().get_statebank_wrapper();
    return data ? data->user_status_mgr.get() : nullptr;
}

// The real global data and bridge behind the presence rules.
class window_presence : public presence_host {
public:
    // The user number is taken once, at construction, so the user must be signed in by then. The
    // window is kept by reference and must outlive this object.
    explicit window_presence(dlg_ferlo_main& window, uint32_t user) : window_(window), user_(user) {}

    bool show_all_online() override {
        qel::glb::iuser_status_mgr* manager = status_manager();
        return manager && manager->is_show_all_online();
    }
    int32_t presence() override {
        qel::glb::iuser_status_mgr* manager = status_manager();
        // Without a manager the user counts as offline.
        return manager ? manager->get_status(user_) : presence_offline;
    }
    void set_presence(int32_t value) override {
        if (qel::glb::iuser_status_mgr* manager = status_manager()) manager->set_my_status(value);
    }
    // The presence to restore is kept apart from the current one: it is read and written through a
    // pair of helpers, not through get_status and set_my_status.
    int32_t remembered_presence() override {
        qel::glb::iuser_status_mgr* manager = status_manager();
        return manager ? qel::glb::read_presence_to_restore(*manager) : presence_offline;
    }
    void remember_presence(int32_t value) override {
        if (qel::glb::iuser_status_mgr* manager = status_manager()) qel::glb::keep_presence_to_restore(*manager, value);
    }
    // Tests both bridge interfaces before a change starts and logs the one that is missing. The
    // holders are dropped again, so authenticate and change_bridge_presence query for themselves
    // and cope with an empty holder.
    bool bridge_ready() override {
        if (!bridge<qel::pub::IImAuth>()) {
            QEL_LOG(QEL_BUG | QEL_LM_BUG, L"dlg_ferlo_main::change_status(int status) query IImAuth failed");
            return false;
        }
        if (!bridge<qel::pub::IPubStatus>()) {
            QEL_LOG(QEL_BUG | QEL_LM_BUG,
                    L"dlg_ferlo_main::change_status(int status) query IPubStatus failed");
            return false;
        }
        return true;
    }
    void authenticate(int32_t value) override {
        if (auto auth = bridge<qel::pub::IImAuth>()) auth->Authentication(value);
    }
    void change_bridge_presence(int32_t value) override {
        // The number is cast straight to the bridge's enumeration, so the presence constants must
        // have the same values as IMStatus.
        if (auto status = bridge<qel::pub::IPubStatus>())
            status->ChangeStatus(static_cast<parlo::types::IMStatus>(value));
    }
    // The way back from the rules to the screen: on_change_status redraws the tray and the head
    // picture.
    void draw(int32_t value) override { window_.on_change_status(value); }
    // The event is sent first and does not depend on the bridge; the long connection is closed
    // just when the helper interface is available.
    void announce_disconnect() override {
        host().dispatch_sys_event(0, qel::kx::events::WM_GLB_IM2UI_IM_DISCNNT, 0, 0, nullptr);
        if (auto helper = bridge<qel::pub::IHelper>()) helper->DisconnectLong();
    }
    void lock_client() override { host().dispatch_sys_event(3, EVT_CLIENT_LOCK, 0, 0, nullptr); }
    void ask_update_again() override {
        host().dispatch_sys_event(0, qel::kx::events::EVT_NEW_VERSION_AVAILABLE, 0, 0, nullptr);
    }

private:
    dlg_ferlo_main& window_;
    uint32_t user_;
};

// The value itself is the index, so the order of the table must follow the presence constants. A
// new presence placed before presence_offline needs a row here, or the index would run past the
// end. Offline and values out of range have no badge.
const wchar_t* badge_of(int32_t value) {
    static constexpr const wchar_t* badges[] = {
        L"file='public/status/11X14/online.png' dest='19,16,30,30'",
        L"file='public/status/11X14/busy.png' dest='19,16,30,30'",
        L"file='public/status/11X14/leave.png' dest='19,16,30,30'",
        L"file='public/status/11X14/hide.png' dest='19,16,30,30'",
    };
    return value >= presence_online && value < presence_offline ? badges[value] : L"";
}

}  // namespace

// Read from the host on each call, unlike the copy that window_presence keeps.
uint32_t dlg_ferlo_main::user_id() const {
    return static_cast<uint32_t>(read_signed_in_user(host()).number);
}

// Builds the host first, because the rules work on it by reference, and the rules before the
// listeners, because the handlers use presence_ without a test.
void dlg_ferlo_main::register_presence_events() {
    presence_host_ = std::make_unique<window_presence>(*this, user_id());
    presence_ = std::make_unique<presence_rules>(*presence_host_);
    UiLib::EventCenter& main = get_main_event_center();
    listen(main, qel::kx::events::WM_GLB_IM2UI_IM_REG_RET,
           [this](UiLib::EventArgs& args) { on_login_result(args); });
    listen(main, qel::kx::events::EVT_KICKOUT, [this](UiLib::EventArgs& args) { on_force_out(args); });
    // A wParam other than 0 is passed to the rules as true.
    listen(main, EVT_NET_ADAPTER_CHANGED,
           [this](UiLib::EventArgs& args) { presence_->on_network(args.wParam != 0); });
    listen(main, qel::kx::events::EVT_USER_STATUS_UPDATE,
           [this](UiLib::EventArgs& args) { on_presence_update(args); });
}

// Sorts login results: -1 goes to on_login_failed, 1 and 3 are successes, and other values are
// ignored. After a success it runs waiting commands, updates the presence and tells the plug-ins.
void dlg_ferlo_main::on_login_result(UiLib::EventArgs& args) {
    const auto result = static_cast<intptr_t>(args.wParam);
    if (result == -1) {
        on_login_failed(args);
        return;
    }
    if (result != 1 && result != 3) return;
    QEL_LOG_DEBUG(L"im reg ret ok, ret[%d], lparam[%d]", static_cast<int>(result),
                  static_cast<int>(args.lParam));
    // Stands before the test of lParam, so waiting commands run after both kinds of success, even
    // when the presence is left alone.
    if (commands_) commands_->run_pending();
    if (args.lParam == 1) return;
    const auto* payload = static_cast<const qel::kx::event_param*>(args.spParam1.get());
    if (!payload) return;
    // The data field carries the presence as a number stored in a pointer; it is not an address
    // and must not be dereferenced.
    presence_->on_login(static_cast<int32_t>(reinterpret_cast<intptr_t>(payload->data)));
    // The event carries a list of ids, the form on_presence_update reads, so a single user still
    // needs a list with one entry.
    auto* ids = new qel::kx::ivec_uint32_impl;
    ids->push_back(user_id());
    // Every plug-in refreshes the user's presence; the payload's reference keeps the ids alive.
    qel::kx::event_param owner;
    owner.obj1 = ids;
    // The pointer is cast to the interface before it becomes a number. Receivers turn the number
    // straight back into ivec_uint32*, which would give a wrong address if the implementation
    // class placed that base elsewhere.
    host().dispatch_sys_event(0, qel::kx::events::EVT_USER_STATUS_UPDATE,
                              reinterpret_cast<intptr_t>(static_cast<qel::kx::ivec_uint32*>(ids)), 0, &owner);
}

// Walks the borrowed list for the user's own id and ignores updates about others. It stops at the
// first match, so an id listed twice causes one update.
void dlg_ferlo_main::on_presence_update(UiLib::EventArgs& args) {
    auto* ids = reinterpret_cast<qel::kx::ivec_uint32*>(args.wParam);
    if (!ids) return;
    const uint32_t me = user_id();
    for (ids->move_first(); !ids->is_end(); ids->move_next()) {
        if (ids->get() == me) {
            presence_->on_own_presence_update();
            return;
        }
    }
}

// Shows a presence in the tray and on the head picture. The tray comes first, so it is updated
// even when the head control is missing.
void dlg_ferlo_main::on_change_status(int32_t value) {
    tray_on_presence(value);
    UiLib::CControlUI* head = control(L"head_user");
    if (!head) return;
    QEL_LOG_INFO(L"dlg_ferlo_main::on_change_status: status[%d]", value);
    // The control's user data holds the path of the picture, so the background can be rebuilt in
    // colour or in grey without losing track of the file.
    const std::wstring face = head->GetUserData().str();
    // The badge is the head button's own image, drawn over its background (the picture).
    if (value >= presence_online && value < presence_offline) {
        head->SetBkImage((L"file='" + face + L"' zoomalg='bilinear'").c_str());
        head_badge_ = badge_of(value);
    } else if (value == presence_offline) {
        // Offline is shown by the grey picture alone; the empty badge also clears the one drawn
        // for the previous presence.
        head->SetBkImage((L"file='" + face + L"' zoomalg='bilinear' gray='true'").c_str());
        head_badge_.clear();
    } else {
        // A value outside the known range removes the picture and returns before the badge images
        // are set.
        head->SetBkImage(L"");
        return;
    }
    // The same image goes to the normal, hot and pushed states, so the badge does not disappear
    // while the pointer is over the button or presses it.
    head->SetAttribute(L"normalimage", head_badge_.c_str());
    head->SetAttribute(L"hotimage", head_badge_.c_str());
    head->SetAttribute(L"pushedimage", head_badge_.c_str());
}

}  // namespace ferlo
