// Page functions of web meetings, conferences and the programs installed beside the client.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>
#include <filesystem>
#include <winport/process.h>
#include <winport/process_walk.h>
#include <winport/utf8.h>

#include "browser/cef_browser_ex_ui.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "interface/container_impl.h"
#include "interface/meetroom_interface.h"
#include "interface/module_ids.h"
#include "interface/webmeet_interface.h"
#include "uilib/dispatcher.h"

using UiLib::CefListValueRef;
using UiLib::CefScriptRetValue;

namespace {

using qel::browser::ask_module;
namespace module_ids = qel::kx::module_ids;
namespace fs = std::filesystem;

constexpr int32_t kJoined = 1;
constexpr int32_t kClientMissing = 100;
constexpr int32_t kClientOutdated = 102;
constexpr const wchar_t* kConferenceClient = L"dolk_client";
constexpr const wchar_t* kUpdater = L"mirvo_update";
constexpr const wchar_t* kOtherUpdater = L"ferlo_v8_update.ts3";
// Where the web meeting client lies below its installation root.
constexpr const char* kMeetingClient = "Zorvane/KOR/Exe/kor.exe";

// The web meeting plug-in for one call; without it the page gets the call's error.
qel::browser::held_interface<qel::webmeet::Iwebmeet> web_meeting(const wchar_t* function,
                                                                 CefScriptRetValue& result) {
    auto meeting = ask_module<qel::webmeet::Iwebmeet>(module_ids::webmeet);
    if (!meeting)
        qel::browser::set_text_result(
            qel::browser::build_json_err_descript(201, std::wstring(function) + L"接口调用异常"), result);
    return meeting;
}

// The conference's most members, the user among them.
constexpr size_t kConferenceMembers = 31;

// The members a page hands the conference command ("members": user ids as decimal texts): the
// whole user ids but the signed-in user's, each once. More others than a conference holds beside
// the user invite nobody (the window's own invitation chooses among them): the count is the one
// the conference would hold, whatever repeats or the user's own id the list had.
std::vector<uint32_t> conference_members(const std::wstring& json) {
    std::vector<std::wstring> listed;
    if (!qel::browser::get_json_param_string_list(json, L"members", listed)) return {};
    const uint32_t own = static_cast<uint32_t>(qel::browser::own_user_id());
    std::vector<uint32_t> members;
    for (const std::wstring& text : listed) {
        if (!std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) continue;
        const std::string digits(text.begin(), text.end());
        uint32_t user = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), user);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || user == 0 ||
            user == own || std::find(members.begin(), members.end(), user) != members.end())
            continue;
        if (members.size() + 1 == kConferenceMembers) return {};
        members.push_back(user);
    }
    return members;
}

void answer_meeting(int32_t code, CefScriptRetValue& result) {
    qel::browser::set_text_result(
        qel::browser::build_json_object(200, "responseData", {{"resultCode", int64_t{code}}}), result);
}

// An install check of the web meeting plug-in: its code and the setup type it wrote.
void check_install(const wchar_t* function, int32_t (qel::webmeet::Iwebmeet::*check)(int32_t*),
                   CefScriptRetValue& result) {
    auto meeting = web_meeting(function, result);
    if (!meeting) return;
    int32_t setup = 0;
    const int32_t code = (meeting.get()->*check)(&setup);
    qel::browser::set_text_result(
        qel::browser::build_json_object(200, "responseData",
                                        {{"resultCode", int64_t{code}}, {"setupType", int64_t{setup}}}),
        result);
}

// The JSON argument of a meeting call; false after the page got "<function>接口传入的json无效".
bool meeting_json(const CefListValueRef& arguments, const wchar_t* function, std::wstring& json,
                  CefScriptRetValue& result) {
    json = qel::browser::argument_text(arguments, 0);
    if (!json.empty()) return true;
    qel::browser::set_text_result(
        qel::browser::build_json_err_descript(201, std::wstring(function) + L"接口传入的json无效"), result);
    return false;
}

std::wstring program_folder() {
    qel::kx::imain* host = qel::browser::services().host;
    const wchar_t* folder = host ? host->get_path(qel::kx::path_exe) : nullptr;
    return folder ? folder : L"";
}

// A running process whose program file is named exactly so.
bool is_process_exist(const std::wstring& name) {
    for (const winport::ProcessImage& image : winport::session_process_images()) {
        const std::wstring& path = image.program_path;
        if (path.substr(path.rfind(L'/') + 1) == name) return true;
    }
    return false;
}

// A page text that may become one argument of a program: not empty, no control characters, and
// not starting with "-", which the program would read as one of its options.
bool plain_argument(const std::wstring& text) {
    if (text.empty() || text.front() == L'-') return false;
    for (const wchar_t c : text) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

fs::path slashed(std::wstring path) {
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return fs::path(winport::detail::to_utf8(path));
}

// A relative path that stays below the folder it is joined to.
bool stays_below(const fs::path& relative) {
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return false;
    for (const fs::path& part : relative) {
        if (part == "..") return false;
    }
    return true;
}

void start_beside_client(const std::wstring& program, std::vector<std::wstring> arguments) {
    UiLib::Dispatcher::Post([program, arguments = std::move(arguments)] {
        winport::start_process(program, arguments);
    });
}

}  // namespace

void CCefBrowserExUI::onCheckPassword(CefListValueRef, CefScriptRetValue& result) {
    if (auto meeting = web_meeting(L"checkPassword", result)) answer_meeting(meeting->CheckPassword(), result);
}

void CCefBrowserExUI::onCheckwebmeetClientInstall(CefListValueRef, CefScriptRetValue& result) {
    check_install(L"checkwebmeetClientInstall", &qel::webmeet::Iwebmeet::CheckClientInstall, result);
}

