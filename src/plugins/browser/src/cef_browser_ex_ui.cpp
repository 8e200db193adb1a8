#include "browser/cef_browser_ex_ui.h"

#include "browser/module_services.h"
#include "browser/page_results.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "qelcef/service_hosts.h"

namespace {

using UiLib::CefListValueRef;
using UiLib::CefScriptRetValue;
using family = CCefBrowserExUI::result_family;
using browser_page = CCefBrowserExUI;

constexpr int32_t kRefusedLevel = QEL_BUG | QEL_LM_ERROR;

void refuse_foreign(family kind, CefScriptRetValue& result) {
    switch (kind) {
        case family::msg:
            qel::browser::build_json_err_string_ret(-1, L"默认错误", result);
            return;
        case family::descript:
            qel::browser::set_text_result(qel::browser::build_json_err_descript(-1, L"默认错误"), result);
            return;
        case family::text:
            qel::browser::set_text_result(L"", result);
            return;
        case family::none:
            return;
    }
}

}  // namespace

CCefBrowserExUI::CCefBrowserExUI() {
    m_resultHandler = [this](UiLib::EventArgs& args) { OnEventGetOpenJssdk(args); };
    m_waitHandler = [this](UiLib::EventArgs& args) { OnAuthWaitOver(args); };
    m_memberHandler = [this](UiLib::EventArgs& args) { OnMemberListEvent(args); };
    m_memberWaitHandler = [this](UiLib::EventArgs& args) { OnMemberWaitOver(args); };
}

namespace {

// What ends a tribe member list's wait: its tribe's member list, or the failure of the list or
// of the tribe's card.
constexpr UiLib::UINT kMemberListEvents[] = {qel::kx::events::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
                                             qel::kx::events::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED,
                                             qel::kx::events::EVT_GET_GROUP_INFO_RESULT};

}  // namespace

CCefBrowserExUI::~CCefBrowserExUI() {
    // No answer reaches a control that is going; its held calls go with their page.
    if (m_bRegistered) {
        qel::browser::module_event_center().RemoveEvent(qel::kx::events::EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT,
                                                        &m_resultHandler);
        qel::browser::module_event_center().RemoveEvent(qel::browser::AUTHEVT_WAIT_OVER, &m_waitHandler);
        for (UiLib::UINT id : kMemberListEvents) qel::browser::module_event_center().RemoveEvent(id, &m_memberHandler);
        qel::browser::module_event_center().RemoveEvent(qel::browser::MEMBEREVT_WAIT_OVER, &m_memberWaitHandler);
    }
    m_life.reset();
}

void CCefBrowserExUI::DoInit() {
    UiLib::CCefBrowserUI::DoInit();
    if (m_bRegistered) return;
    m_bRegistered = true;
    qel::browser::module_event_center().RegisterEvent(qel::kx::events::EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT,
                                                      &m_resultHandler);
    qel::browser::module_event_center().RegisterEvent(qel::browser::AUTHEVT_WAIT_OVER, &m_waitHandler);
    for (UiLib::UINT id : kMemberListEvents) qel::browser::module_event_center().RegisterEvent(id, &m_memberHandler);
    qel::browser::module_event_center().RegisterEvent(qel::browser::MEMBEREVT_WAIT_OVER, &m_memberWaitHandler);
    for (const page_function& function : PageFunctions()) {
        AddGatedScriptInvoke(function.name, function.family,
                             [this, &function](CefListValueRef arguments, CefScriptRetValue& result) {
                                 RunPageFunction(function, std::move(arguments), result);
                             });
    }
}

bool CCefBrowserExUI::AddScriptInvoke(UiLib::LPCTSTR name, UiLib::CefScriptInvoke fn) {
    return AddGatedScriptInvoke(name, family::none, std::move(fn));
}

