// Page functions about the web configuration's page addresses, the image viewer, the search
// window and a tribe's shared space.
#include <cstdio>

#include "browser/cef_browser_ex_ui.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "browser/page_urls.h"
#include "browser/window_browser.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "interface/picview_interface.h"
#include "interface/talkpane_interface.h"
#include "uilib/dispatcher.h"

using UiLib::CefListValueRef;
using UiLib::CefScriptRetValue;

namespace {

using web_configuration = qel::browser::held_interface<qel::glb::iweb_srv_ini_op>;

web_configuration find_web_configuration() {
    return qel::browser::ask_module<qel::glb::iweb_srv_ini_op>(qel::kx::module_ids::statebank,
                                                               L"iweb_srv_ini_op");
}

// `url` with the user's macros filled by the web configuration.
std::wstring filled_url(qel::glb::iweb_srv_ini_op& configuration, const std::wstring& url) {
    // The configuration hands the string back through this pointer, and the reference is given up
    // here. The text has to be copied out before the release. Null is possible when nothing was
    // written, and istr_text receives it before the null check, so it must go on accepting null.
    qel::kx::istr* filled = nullptr;
    configuration.get_url_config(url.c_str(), &filled);
    const std::wstring text = qel::kx::istr_text(filled);
    if (filled) filled->release();
    return text;
}

// Works in two steps: get_url looks up the address stored for the key, then filled_url puts the
// user's macros into it. The looked-up string is a local object, so only the one made inside
// filled_url needs a release.
std::wstring service_url(qel::glb::iweb_srv_ini_op& configuration, const std::wstring& key) {
    qel::kx::str_impl url;
    configuration.get_url(key.c_str(), L"", &url);
    return filled_url(configuration, url.c_str());
}

// The service address of `key`, empty without the web configuration.
std::wstring service_url_of(const std::wstring& key) {
    // The handle is kept in a named local so that the reference passed to service_url stays valid
    // for the whole lookup.
    web_configuration configuration = find_web_configuration();
    return configuration ? service_url(*configuration, key) : std::wstring();
}

// After the page's call returned: the user's macros go only into a service host's address,
// and only web addresses reach the desktop's browser.
void open_outside(const std::wstring& url) {
    UiLib::Dispatcher::Post([url] { qel::browser::open_on_desktop(qel::browser::macro_filled_url(url)); });
}

std::wstring image_key(int index) {
    wchar_t key[32];
    // The size is counted in characters, not bytes, hence the division. The prefix takes 12, the
    // longest int 11 with its sign and the terminator 1, so 24 of the 32 are used at most. Index 3
    // gives CefImageUrl_3.
    std::swprintf(key, sizeof key / sizeof key[0], L"CefImageUrl_%d", index);
    return key;
}

}  // namespace

void CCefBrowserExUI::on_script_open_url(CefListValueRef arguments, CefScriptRetValue&) {
    const std::wstring url = qel::browser::argument_text(arguments, 0);
    // The list may be null, so it is tested before its size. Only a missing second argument means
    // _blank; one that is present but empty goes to ConvertTarget as it is.
    const bool targeted = arguments && arguments->GetSize() >= 2;
    const auto mode = ConvertTarget(targeted ? qel::browser::argument_text(arguments, 1) : L"_blank");
    const int64_t ent_id = qel::browser::argument_number(arguments, 2, -1);
    const auto maximise = static_cast<int32_t>(qel::browser::argument_number(arguments, 3, 0));
    // Every argument is read before posting and captured by value, because the window opens after
    // the page's call is over.
    UiLib::Dispatcher::Post([url, mode, ent_id, maximise] {
        qel::browser::window_browser::instance()->open_url_ex(url, mode, ent_id, nullptr, maximise);
    });
}

