// Page functions about the signed-in account, the client and the current enterprise.
#include <cwchar>
#include <winport/profile.h>

#include "browser/cef_browser_ex_ui.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "interface/directory_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_auth.h"

using UiLib::CefListValueRef;
using UiLib::CefScriptRetValue;

namespace {

constexpr int32_t kFailureLevel = QEL_BUG | QEL_LM_ERROR;
constexpr int32_t kOffline = 4;
constexpr const wchar_t* kDefaultSid = L"FERLO_TELVORANE";
constexpr std::size_t kSidBuffer = 255;

const qel::kx::statebank_wrapper* global_data() {
    return qel::browser::services().global_data;
}

std::wstring login_token() {
    return global_data() ? global_data()->user_mgr.get_token() : std::wstring();
}

int32_t own_user_id() {
    return global_data() ? global_data()->user_mgr.get_user_number() : 0;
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
    void* found = nullptr;
    qel::kx::imain* host = qel::browser::services().host;
    qel::browser::held_interface<qel::glb::ienterprise_mgr> enterprises(
        host && host->query_interface_ex(&found, qel::kx::module_ids::statebank, L"ienterprise_mgr")
            ? static_cast<qel::glb::ienterprise_mgr*>(found)
            : nullptr);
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
