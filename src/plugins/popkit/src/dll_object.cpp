#include "popkit/dll_object.h"

#include <new>
#include <string_view>
#include <uilib/event_center.h>

#include "filexfer/ifilexfer.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/iiment.h"
#include "interface/pub/iimfriend.h"
#include "interface/pub/iimgroup.h"
#include "interface/pub/iimuser.h"
#include "popkit/auth/auth_msg_panel.h"
#include "popkit/capture_screen_impl.h"
#include "popkit/choose_user_panel_impl.h"
#include "popkit/panel_file_record_impl.h"
#include "popkit/popkit_impl.h"
#include "popkit/search/panel_search_result_main_impl.h"
#include "popkit/search/panel_search_result_select_impl.h"

namespace qel::popkit {

namespace {

namespace ids = kx::module_ids;
namespace names = kx::interface_names;
constexpr int32_t missing_module = QEL_ERROR | QEL_LM_ERROR;
constexpr int32_t missing_facade = QEL_BUG | QEL_LM_BUG;

template <class T>
void release_field(T*& field) {
    if (field) field->release();
    field = nullptr;
}

}  // namespace

dll_object::dll_object() : dll_object_base(L"popkit.dll") {}

dll_object::~dll_object() {
    // No capture worker may outlive the library.
    capture_screen_impl::instance().finish();
    if (services().host == services_.host && services_.host) services() = {};
    release_field(services_.im);
    release_field(services_.group);
    release_field(services_.friends);
    release_field(services_.ent);
    release_field(services_.user);
    release_field(file_transfer_);
    release_field(first_im_);
    popkit_.reset();
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    const std::wstring_view asked(name);
    if (asked == ipopkit_interface::interface_name) {
        if (!popkit_) popkit_ = std::make_unique<popkit_impl>();
        *out = static_cast<ipopkit_interface*>(popkit_.get());
        return true;
    }
    if (asked == dlg_info_card_interface::interface_name) {
        *out = static_cast<dlg_info_card_interface*>(&cards_);
        return true;
    }
    if (asked == capture_screen_interface::interface_name) {
        *out = static_cast<capture_screen_interface*>(&capture_screen_impl::instance());
        return true;
    }
    if (asked == ichoose_user_panel::interface_name) {
        // A new object with its first reference, the caller's; none made, nothing answered.
        auto* panel = new (std::nothrow) choose_user_panel_impl;
        if (!panel) return false;
        *out = static_cast<ichoose_user_panel*>(panel);
        return true;
    }
    if (asked == auth_msg_interface::interface_name) {
        *out = static_cast<auth_msg_interface*>(&auth_msg_impl::instance());
        return true;
    }
    if (asked == panel_auth_msg_interface::interface_name) {
        // A new object with its first reference, the caller's.
        auto* panel = new (std::nothrow) panel_auth_msg_impl;
        if (!panel) return false;
        *out = static_cast<panel_auth_msg_interface*>(panel);
        return true;
    }
    if (asked == names::panel_search_result_main || asked == names::panel_search_result_select) {
        // A new panel with its first reference, the caller's.
        panel_search_result_impl* panel = nullptr;
        if (asked == names::panel_search_result_main) {
            panel = new (std::nothrow) panel_search_result_main_impl;
        } else {
            panel = new (std::nothrow) panel_search_result_select_impl;
        }
        if (!panel) return false;
        *out = static_cast<ipanel_search_result_interface*>(panel);
        return true;
    }
    if (asked == panel_file_record_interface::interface_name) {
        // A new panel with its first reference, the caller's.
        auto* panel = new (std::nothrow) panel_file_record_impl;
        if (!panel) return false;
        *out = static_cast<panel_file_record_interface*>(panel);
        return true;
    }
    return false;
}

bool dll_object::ask_facades() {
    const auto refused = [](const wchar_t* facade) {
        QEL_LOG(missing_facade, L"query_interface_ex %ls failed!", facade);
        return false;
    };
    if (!(services_.user = ask_module<pub::IImUser>(ids::svcbridge, names::IImUser))) return refused(L"IImUser");
    if (!(services_.ent = ask_module<pub::IImEnt>(ids::svcbridge, pub::IImEnt::interface_name)))
        return refused(L"IImEnt");
    if (!(services_.friends = ask_module<pub::IImFriend>(ids::svcbridge, names::IImFriend)))
        return refused(L"IImFriend");
    if (!(services_.group = ask_module<pub::IImGroup>(ids::svcbridge, pub::IImGroup::interface_name)))
        return refused(L"IImGroup");
    if (!(services_.im = ask_module<pub::IImIm>(ids::svcbridge, names::IImIm))) return refused(L"IImIm");
    return true;
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    kx::imain* host = info ? info->main : nullptr;
    if (host) log_interface::instance()->bind(host, ids::popkit, L"popkit", QEL_WFILE, __LINE__);
    services_.host = host;
    global_data_.init(host);
    services_.global_data = &global_data_;
    services() = services_;
    if (!popkit_) popkit_ = std::make_unique<popkit_impl>();
    if (!(first_im_ = ask_module<pub::IImIm>(ids::svcbridge, names::IImIm)))
        QEL_LOG(missing_module, L"query_interface [IImIm] from [idll.svcbridge.dll] failed");
    if (!(file_transfer_ = ask_module<file_trans::ifilexfer>(ids::filexfer, names::ifilexfer))) {
        QEL_LOG(missing_module, L"query_interface [ifilexfer] from [idll.filexfer.dll] failed");
        return false;
    }
    services_.file_transfer = file_transfer_;
    const bool facades = ask_facades();
    services() = services_;
    if (!facades) return false;
    subscribe_events(info->module);
    return true;
}

const std::vector<int32_t>& dll_object::broadcast_event_ids() {
    static const std::vector<int32_t> ids_list{21200, 21236, 21235, 21210, 21242, 21243, 21244,
                                               21245, 21247, 21248, 21249, 21238, 21279,
                                               kx::events::EVT_RECEIVED_FILE_STORED};
    return ids_list;
}

const std::vector<int32_t>& dll_object::service_event_ids() {
    static const std::vector<int32_t> ids_list{
        24239, 24240, 24241, 24242, 24249, 24250, 24251, 24252, 24253, 24254, 24255, 24258, 24259,
        24260, 24261, 24262, 24263, 24268, 24269, 24270, 24271, 24272, 24273, 24274, 24275, 24229,
        24230, 24189, 24218, 24219, 24231, 24232, 24243, 24244, 24245, 24246, 24248, 24301, 24308,
        24309, 24310, 24312, 24200, 24201, 24332, 24337, 24347, 24339, 24340, 24341, 24342, 24343,
        24344, 24345, 24346, 24349, 24350, 24359, 24366, 24367, 24368, 24372, 24373, 24204, 24187};
    return ids_list;
}

void dll_object::subscribe_events(void* module) {
    for (const auto& [type, list] : {std::pair{kx::events::type_data, &broadcast_event_ids()},
                                     std::pair{kx::events::type_service, &service_event_ids()}}) {
        kx::event_subscription record;
        record.event_type = type;
        record.module = module;
        record.ids = list->data();
        record.count = static_cast<int32_t>(list->size());
        services_.host->register_item(&record, kx::register_event_subscription, 0);
    }
}

int32_t dll_object::on_event(int32_t, int32_t event_id, intptr_t wparam, intptr_t lparam,
                             kx::event_param* param) {
    // The handlers run on the UI thread while this thread waits.
    module_event_center().SendEvent(static_cast<UiLib::UINT>(event_id), static_cast<UiLib::WPARAM>(wparam),
                                    static_cast<UiLib::LPARAM>(lparam), param);
    // Only this module's reference: the bus hands the same payload, with theirs, to the
    // subscribers after it.
    kx::release_payload(param);
    return 0;
}

}  // namespace qel::popkit
