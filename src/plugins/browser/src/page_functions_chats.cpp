// Page functions that open conversations, information cards, the people and tribe searches and
// calls, each through the plug-in that owns the window.
#include "browser/cef_browser_ex_ui.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "browser/page_urls.h"
#include "interface/callpad_interface.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/module_ids.h"
#include "interface/talkpane_interface.h"
#include "uilib/dispatcher.h"

using UiLib::CefListValueRef;
using UiLib::CefScriptRetValue;

namespace {

using qel::browser::ask_module;
namespace module_ids = qel::kx::module_ids;

std::wstring own_id_text() {
    return std::to_wstring(qel::browser::own_user_id());
}

// The user id a page names, the signed-in user's own when it names none.
std::wstring user_or_own(std::wstring user_id) {
    return user_id.empty() ? own_id_text() : user_id;
}

// False means either that the plug-in could not be had or that OpenChat itself refused; callers
// cannot tell the two apart. The cast checks no range, so whatever number the page sent reaches
// OpenChat as the chat type.
bool open_chat(int32_t chat_type, const std::wstring& session_id, const std::wstring& content) {
    auto chats = ask_module<qel::talkpane::talkpane_interface>(module_ids::talkpane);
    return chats && chats->OpenChat(static_cast<qel::echat_type>(chat_type), session_id.c_str(), 0, content.c_str());
}

// Gives the same two-way false as open_chat, so answer_done can take either result directly.
bool show_user_card(const std::wstring& user_id) {
    auto cards = ask_module<qel::popkit::dlg_info_card_interface>(module_ids::popkit);
    return cards && cards->show_user_card(user_id.c_str(), 0);
}

// The phone plug-in's work now (a page waiting for it) or after the page's call returned.
template <class Work>
void with_callpad(Work work) {
    // Without the plug-in the work is silently skipped and the caller learns nothing of it. The
    // handle goes out of scope with this statement, so the work must not store the reference it is
    // given.
    if (auto phone = ask_module<qel::callpad::icallpad>(module_ids::callpad)) work(*phone);
}

// The work runs once the page function has returned, so its lambda has to capture by value; a
// reference to a local or to the argument list would dangle by then.
template <class Work>
void after_the_call(Work work) {
    UiLib::Dispatcher::Post(std::move(work));
}

// Fits only work that finishes inside the page's call, since the answer depends on its outcome.
// Posted work has no outcome yet when the result is built.
void answer_done(bool done, CefScriptRetValue& result) {
    if (done)
        qel::browser::build_json_string_ret(200, L"成功", result);
    else
        qel::browser::build_json_err_string_ret(-201, L"失败", result);
}

std::wstring json_text(const CefListValueRef& arguments, const wchar_t* key) {
    return qel::browser::get_json_param_string_value(qel::browser::argument_text(arguments, 0), key);
}

// The people plug-in's search for the page's "key" as a query value, after the call returned.
void search_people(const CefListValueRef& arguments, int32_t (qel::peoplepane::ipeoplepane::*search)(const wchar_t*),
                   CefScriptRetValue& result) {
    // Read and encoded before posting, because the closure carries only this finished text and not
    // the argument list. Unencoded, a character such as & in the key could be taken for a
    // separator in the query.
    const std::wstring key = qel::browser::query_encoded(json_text(arguments, L"key"));
    after_the_call([key, search] {
        if (auto people = ask_module<qel::peoplepane::ipeoplepane>(module_ids::peoplepane))
            (people.get()->*search)(key.c_str());
    });
    // Tells the page that the search was queued. A plug-in missing later, when the closure runs,
    // does not change this answer.
    qel::browser::build_json_string_ret(200, L"成功", result);
}

}  // namespace

void CCefBrowserExUI::on_open_chat_dlg(CefListValueRef arguments, CefScriptRetValue&) {
    // A page that gives no chat type gets -1, which is still handed to OpenChat instead of being
    // stopped here. The outcome is dropped, as this call has no answer.
    open_chat(static_cast<int32_t>(qel::browser::argument_number(arguments, 0, -1)),
              qel::browser::argument_text(arguments, 1), L"");
}

void CCefBrowserExUI::open_device_chat_dlg(CefListValueRef, CefScriptRetValue&) {
    // The session is the signed-in user's own id, and nothing the page passes is read.
    open_chat(qel::e_d2d_chat, own_id_text(), L"");
}

void CCefBrowserExUI::on_show_linkman(CefListValueRef arguments, CefScriptRetValue&) {
    show_user_card(user_or_own(qel::browser::argument_text(arguments, 0)));
}

void CCefBrowserExUI::on_call_audio(CefListValueRef arguments, CefScriptRetValue&) {
    const std::wstring number = qel::browser::argument_text(arguments, 0);
    // The call is placed before this function returns, so the lambda may refer to the local
    // number.
    with_callpad([&](qel::callpad::icallpad& phone) { phone.voice_call(number.c_str()); });
}

void CCefBrowserExUI::on_call_video(CefListValueRef arguments, CefScriptRetValue&) {
    const std::wstring number = qel::browser::argument_text(arguments, 0);
    with_callpad([&](qel::callpad::icallpad& phone) { phone.video_call(number.c_str()); });
}

void CCefBrowserExUI::on_open_callpad(CefListValueRef, CefScriptRetValue&) {
    with_callpad([](qel::callpad::icallpad& phone) { phone.show_phone_window(); });
}

void CCefBrowserExUI::onTolvsAddFriend(CefListValueRef arguments, CefScriptRetValue& result) {
    search_people(arguments, &qel::peoplepane::ipeoplepane::show_search_buddy, result);
}

void CCefBrowserExUI::onTolvsAddTribe(CefListValueRef arguments, CefScriptRetValue& result) {
    search_people(arguments, &qel::peoplepane::ipeoplepane::show_search_tribe, result);
}

void CCefBrowserExUI::onTolvsCallNumber(CefListValueRef arguments, CefScriptRetValue& result) {
    const std::wstring number = json_text(arguments, L"number");
    // The outer lambda owns a copy of the number because it runs later. The inner one can refer to
    // that copy, since with_callpad invokes it at once.
    after_the_call(
        [number] { with_callpad([&](qel::callpad::icallpad& phone) { phone.voice_call(number.c_str()); }); });
    qel::browser::build_json_string_ret(200, L"成功", result);
}

void CCefBrowserExUI::onTolvsShowTelePhone(CefListValueRef, CefScriptRetValue& result) {
    after_the_call([] { with_callpad([](qel::callpad::icallpad& phone) { phone.show_phone_window(); }); });
    qel::browser::build_json_string_ret(200, L"成功", result);
}

void CCefBrowserExUI::onTolvsOpenChat(CefListValueRef arguments, CefScriptRetValue& result) {
    const std::wstring json = qel::browser::argument_text(arguments, 0);
    // Runs within the call, unlike the posted functions above, because the page's 200 or -201
    // comes from what open_chat returns.
    answer_done(open_chat(qel::browser::get_json_param_int_value(json, L"sessionType"),
                          qel::browser::get_json_param_string_value(json, L"sessionId"),
                          qel::browser::get_json_param_string_value(json, L"content")),
                result);
}

void CCefBrowserExUI::onTolvsShowUserInfo(CefListValueRef arguments, CefScriptRetValue& result) {
    // A userId of "42" shows the card of user 42, while an empty one shows the signed-in user's
    // own card.
    answer_done(show_user_card(user_or_own(json_text(arguments, L"userId"))), result);
}