bool CCefBrowserExUI::AddGatedScriptInvoke(const wchar_t* name, result_family answer, UiLib::CefScriptInvoke fn) {
    return UiLib::CCefBrowserUI::AddScriptInvoke(
        name, [name = std::wstring(name ? name : L""), answer, fn = std::move(fn)](CefListValueRef arguments,
                                                                                   CefScriptRetValue& result) {
            // The list of service hosts may have changed since the page got its functions.
            if (!arguments || !qelcef::is_service_url(arguments->GetCallerOrigin())) {
                QEL_LOG(kRefusedLevel, L"CCefBrowserExUI refused %ls to a caller outside the service hosts",
                        name.c_str());
                refuse_foreign(answer, result);
                return;
            }
            if (fn) fn(std::move(arguments), result);
        });
}

void CCefBrowserExUI::RunPageFunction(const page_function& function, CefListValueRef arguments,
                                      CefScriptRetValue& result) {
    if (!function.run) return;
    page_work work = [this, run = function.run](CefListValueRef call, CefScriptRetValue& answer) {
        (this->*run)(std::move(call), answer);
    };
    if (!function.checked) {
        work(std::move(arguments), result);
        return;
    }
    pending_check check;
    check.name = function.name;
    check.checker = L"CCefBrowserExUI";
    check.arguments = std::move(arguments);
    check.run = std::move(work);
    checkAuth(std::move(check), result);
}

bool CCefBrowserExUI::AddCheckedScriptInvoke(const wchar_t* name, page_work work, const wchar_t* checker) {
    return AddScriptInvoke(name,
                           [this, name = std::wstring(name ? name : L""), checker = std::wstring(checker),
                            work = std::move(work)](CefListValueRef arguments, CefScriptRetValue& result) {
                               pending_check check;
                               check.name = name;
                               check.checker = checker;
                               check.arguments = std::move(arguments);
                               check.run = work;
                               checkAuth(std::move(check), result);
                           });
}

qel::browser::type_target CCefBrowserExUI::ConvertTarget(const std::wstring& target) {
    if (target == L"_blank") return qel::browser::target_new_tab;
    if (target == L"_self") return qel::browser::target_current_tab;
    if (target == L"_check_blank") return qel::browser::target_tab_or_new;
    return qel::browser::target_tab_or_current;
}