void CCefBrowserExUI::onCheckVirtualPrinterInstall(CefListValueRef, CefScriptRetValue& result) {
    check_install(L"checkVirtualPrinterInstall", &qel::webmeet::Iwebmeet::CheckVirtualPrinterInstall, result);
}

void CCefBrowserExUI::onJoinwebmeet(CefListValueRef arguments, CefScriptRetValue& result) {
    std::wstring json;
    if (!meeting_json(arguments, L"joinwebmeet", json, result)) return;
    const std::wstring password = qel::browser::get_json_param_string_value(json, L"password");
    if (auto meeting = web_meeting(L"joinwebmeet", result))
        answer_meeting(meeting->Joinwebmeet(password.c_str()), result);
}

void CCefBrowserExUI::onStartwebmeet(CefListValueRef arguments, CefScriptRetValue& result) {
    std::wstring json;
    if (!meeting_json(arguments, L"startwebmeet", json, result)) return;
    const std::wstring session = qel::browser::get_json_param_string_value(json, L"sessionId");
    auto meeting = web_meeting(L"startwebmeet", result);
    if (!meeting) return;
    // The meeting's outcome arrives inside the plug-in later; the page only learns it asked.
    meeting->Startwebmeet(session.c_str());
    answer_meeting(0, result);
}

void CCefBrowserExUI::onTolvsJoinVideoConf(CefListValueRef arguments, CefScriptRetValue& result) {
    const std::wstring json = qel::browser::argument_text(arguments, 0);
    if (json.empty()) {
        qel::browser::build_json_err_string_ret(-201, L"joinwebmeet接口传入的json无效", result);
        return;
    }
    const std::wstring session = qel::browser::get_json_param_string_value(json, L"sessionID");
    const std::wstring password = qel::browser::get_json_param_string_value(json, L"password");
    auto meeting = ask_module<qel::webmeet::Iwebmeet>(module_ids::webmeet);
    if (!meeting) {
        qel::browser::build_json_err_string_ret(-201, L"joinwebmeet接口调用异常", result);
        return;
    }
    int32_t setup = 0;
    const int32_t code = meeting->JoinVideoConf(session.c_str(), password.c_str(), &setup);
    if (code == kJoined)
        qel::browser::build_json_string_ret(200, L"成功", result);
    else if (code == kClientMissing || code == kClientOutdated)
        qel::browser::set_text_result(qel::browser::build_json_object(code, "result", {{"setupType", int64_t{setup}}}),
                                      result);
    else
        qel::browser::build_json_err_string_ret(code, L"失败", result);
}

void CCefBrowserExUI::onTolvsCommandMeeting(CefListValueRef arguments, CefScriptRetValue& result) {
    const std::wstring json = qel::browser::argument_text(arguments, 0);
    if (json.empty()) {
        qel::browser::build_json_err_string_ret(-201, L"请求参数错误", result);
        return;
    }
    const int32_t ent_id = qel::browser::get_json_param_int_value(json, L"entId");
    const int32_t dept_id = qel::browser::get_json_param_int_value(json, L"depId");
    std::vector<uint32_t> members = conference_members(json);
    UiLib::Dispatcher::Post([ent_id, dept_id, members = std::move(members)] {
        auto rooms = ask_module<qel::meetroom::Imeetroom>(module_ids::meetroom);
        if (!rooms) return;
        if (members.empty()) {
            rooms->open_conference(ent_id, dept_id);
            return;
        }
        auto* users = new qel::kx::ivec_uint32_impl;
        for (const uint32_t user : members) users->push_back(user);
        rooms->invite_to_conference(ent_id, dept_id, users);
        users->release();
    });
    qel::browser::build_json_string_ret(200, L"成功", result);
}

void CCefBrowserExUI::onTolvsShareDesktop(CefListValueRef, CefScriptRetValue& result) {
    UiLib::Dispatcher::Post([] {
        if (auto rooms = ask_module<qel::meetroom::Imeetroom>(module_ids::meetroom)) rooms->show_share_desktop();
    });
    qel::browser::build_json_string_ret(200, L"成功", result);
}

void CCefBrowserExUI::on_check_vm_setup(CefListValueRef arguments, CefScriptRetValue& result) {
    result.type = 1;
    result.bValue = false;
    qel::kx::imain* host = qel::browser::services().host;
    const fs::path root = host ? slashed(host->get_ui_config_string(L"browser", L"vm_client_root", L"")) : fs::path();
    const fs::path relative = slashed(qel::browser::argument_text(arguments, 0));
    if (root.empty() || !stays_below(relative)) return;
    std::error_code ignored;
    result.bValue = fs::exists(root / kMeetingClient, ignored) || fs::exists(root / relative, ignored);
}

void CCefBrowserExUI::on_start_vm_client(CefListValueRef arguments, CefScriptRetValue&) {
    const std::wstring first = qel::browser::argument_text(arguments, 0);
    const std::wstring second = qel::browser::argument_text(arguments, 1);
    // Each text is one argument of the program, never parsed by a shell.
    if (!plain_argument(first) || !plain_argument(second)) return;
    std::vector<std::wstring> command{first, second};
    for (size_t index = 2; index <= 4; ++index)
        command.push_back(
            std::to_wstring(static_cast<int32_t>(qel::browser::argument_number(arguments, index, 0))));
    start_beside_client(program_folder() + kConferenceClient, std::move(command));
}

void CCefBrowserExUI::on_start_update_client(CefListValueRef, CefScriptRetValue&) {
    if (is_process_exist(kOtherUpdater) || is_process_exist(kUpdater)) return;
    start_beside_client(program_folder() + kUpdater, {});
}
