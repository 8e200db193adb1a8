#include "ferlo_host/login_page_functions.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ferlo_host/bridge_facade.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/web_srv_ini_op_helper.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "interface/pub/iim_auth.h"
#include "interface/statebank_wrapper.h"
#include "qel_browser/cef_browser_ui.h"
#include "qelcef/service_hosts.h"
#include "winport/profile.h"

namespace ferlo {
namespace {

constexpr int internal_error = 202;
constexpr const wchar_t* internal_error_text = L"程序内部异常";
constexpr const wchar_t* page_url_key = L"pc_scan_qrcode_url";
constexpr const wchar_t* default_sid = L"FERLO_TELVORANE";

using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void write_string(Writer& writer, const std::wstring& text) {
    const std::string bytes = wide_to_utf8(text);
    writer.String(bytes.c_str(), static_cast<rapidjson::SizeType>(bytes.size()));
}

std::wstring written(const rapidjson::StringBuffer& buffer) {
    return utf8_to_wide(std::string(buffer.GetString(), buffer.GetSize()));
}

void answer(UiLib::CefScriptRetValue& result, std::wstring text) {
    result.strValue = std::move(text);
    result.type = 3;
}

std::wstring page_url() {
    web_srv_ini_op_helper web;
    dll_manager* manager = dll_manager::current();
    if (!manager || !web.init(&manager->main())) return L"";
    return web.get_url(page_url_key, L"");
}

// The checks every answer with a secret goes through; false answers the error.
bool admitted(const UiLib::CefListValueRef& arguments, UiLib::CefScriptRetValue& result) {
    if (arguments && called_by_page(*arguments, page_url())) return true;
    QEL_LOG_INFO(L"login page function refused: not the top frame of the login page's origin");
    answer(result, make_error_json(internal_error, internal_error_text));
    return false;
}

void bridge_missing(UiLib::CefScriptRetValue& result) {
    QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"query_interface_ex IImAuth in idll.svcbridge.dll failed");
    answer(result, make_error_json(internal_error, internal_error_text));
}

void get_client_info(const UiLib::CefListValueRef& arguments, UiLib::CefScriptRetValue& result) {
    if (!admitted(arguments, result)) return;
    const auto auth = bridge_facade<qel::pub::IImAuth>(qel::pub::IImAuth::interface_name);
    if (!auth) return bridge_missing(result);
    dll_manager* manager = dll_manager::current();
    const std::wstring folder = manager ? manager->main().get_path(0) : L"";
    std::wstring sid = winport::get_profile_string(L"VersionInfo", L"sid", L"", folder + L"Version.ini", 255);
    if (sid.empty()) sid = default_sid;
    answer(result, make_success_json({{"clientInfo", auth->GetClientInfo()}, {"sid", sid}}));
}

void get_account(const UiLib::CefListValueRef& arguments, UiLib::CefScriptRetValue& result) {
    if (!admitted(arguments, result)) return;
    const auto auth = bridge_facade<qel::pub::IImAuth>(qel::pub::IImAuth::interface_name);
    if (!auth) return bridge_missing(result);
    dll_manager* manager = dll_manager::current();
    const qel::kx::statebank_wrapper* data = manager ? manager->main().get_statebank_wrapper() : nullptr;
    const int32_t user = data ? data->user_mgr.get_user_number() : 0;
    const std::wstring token = data ? data->user_mgr.get_token() : L"";
    answer(result,
           make_success_json(
               {{"userId", std::to_wstring(user)}, {"hashKey", auth->GetHashKey()}, {"token", token}}));
}

void read_config_data(const UiLib::CefListValueRef& arguments, UiLib::CefScriptRetValue& result) {
    const std::wstring key =
        arguments && arguments->GetSize() > 0 && arguments->GetType(0) == UiLib::VTYPE_STRING
            ? arguments->GetString(0)
            : L"";
    web_srv_ini_op_helper web;
    dll_manager* manager = dll_manager::current();
    if (!manager || !web.init(&manager->main())) return;
    answer(result, web.get_url(key.c_str(), L""));
}

void do_weixin_login(const UiLib::CefListValueRef&, UiLib::CefScriptRetValue& result) {
    QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG, L"doWeixinLogin: a login key arrived");
    result.bValue = true;
    result.type = 1;
}

}  // namespace

std::wstring make_error_json(int code, const std::wstring& text) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("code");
    writer.Int(code);
    writer.Key("descript");
    write_string(writer, text);
    writer.EndObject();
    return written(buffer);
}

std::wstring make_success_json(const std::vector<std::pair<std::string, std::wstring>>& data) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("code");
    writer.Int(200);
    writer.Key("responseData");
    writer.StartObject();
    for (const auto& [name, value] : data) {
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        write_string(writer, value);
    }
    writer.EndObject();
    writer.EndObject();
    return written(buffer);
}

bool called_by_page(const UiLib::CefListValue& arguments, const std::wstring& page_url) {
    const std::wstring origin = qelcef::web_origin(page_url);
    return arguments.IsCallerMainFrame() && !origin.empty() &&
           qelcef::web_origin(arguments.GetCallerOrigin()) == origin;
}

void register_page_functions(dlg_login& window, UiLib::CCefBrowserUI& control) {
    UiLib::CCefBrowserUI* page = &control;
    control.AddScriptInvoke(
        L"goback_login", [&window, page](UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue&) {
            if (!arguments || arguments->GetSize() != 2 || arguments->GetType(0) != UiLib::VTYPE_STRING ||
                arguments->GetType(1) != UiLib::VTYPE_STRING)
                return;
            // The login form goes back only to the login page itself; anyone else gets nothing.
            if (!called_by_page(*arguments, page_url())) {
                QEL_LOG_INFO(L"goback_login refused: not the top frame of the login page's origin");
                return;
            }
            window.fill_from_page(arguments->GetString(0), arguments->GetString(1), page);
        });
    control.AddScriptInvoke(L"read_config_data", read_config_data);
    control.AddScriptInvoke(L"doWeixinLogin", do_weixin_login);
    control.AddScriptInvoke(L"getClientInfo", get_client_info);
    control.AddScriptInvoke(L"getAccount", get_account);
}

}  // namespace ferlo