const std::vector<CCefBrowserExUI::page_function>& CCefBrowserExUI::PageFunctions() {
    static const std::vector<page_function> table{
        {L"openUrl", &browser_page::on_script_open_url, false, family::none},
        {L"openByUrl", &browser_page::on_script_open_by_url, false, family::none},
        {L"openByType", &browser_page::on_script_open_by_type, false, family::none},
        {L"openSystemBrowser", &browser_page::on_script_open_system_browser, false, family::none},
        {L"getToken", &browser_page::on_script_get_token, false, family::text},
        {L"openSearchDlg", &browser_page::on_script_open_search_dlg, false, family::none},
        {L"getClientInfo", &browser_page::onGetClientInfo, false, family::descript},
        {L"getAccount", &browser_page::onGetAccount, false, family::descript},
        {L"create_temp_tribe", nullptr, false, family::none},
        {L"open_chat_dlg", &browser_page::on_open_chat_dlg, false, family::none},
        {L"open_device_chat_dlg", &browser_page::open_device_chat_dlg, false, family::none},
        {L"get_current_enterid", &browser_page::on_get_current_enterid, false, family::text},
        {L"read_config_data", &browser_page::on_read_config_data, false, family::text},
        {L"open_share_space_url", &browser_page::on_open_share_space_url, false, family::none},
        {L"open_callpad", &browser_page::on_open_callpad, false, family::none},
        {L"call_audio", &browser_page::on_call_audio, false, family::none},
        {L"call_video", &browser_page::on_call_video, false, family::none},
        {L"create_ent", &browser_page::on_create_ent, false, family::none},
        {L"select_contact", &browser_page::on_select_contact, false, family::none},
        {L"start_vm_client", &browser_page::on_start_vm_client, false, family::none},
        {L"check_vm_setup", &browser_page::on_check_vm_setup, false, family::none},
        {L"start_update_client", &browser_page::on_start_update_client, false, family::none},
        {L"bind_mobile", &browser_page::on_bind_mobile, false, family::none},
        {L"ent_update", &browser_page::on_update_ent, false, family::none},
        {L"set_primary_ent", &browser_page::on_set_primary_ent, false, family::none},
        {L"show_linkman", &browser_page::on_show_linkman, false, family::none},
        {L"chooseUsers", &browser_page::on_chooseUsers, false, family::descript},
        {L"getMyTribeList", &browser_page::on_getMyTribeList, false, family::descript},
        {L"getTribeMemberList", &browser_page::on_getTribeMemberList, false, family::descript},
        {L"tolvs_addFriend", &browser_page::onTolvsAddFriend, true, family::msg},
        {L"tolvs_addTribe", &browser_page::onTolvsAddTribe, true, family::msg},
        {L"tolvs_callNumber", &browser_page::onTolvsCallNumber, true, family::msg},
        {L"tolvs_checkJsApi", &browser_page::onTolvsCheckJsApi, true, family::msg},
        {L"tolvs_chooseUsersByEnt", &browser_page::onTolvsChooseUsersByEnt, false, family::msg},
        {L"tolvs_chooseUsersByPerson", &browser_page::onTolvsChooseUsersByPerson, false, family::msg},
        {L"tolvs_chooseUsers", &browser_page::onTolvsChooseUsers, false, family::msg},
        {L"tolvs_chooseNumbers", &browser_page::onTolvsChooseNumbers, false, family::msg},
        {L"tolvs_commandMeeting", &browser_page::onTolvsCommandMeeting, true, family::msg},
        {L"tolvs_getAppVersion", &browser_page::onTolvsGetAppVersion, true, family::msg},
        {L"tolvs_getCurrentEnterId", &browser_page::onTolvsGetCurrentEnterId, true, family::msg},
        {L"tolvs_getEnterInfo", &browser_page::onTolvsGetEnterInfo, true, family::msg},
        {L"tolvs_getToken", &browser_page::onTolvsGetToken, true, family::msg},
        {L"tolvs_getMyTribeList", &browser_page::onTolvsGetMyTribeList, true, family::msg},
        {L"tolvs_getTribeMemberList", &browser_page::onTolvsGetTribeMemberList, true, family::msg},
        {L"tolvs_getUrlWithKey", &browser_page::onTolvsGetUrlWithKey, true, family::msg},
        {L"tolvs_getUserInfo", &browser_page::onTolvsGetUserInfo, true, family::msg},
        {L"tolvs_showUserInfo", &browser_page::onTolvsShowUserInfo, true, family::msg},
        {L"tolvs_joinVideoConf", &browser_page::onTolvsJoinVideoConf, true, family::msg},
        {L"tolvs_navigateTo", &browser_page::onTolvsNavigateTo, true, family::msg},
        {L"tolvs_navigateBySystem", &browser_page::onTolvsNavigateBySystem, true, family::msg},
        {L"tolvs_openChat", &browser_page::onTolvsOpenChat, true, family::msg},
        {L"tolvs_previewImage", &browser_page::onTolvsPreviewImage, true, family::msg},
        {L"tolvs_shareDesktop", &browser_page::onTolvsShareDesktop, true, family::msg},
        {L"tolvs_showTelePhone", &browser_page::onTolvsShowTelePhone, true, family::msg},
        {L"startwebmeet", &browser_page::onStartwebmeet, false, family::descript},
        {L"checkwebmeetClientInstall", &browser_page::onCheckwebmeetClientInstall, false, family::descript},
        {L"checkVirtualPrinterInstall", &browser_page::onCheckVirtualPrinterInstall, false, family::descript},
        {L"checkPassword", &browser_page::onCheckPassword, false, family::descript},
        {L"joinwebmeet", &browser_page::onJoinwebmeet, false, family::descript},
    };
    return table;
}
