// Page functions about the signed-in account, the client and the current enterprise.
#include <cwchar>
#include <winport/profile.h>

#include "browser/cef_browser_ex_ui.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/pub/iim_auth.h"
#include "uilib/dispatcher.h"

using UiLib::CefListValueRef;
using UiLib::CefScriptRetValue;

namespace {

constexpr int32_t kFailureLevel = QEL_BUG | QEL_LM_ERROR;
constexpr int32_t kOffline = 4;
constexpr const wchar_t* kDefaultSid = L"FERLO_TELVORANE";
constexpr std::size_t kSidBuffer = 255;
constexpr int32_t kMobileBound = 21231;

const qel::kx::statebank_wrapper* global_data() {
    return qel::browser::services().global_data;
}

using qel::browser::login_token;
using qel::browser::own_user_id;

qel::browser::held_interface<qel::glb::ienterprise_mgr> enterprise_manager() {
    return qel::browser::ask_module<qel::glb::ienterprise_mgr>(qel::kx::module_ids::statebank,
                                                               L"ienterprise_mgr");
}

void post_host_event(int32_t id, intptr_t wparam) {
    if (qel::kx::imain* host = qel::browser::services().host)
        host->dispatch_sys_event(qel::kx::events::type_data, id, wparam, 0, nullptr);
}

// The bridge's account facade, or null after the failure answer and its log line.
qel::browser::held_interface<qel::pub::IImAuth> account_facade(CefScriptRetValue& result) {
    auto auth = qel::browser::ask_module<qel::pub::IImAuth>(qel::kx::module_ids::svcbridge);
    if (!auth) {
        QEL_LOG(kFailureLevel, L"query_interface_ex IImAuth in idll.svcbridge.dll failed");
        qel::browser::set_text_result(qel::browser::build_json_err_descript(202, L"程序内部异常"), result);
    }
    return auth;
}

}  // namespace

void CCefBrowserExUI::on_script_get_token(CefListValueRef, CefScriptRetValue& result) {
    const qel::kx::statebank_wrapper* data = global_data();
    const bool offline = data && data->user_status_mgr &&
                         data->user_status_mgr->get_status(static_cast<uint32_t>(own_user_id())) == kOffline;
    qel::browser::set_text_result(offline ? std::wstring() : login_token(), result);
}

void CCefBrowserExUI::onTolvsGetToken(CefListValueRef, CefScriptRetValue& result) {
    qel::browser::build_json_string_ret(200, login_token(), result);
}

void CCefBrowserExUI::on_get_current_enterid(CefListValueRef, CefScriptRetValue& result) {
    const qel::kx::statebank_wrapper* data = global_data();
    result.iValue = data && data->enterprise_mgr ? data->enterprise_mgr->get_master_ent() : 0;
    result.type = 2;
}

void CCefBrowserExUI::onTolvsGetCurrentEnterId(CefListValueRef, CefScriptRetValue& result) {
    auto enterprises = enterprise_manager();
    if (!enterprises) {
        QEL_LOG(kFailureLevel, L"query_interface_ex ienterprise_mgr in idll.statebank.dll failed");
        qel::browser::build_json_err_string_ret(-202, L"程序内部异常", result);
        return;
    }
    qel::browser::set_text_result(
        qel::browser::build_json_object(200, "result", {{"enterId", int64_t{enterprises->get_master_ent()}}}),
        result);
}

void CCefBrowserExUI::onGetAccount(CefListValueRef, CefScriptRetValue& result) {
    auto auth = account_facade(result);
    if (!auth) return;
    qel::browser::set_text_result(qel::browser::build_json_object(200, "responseData",
                                                                  {{"userId", std::to_wstring(own_user_id())},
                                                                   {"hashKey", auth->GetHashKey()},
                                                                   {"token", login_token()}}),
                                  result);
}

void CCefBrowserExUI::onGetClientInfo(CefListValueRef, CefScriptRetValue& result) {
    auto auth = account_facade(result);
    if (!auth) return;
    qel::kx::imain* host = qel::browser::services().host;
    const wchar_t* folder = host ? host->get_path(qel::kx::path_exe) : nullptr;
    std::wstring sid = folder ? winport::get_profile_string(L"VersionInfo", L"sid", L"",
                                                            std::wstring(folder) + L"Version.ini", kSidBuffer)
                              : std::wstring();
    if (sid.empty()) sid = kDefaultSid;
    qel::browser::set_text_result(
        qel::browser::build_json_object(200, "responseData",
                                        {{"clientInfo", auth->GetClientInfo()}, {"sid", sid}}),
        result);
}

