// The forced ways out of the main window: the service's kick-out and a login token that is no
// longer valid. Both hide the window, stop the network watcher and end the message loop.
#include "ferlo_core/event_centers.h"
#include "ferlo_host/command_line.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/net_adapter_detect_svc.h"
#include "ferlo_host/program_restart.h"
#include "ferlo_host/sip_line.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/pub/login_result.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "winport/known_folders.h"

namespace ferlo {

namespace {

// The presence code has its own constant with this value for lock_client; the two must stay equal
// if both are to raise the same event.
constexpr int32_t EVT_CLIENT_LOCK = 21140;

// These codes also decide how on_force_out reads wParam: as a number for them, as a string pointer
// for the others. Adding a code here therefore changes both.
bool relaunches_after_kick_out(intptr_t code) {
    return code == 3 || code == 13 || code == 14;
}

// Other failure codes leave the client running, as on_login_failed returns early for them.
bool token_invalid(int32_t code) {
    return code == 2514 || code == 2528;
}

// A box without owner: the windows are hidden by now.
void show_note(const std::wstring& text) {
    const UiLib::CDuiString caption = UiLib::CLanguageUI::GetString(L"common", L"note");
    UiLib::MessageBoxW::Show(nullptr, text.c_str(), caption.GetData(), 1, 2, 0, 8);
}

}  // namespace

// Marks the presence rules as forced out before the line is given up and the lock event is sent,
// so handlers already find the flag set. presence_ does not exist until register_presence_events
// has run, hence the test.
void dlg_ferlo_main::do_force_out() {
    QEL_LOG_DEBUG(L"dlg_ferlo_main::do_force_out");
    if (presence_) presence_->force_out = true;
    sip_line::un_register_now();
    dll_manager::instance()->main().dispatch_sys_event(3, EVT_CLIENT_LOCK, 0, 0, nullptr);
}

// The part both forced exits share. It does not end the message loop: the callers still have a
// note to show or a program to start, and then call Exit.
void dlg_ferlo_main::leave_by_force() {
    ShowWindow(false, false);
    do_force_out();
    net_adapter_detect_svc::instance().stop();
}

void dlg_ferlo_main::on_force_out(UiLib::EventArgs& args) {
    leave_by_force();
    const intptr_t code = args.lParam;
    // Here the user sees no note; the code and the number in wParam travel to the new process in
    // its command line.
    if (relaunches_after_kick_out(code)) {
        const std::wstring form = relaunch_forceout(static_cast<int32_t>(code),
                                                    static_cast<int32_t>(static_cast<intptr_t>(args.wParam)));
        // A failed start is just logged, and this process ends all the same.
        if (!restart_program(form))
            QEL_LOG(QEL_BUG | QEL_LM_INFO, L"dlg_ferlo_main::on_force_out(): start process fail, cmd: %ls",
                    form.c_str());
        Exit(1);
        return;
    }
    // For the remaining codes wParam points to a string. A null pointer or null text becomes an
    // empty note.
    auto* object = reinterpret_cast<qel::kx::istr*>(args.wParam);
    const std::wstring given = object && object->c_str() ? object->c_str() : L"";
    std::wstring text = given;
    if (code == 15) {
        // The language text is never a format: its first "%s" takes the time.
        text = UiLib::CLanguageUI::GetString(L"main", L"force_out_from_pc").str();
        // With a text of "Signed in at %s" and a given time of "10:30", the two characters of the
        // slot are replaced and the note reads "Signed in at 10:30". A text without a slot is
        // shown unchanged.
        const size_t slot = text.find(L"%s");
        if (slot != std::wstring::npos) text.replace(slot, 2, given);
    }
    show_note(text);
    Exit(1);
}

// Called by on_login_result for a result of -1. It acts on an invalid token alone: a null result,
// a set flag or another code returns before the window is hidden.
void dlg_ferlo_main::on_login_failed(UiLib::EventArgs& args) {
    const auto* result = static_cast<const qel::pub::ILoginResult*>(reinterpret_cast<void*>(args.lParam));
    QEL_LOG_DEBUG(L"im reg ret failed, ret[%d]", result ? result->code : 0);
    if (!result || result->flag || !token_invalid(result->code)) return;
    leave_by_force();
    show_note(result->msg && result->msg->c_str() ? result->msg->c_str() : L"");
    // The program is started without a kick-out form. As after a kick-out, Exit follows even if
    // the start fails.
    if (!restart_program(std::nullopt))
        QEL_LOG(QEL_BUG | QEL_LM_INFO,
                L"dlg_ferlo_main::on_im_reg_ret(): token invalid, start process fail, cmd: %ls",
                winport::program_path().c_str());
    Exit(1);
}

}  // namespace ferlo
