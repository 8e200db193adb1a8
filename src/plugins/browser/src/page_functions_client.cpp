// Page functions about the client itself: which functions it offers and its version.
#include "browser/cef_browser_ex_ui.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "interface/ipemo_op.h"

using UiLib::CefListValueRef;
using UiLib::CefScriptRetValue;

void CCefBrowserExUI::onTolvsCheckJsApi(CefListValueRef arguments, CefScriptRetValue& result) {
    std::vector<std::wstring> asked;
    if (!qel::browser::get_json_param_string_list(qel::browser::argument_text(arguments, 0), L"jsApiList",
                                                  asked)) {
        qel::browser::build_json_err_string_ret(-201, L"请求参数错误", result);
        return;
    }
    // What this client offers, not what the page's grant allows.
    const auto offered = GetScriptInvoke();
    std::vector<std::wstring> kept;
    for (const std::wstring& name : asked) {
        if (offered.count(UiLib::CDuiString(name.c_str()))) kept.push_back(name);
    }
    qel::browser::build_json_list_ret(200, kept, result);
}

void CCefBrowserExUI::onTolvsGetAppVersion(CefListValueRef, CefScriptRetValue& result) {
    qel::glb::icommon_data_mgr* common = qel::browser::common_data();
    qel::browser::build_json_string_ret(200, common ? common->get_local_version() : std::wstring(), result);
}
