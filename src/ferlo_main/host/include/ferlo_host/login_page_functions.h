#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qel_browser/cef_list_value.h"

namespace UiLib {
class CCefBrowserUI;
}

namespace ferlo {

class dlg_login;

// The functions the login window's QR-code page calls: "goback_login", "read_config_data",
// "doWeixinLogin", "getClientInfo" and "getAccount". Answers are compact JSON texts.

// {"code":<code>,"descript":<text>}
std::wstring make_error_json(int code, const std::wstring& text);
// {"code":200,"responseData":{<name>:<value>,...}} with the members in the given order.
std::wstring make_success_json(const std::vector<std::pair<std::string, std::wstring>>& data);

// True when the call comes from the top frame of the page at `page_url`'s origin. The token,
// hash key, client identity and the login form go to that page only.
bool called_by_page(const UiLib::CefListValue& arguments, const std::wstring& page_url);

// Adds the five functions to `control` for `window`. UI thread.
void register_page_functions(dlg_login& window, UiLib::CCefBrowserUI& control);

}  // namespace ferlo