// The order of arguments differs from on_script_open_url: target, tab id, address, enterprise id,
// maximise. The target has no _blank fallback here, and a missing tab id becomes -1.
void CCefBrowserExUI::on_script_open_by_url(CefListValueRef arguments, CefScriptRetValue&) {
    const auto mode = ConvertTarget(qel::browser::argument_text(arguments, 0));
    const auto tab_id = static_cast<int32_t>(qel::browser::argument_number(arguments, 1, -1));
    const std::wstring url = qel::browser::argument_text(arguments, 2);
    const int64_t ent_id = qel::browser::argument_number(arguments, 3, -1);
    const auto maximise = static_cast<int32_t>(qel::browser::argument_number(arguments, 4, 0));
    UiLib::Dispatcher::Post([url, mode, tab_id, ent_id, maximise] {
        qel::browser::window_browser::instance()->open_url(url, mode, tab_id, ent_id, nullptr, maximise);
    });
}

void CCefBrowserExUI::on_script_open_by_type(CefListValueRef, CefScriptRetValue&) {
    // No window type opens a page yet: the tabbed window is only made when missing.
    UiLib::Dispatcher::Post([] { qel::browser::window_browser::instance(); });
}

void CCefBrowserExUI::onTolvsNavigateTo(CefListValueRef arguments, CefScriptRetValue& result) {
    const std::wstring json = qel::browser::argument_text(arguments, 0);
    std::wstring url = qel::browser::get_json_param_string_value(json, L"url");
    // The address given by the page wins, and the key is looked up only when that address is
    // empty. If the lookup finds nothing either, the empty address still goes on to open_url,
    // whose return value decides the answer.
    if (url.empty()) url = service_url_of(qel::browser::get_json_param_string_value(json, L"key"));
    // Opened directly and not posted, because the page is told whether the tab was placed.
    const bool placed = qel::browser::window_browser::instance()->open_url(
        url, qel::browser::target_new_tab, -1, -1, nullptr,
        qel::browser::get_json_param_bool_value(json, L"maxScreen") ? 1 : 0);
    if (placed)
        qel::browser::build_json_string_ret(200, L"成功", result);
    else
        qel::browser::build_json_err_string_ret(-201, L"失败", result);
}

void CCefBrowserExUI::on_script_open_system_browser(CefListValueRef arguments, CefScriptRetValue&) {
    open_outside(qel::browser::argument_text(arguments, 0));
}

void CCefBrowserExUI::onTolvsNavigateBySystem(CefListValueRef arguments, CefScriptRetValue& result) {
    const std::wstring json = qel::browser::argument_text(arguments, 0);
    std::wstring url = qel::browser::get_json_param_string_value(json, L"url");
    if (url.empty()) url = service_url_of(qel::browser::get_json_param_string_value(json, L"key"));
    open_outside(url);
    // Reports only that the opening was queued. Whether the address passes the checks made later
    // in the posted work is not known here.
    qel::browser::build_json_string_ret(200, L"成功", result);
}

void CCefBrowserExUI::on_read_config_data(CefListValueRef arguments, CefScriptRetValue& result) {
    web_configuration configuration = find_web_configuration();
    // Leaves the result untouched when there is no web configuration, so the page gets no error
    // object, unlike in onTolvsGetUrlWithKey.
    if (!configuration) return;
    qel::browser::set_text_result(service_url(*configuration, qel::browser::argument_text(arguments, 0)),
                                  result);
}

void CCefBrowserExUI::onTolvsGetUrlWithKey(CefListValueRef arguments, CefScriptRetValue& result) {
    const std::wstring json = qel::browser::argument_text(arguments, 0);
    const std::wstring key = qel::browser::get_json_param_string_value(json, L"key");
    std::wstring url;
    if (web_configuration configuration = find_web_configuration()) {
        // The enterprise's own address first, then the service address of the key.
        qel::kx::str_impl found;
        // The enterprise id, written as decimal text, is the first part of the lookup and the key
        // the second: entId 7 with key "home" asks for "7" and "home".
        configuration->get_string(
            std::to_wstring(qel::browser::get_json_param_int_value(json, L"entId")).c_str(), key.c_str(), L"",
            &found);
        // Both branches fill the user's macros, so the page receives a finished address whichever
        // source supplied it.
        url =
            found.length() > 0 ? filled_url(*configuration, found.c_str()) : service_url(*configuration, key);
    }
    // Covers a missing web configuration as well as a key that neither lookup could resolve; the
    // page sees the same -201 for both.
    if (url.empty()) {
        qel::browser::build_json_err_string_ret(-201, L"本地没有找到对应的url", result);
        return;
    }
    qel::browser::build_json_string_ret(200, url, result);
}

