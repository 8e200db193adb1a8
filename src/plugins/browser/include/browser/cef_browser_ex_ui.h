#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/export.h"
#include "interface/host_plugin_interfaces.h"
#include "qel_browser/cef_browser_ui.h"

// The web-page control in which every embedded page of the client runs: the browser control
// plus one fixed set of page-callable client functions. Pages of service hosts only see the
// functions; each call of any function checks its caller's origin again, and a "tolvs_" function first proves
// the page's grant ("signature") with the service. Everything runs on the UI thread.
class BROWSER_API CCefBrowserExUI : public UiLib::CCefBrowserUI {
public:
    CCefBrowserExUI();
    ~CCefBrowserExUI() override;
    void DoInit() override;

    // The service's answer to a grant query (wparam the request id, lparam its result code).
    void OnEventGetOpenJssdk(UiLib::EventArgs& args);

    // The placement of a target word: "_blank" 0, "_self" 1, "_check_self" 2, "_check_blank" 3,
    // any other (the empty text included) 2. Exact, case-sensitive.
    static qel::browser::type_target ConvertTarget(const std::wstring& target);

    // How long a grant query may stay unanswered (5000 ms); tests shorten it.
    static void SetAuthWait(std::chrono::milliseconds wait);
    // How long a tribe member list waits for the bridge to fill the cache (5000 ms).
    static void SetMemberWait(std::chrono::milliseconds wait);

    // Every function a page can call, the control's own and those its hosts add, passes one gate
    // first: a caller whose origin is not a service host now gets its family's refusal (none for
    // a function added here) and reaches nothing.
    bool AddScriptInvoke(UiLib::LPCTSTR name, UiLib::CefScriptInvoke fn) override;

    // A page function of this control's host that runs only once the page's grant for `name` is
    // proven, as the "tolvs_" functions do; `checker` names the check in its log lines.
    using page_work = std::function<void(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result)>;
    bool AddCheckedScriptInvoke(const wchar_t* name, page_work work, const wchar_t* checker);

    // What a refused call answers: the error of its result family.
    enum class result_family { msg, descript, text, none };
    using handler = void (CCefBrowserExUI::*)(UiLib::CefListValueRef arguments,
                                              UiLib::CefScriptRetValue& result);
    struct page_function {
        const wchar_t* name;
        handler run;   // null: registered, answers nothing
        bool checked;  // passes the grant check first
        result_family family;
    };

private:
    // A call that waits for the service's answer to its grant query.
    struct pending_check {
        uint32_t request = 0;
        std::wstring name;
        std::wstring checker;
        std::wstring signature;
        UiLib::CefListValueRef arguments;
        page_work run;
        UiLib::CefScriptReply reply;
    };

    // Every function a page can call, in registration order. Rows without a handler are offered
    // to pages and answer nothing yet.
    static const std::vector<page_function>& PageFunctions();
    bool AddGatedScriptInvoke(const wchar_t* name, result_family family, UiLib::CefScriptInvoke fn);
    void RunPageFunction(const page_function& function, UiLib::CefListValueRef arguments,
                         UiLib::CefScriptRetValue& result);
    // Runs `check.run` at once when the grant of the call's "signature" is cached; else `result`
    // holds the refusal, or the call is held for the service's answer (answered when it comes).
    void checkAuth(pending_check check, UiLib::CefScriptRetValue& result);
    void OnAuthWaitOver(UiLib::EventArgs& args);
    // Ends a held call: the service's code decides, `timed_out` gives the time-out's refusal.
    void FinishCheck(pending_check check, int32_t code, bool timed_out);

    void onTolvsCheckJsApi(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsGetAppVersion(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_script_get_token(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsGetToken(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_get_current_enterid(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsGetCurrentEnterId(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onGetAccount(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onGetClientInfo(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_set_primary_ent(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_bind_mobile(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_script_open_url(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_script_open_by_url(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_script_open_by_type(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsNavigateTo(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_script_open_system_browser(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsNavigateBySystem(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_read_config_data(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsGetUrlWithKey(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsPreviewImage(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_script_open_search_dlg(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_open_chat_dlg(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void open_device_chat_dlg(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_open_share_space_url(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_open_callpad(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_call_audio(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_call_video(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_create_ent(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_start_vm_client(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_check_vm_setup(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_start_update_client(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_update_ent(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_show_linkman(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsAddFriend(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsAddTribe(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsCallNumber(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsCommandMeeting(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsGetEnterInfo(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsGetUserInfo(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsShowUserInfo(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsJoinVideoConf(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsOpenChat(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsShareDesktop(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsShowTelePhone(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onStartwebmeet(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onCheckwebmeetClientInstall(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onCheckVirtualPrinterInstall(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onCheckPassword(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onJoinwebmeet(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);

    // Member pickers (page_functions_pickers.cpp): each opens one of popkit's modal pickers over
    // the page's window.
    struct tolvs_picker;
    UiLib::HWND PickerParent() const;
    void RunTolvsPicker(const UiLib::CefListValueRef& arguments, UiLib::CefScriptRetValue& result,
                        const tolvs_picker& kind);
    void onTolvsChooseUsers(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsChooseNumbers(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsChooseUsersByEnt(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsChooseUsersByPerson(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_chooseUsers(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_select_contact(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);

    // Tribe lists (page_functions_tribes.cpp). A member list the cache lacks holds its call until
    // the tribe's member list or its failure arrives, or the member wait ran out.
    struct member_wait {
        uint32_t tribe = 0;
        bool tolvs = false;
        UiLib::CefScriptReply reply;
    };
    void onTolvsGetMyTribeList(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_getMyTribeList(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void onTolvsGetTribeMemberList(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_getTribeMemberList(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void RunTribeMemberList(const UiLib::CefListValueRef& arguments, UiLib::CefScriptRetValue& result, bool tolvs);
    void OnMemberListEvent(UiLib::EventArgs& args);
    void OnMemberWaitOver(UiLib::EventArgs& args);
    void FinishMemberWait(member_wait wait);
    void AnswerMemberList(const member_wait& wait, UiLib::CefScriptRetValue& result);

    // The calls of this control waiting for a grant answer, by ticket; each goes once answered
    // or timed out.
    std::map<uint64_t, pending_check> m_pending;
    UiLib::EventHandler m_resultHandler;
    UiLib::EventHandler m_waitHandler;
    std::map<uint64_t, member_wait> m_memberWaits;
    UiLib::EventHandler m_memberHandler;
    UiLib::EventHandler m_memberWaitHandler;
    bool m_bRegistered = false;
    // Gone with the control: a handler that closed its own window is noticed.
    std::shared_ptr<char> m_life = std::make_shared<char>(0);
};