void CCefBrowserExUI::on_set_primary_ent(CefListValueRef arguments, CefScriptRetValue&) {
    // A text that is no number counts as 0.
    const auto ent_id =
        static_cast<int32_t>(std::wcstol(qel::browser::argument_text(arguments, 0).c_str(), nullptr, 10));
    if (auto enterprises = enterprise_manager()) enterprises->set_master_ent(ent_id);
    post_host_event(qel::kx::events::EVT_MASTER_ENT_CHANGED, ent_id);
}

void CCefBrowserExUI::on_bind_mobile(CefListValueRef arguments, CefScriptRetValue&) {
    const std::wstring number = qel::browser::argument_text(arguments, 0);
    const qel::kx::statebank_wrapper* data = global_data();
    if (data && data->user_mgr) {
        data->user_mgr->lock();
        qel::kx::interface_lock held(data->user_mgr.get());
        if (data->user_mgr->user) data->user_mgr->user->bind_mobile->assign(number.c_str());
    }
    if (data && data->user_lst_mgr) {
        data->user_lst_mgr->lock();
        qel::kx::interface_lock held(data->user_lst_mgr.get());
        if (qel::glb::iuser_info* cached =
                data->user_lst_mgr->find_user(static_cast<uint32_t>(own_user_id()), true, true))
            cached->bind_mobile->assign(number.c_str());
    }
    post_host_event(kMobileBound, 0);
}

void CCefBrowserExUI::on_update_ent(CefListValueRef arguments, CefScriptRetValue&) {
    const auto ent_id =
        static_cast<uint32_t>(std::wcstoul(qel::browser::argument_text(arguments, 0).c_str(), nullptr, 10));
    UiLib::Dispatcher::Post([ent_id] {
        if (auto directory = qel::browser::ask_module<qel::orgpane::iorgpane_interface>(qel::kx::module_ids::orgpane))
            directory->reload_enterprise(ent_id);
    });
}

void CCefBrowserExUI::on_create_ent(CefListValueRef, CefScriptRetValue&) {
    if (auto directory = qel::browser::ask_module<qel::orgpane::iorgpane_interface>(qel::kx::module_ids::orgpane))
        directory->open_create_organization();
}

void CCefBrowserExUI::onTolvsGetEnterInfo(CefListValueRef arguments, CefScriptRetValue& result) {
    int32_t ent_id = qel::browser::get_json_param_int_value(qel::browser::argument_text(arguments, 0), L"entId");
    const qel::kx::statebank_wrapper* data = global_data();
    qel::glb::ienterprise_mgr* enterprises = data ? data->enterprise_mgr.get() : nullptr;
    if (!enterprises) {
        qel::browser::build_json_err_string_ret(-201, L"失败", result);
        return;
    }
    enterprises->lock();
    qel::kx::interface_lock held(enterprises);
    if (ent_id == -1 || ent_id == 0) ent_id = enterprises->get_master_ent();
    qel::glb::ienterprise_info* enterprise = enterprises->get_ent(static_cast<uint32_t>(ent_id), false);
    if (!enterprise) {
        qel::browser::build_json_err_string_ret(-201, L"失败", result);
        return;
    }
    qel::browser::set_text_result(
        qel::browser::build_json_object(
            200, "result", {{"id", int64_t{ent_id}}, {"name", qel::kx::istr_text(enterprise->get_full_name())}}),
        result);
}

void CCefBrowserExUI::onTolvsGetUserInfo(CefListValueRef arguments, CefScriptRetValue& result) {
    std::wstring user_id =
        qel::browser::get_json_param_string_value(qel::browser::argument_text(arguments, 0), L"userId");
    if (user_id.empty()) user_id = std::to_wstring(own_user_id());
    const qel::kx::statebank_wrapper* data = global_data();
    qel::glb::iuser_info* user = nullptr;
    // Not cached: the cache fetches the user, so a later call finds him.
    if (!data || !data->user_lst_mgr ||
        !data->user_lst_mgr->get_user_copy(static_cast<uint32_t>(std::wcstoul(user_id.c_str(), nullptr, 10)),
                                           &user, true) ||
        !user) {
        qel::browser::build_json_err_string_ret(-201, L"本地没有找到信息", result);
        return;
    }
    qel::kx::iface_holder<qel::glb::iuser_info> copy(user);
    qel::browser::set_text_result(qel::browser::build_json_object(200, "result",
                                                                  {{"accNbr", user_id},
                                                                   {"name", qel::kx::istr_text(user->nickname)},
                                                                   {"avatar", qel::kx::istr_text(user->face_url)},
                                                                   {"sex", int64_t{user->sex}},
                                                                   {"signature", qel::kx::istr_text(user->signature)}}),
                                  result);
}