void CCefBrowserExUI::onTolvsPreviewImage(CefListValueRef arguments, CefScriptRetValue& result) {
    const qel::browser::image_request request =
        qel::browser::read_image_request(qel::browser::argument_text(arguments, 0));
    if (!request.object) {
        qel::browser::build_json_string_ret(201, L"json dictionary error", result);
        return;
    }
    if (!request.has_current) {
        qel::browser::build_json_err_string_ret(202, L"json 'current' string error", result);
        return;
    }
    qel::picview::image_url_list images;
    std::wstring current_key;
    bool has_current_key = false;
    // With no list from the page there is nothing to match against, so the first key is assumed.
    // This lets the current image pass the check below and open by itself.
    if (request.listed == 0) {
        current_key = image_key(0);
        has_current_key = true;
    }
    for (const auto& [index, url] : request.urls) {
        // The key is built from the index stored with the address, not from the position in this
        // list, so gaps in the numbering survive. With entries 0:a, 2:b, 3:b and current b, the
        // keys end in 0, 2 and 3, and the viewer is given CefImageUrl_3.
        images.emplace_back(url, image_key(index));
        // With duplicates the last equal one is shown.
        if (url == request.current) {
            current_key = images.back().second;
            has_current_key = true;
        }
    }
    // Reached when the page did send a list but none of the collected addresses equals the current
    // one. The viewer is not opened then.
    if (!has_current_key) {
        qel::browser::build_json_err_string_ret(204, L"json current url not imgs", result);
        return;
    }
    // A current address can be present and still empty. Such a request gets past the checks if the
    // list is empty or holds an empty address; no viewer opens, yet the page is answered 200.
    if (!request.current.empty()) {
        // The list is moved into the closure, so it must not be used below this point. The request
        // is const, so its current address is copied.
        UiLib::Dispatcher::Post([current = request.current, images = std::move(images), current_key] {
            if (auto viewer =
                    qel::browser::ask_module<qel::picview::picview_interface>(qel::kx::module_ids::picview))
                viewer->open_image(current.c_str(), images, L"", current_key.c_str(), 0);
        });
    }
    // Confirms that the request was understood, not that the viewer opened, since that happens
    // later and has no way back to the page.
    qel::browser::build_json_string_ret(200, L"json parser success", result);
}

void CCefBrowserExUI::on_script_open_search_dlg(CefListValueRef arguments, CefScriptRetValue&) {
    const auto mode = static_cast<int32_t>(qel::browser::argument_number(arguments, 0, 0));
    // The mode falls back to 0 when the page gives none. If the plug-in is unavailable when this
    // runs, the request is dropped without notice.
    UiLib::Dispatcher::Post([mode] {
        if (auto people = qel::browser::ask_module<qel::peoplepane::ipeoplepane>(qel::kx::module_ids::peoplepane))
            people->set_search_mode(mode);
    });
}

void CCefBrowserExUI::on_open_share_space_url(CefListValueRef arguments, CefScriptRetValue&) {
    const auto kind = static_cast<int32_t>(qel::browser::argument_number(arguments, 0, 0));
    // Has to come before the cast below, so that only these two chat types ever reach
    // OpenTribeChat. For other numbers the call ends without a word to the page.
    if (kind != qel::e_ent_chat && kind != qel::e_tribe_chat) return;
    // The macros are filled before the chat plug-in sees the address, as it receives plain text to
    // open. This runs inside the page's call, so the temporary text of the session argument lives
    // long enough for OpenTribeChat.
    const std::wstring url = qel::browser::macro_filled_url(qel::browser::argument_text(arguments, 2));
    if (auto chats = qel::browser::ask_module<qel::talkpane::talkpane_interface>(qel::kx::module_ids::talkpane))
        chats->OpenTribeChat(static_cast<qel::echat_type>(kind), qel::browser::argument_text(arguments, 1).c_str(),
                             url.c_str());
}
