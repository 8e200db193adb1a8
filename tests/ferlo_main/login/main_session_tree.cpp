#include "main_session_tree.h"

#include <algorithm>
#include <proto/BaseDefine.pb.h>
#include <proto/ChangeStatusRequest.pb.h>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/statebank_wrapper.h"
#include "uilib/button.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

void MainSession::SetUp() {
    SignInTree::SetUp();
    for (const char* plugin : {"plugin_a", "callpad"}) tree.add_module(plugin, std::string(plugin) + ".dll");
    tree.add_module("panel_popkit", "popkit.dll");
    tree.write_modules_xml(
        {"bin/data.dll", "bin/recstore.dll", "bin/statebank.dll", "bin/httpwrap.dll", "bin/svcbridge.dll"},
        {"bin/plugin_a.dll", "bin/callpad.dll", "bin/popkit.dll"});
}

dlg_ferlo_main* MainSession::sign_in() {
    auto* login = new dlg_login;
    const UiLib::HWND handle = login->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    if (!handle) return nullptr;
    UiLib::CPaintManagerUI& pm = login->GetPaintManager();
    auto* account = dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_account"));
    auto* password = dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_password"));
    if (!account || !password) return nullptr;
    account->SetText(L"u1");
    password->SetText(qel::kx::utility::utf8_to_wide(kPassword).c_str());
    if (!uitest::click(*login, pm, L"btn_login")) return nullptr;
    if (!uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 20000)) return nullptr;
    auto* window = dynamic_cast<dlg_ferlo_main*>(manager->main().main_window());
    if (!window || !uitest::pump_until([&] { return presence() == presence_online; }, 20000)) return nullptr;
    return window;
}

qel::glb::iuser_status_mgr& MainSession::status() {
    return *manager->main().get_statebank_wrapper()->user_status_mgr.get();
}

int32_t MainSession::presence() {
    qel::kx::statebank_wrapper* data = manager->main().get_statebank_wrapper();
    return data && data->user_status_mgr ? data->user_status_mgr->get_my_status() : -1;
}

size_t MainSession::logins() const {
    const std::vector<loopback::LcRecord> records = lc.records();
    return static_cast<size_t>(
        std::count_if(records.begin(), records.end(), loopback::received(proto::CID_Login)));
}

std::optional<proto::LoginRequest> MainSession::last_login() const {
    std::optional<proto::LoginRequest> found;
    for (const loopback::LcRecord& record : lc.records()) {
        proto::LoginRequest request;
        if (loopback::received(proto::CID_Login)(record) && record.read(request)) found = request;
    }
    return found;
}

size_t MainSession::count_logged(const std::string& line) const {
    const std::vector<std::string> lines = log_lines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

int MainSession::last_status_asked() const {
    int asked = -1;
    for (const loopback::LcRecord& record : lc.records()) {
        proto::ChangeStatusRequest request;
        if (loopback::received(proto::CID_ChangeStatus)(record) && record.read(request))
            asked = static_cast<int>(request.status());
    }
    return asked;
}

bool MainSession::bus_delivered() {
    // No account of the loopback service has this number.
    constexpr uint32_t marker = 1;
    const auto event = static_cast<UiLib::UINT>(qel::kx::events::EVT_USER_STATUS_UPDATE);
    bool arrived = false;
    UiLib::EventHandler hear([&](UiLib::EventArgs& args) {
        auto* ids = reinterpret_cast<qel::kx::ivec_uint32*>(args.wParam);
        if (!ids) return;
        for (ids->move_first(); !ids->is_end(); ids->move_next())
            if (ids->get() == marker) arrived = true;
    });
    UiLib::EventCenter& main = ferlo::get_main_event_center();
    main.RegisterEvent(event, &hear);
    auto* ids = new qel::kx::ivec_uint32_impl;
    ids->push_back(marker);
    // The payload's reference keeps the ids alive until the bus has delivered them.
    qel::kx::event_param owner;
    owner.obj1 = ids;
    manager->main().dispatch_sys_event(0, qel::kx::events::EVT_USER_STATUS_UPDATE,
                                       reinterpret_cast<intptr_t>(static_cast<qel::kx::ivec_uint32*>(ids)), 0,
                                       &owner);
    const bool through = uitest::pump_until([&] { return arrived; });
    main.RemoveEvent(event, &hear);
    return through;
}
