#include "client_launch.h"

#include <QEventLoop>
#include <filesystem>
#include <json/writer.h>
#include <sys/wait.h>
#include <mutex>
#include <unistd.h>
#include <wctype.h>

#include "client_check.h"
#include "crypto_helpers.h"
#include "framework/text.h"
#include "qv_buffer.h"
#include "uilib/modal_loop.h"
#include "web_log.h"
#include "webapi/result_codes.h"
#include "winport/process.h"
#include "winport/process_walk.h"

namespace webapi {
namespace {

using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

constexpr unsigned kLaunchDelayMs = 100;
constexpr unsigned kClientTimeoutMs = 60000;
constexpr std::size_t kKeyLength = 16;

// The clients started and not yet reaped. The client lives on after the join, so no thread of
// the library waits for it (the library may be unloaded first): its exit status is collected at
// the next start or when the library goes.
std::mutex started_clients_mutex;
std::vector<pid_t> started_clients;

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

UiLib::LRESULT send_record(UiLib::HWND from, UiLib::HWND to, UiLib::UINT_PTR identifier,
                           const std::uint8_t* bytes, std::size_t length) {
    UiLib::COPYDATASTRUCT record{identifier, static_cast<UiLib::DWORD>(length),
                                 const_cast<std::uint8_t*>(bytes)};
    return UiLib::SendMessage(to, UiLib::WM_COPYDATA,
                              reinterpret_cast<UiLib::WPARAM>(UiLib::GetPublishedHandle(from)),
                              reinterpret_cast<UiLib::LPARAM>(&record));
}

}  // namespace

std::wstring GetFileNameFromPath(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool IsProcessRunning(const std::wstring& file_name) {
    const std::wstring wanted = lower(file_name);
    for (const winport::ProcessImage& image : winport::session_process_images()) {
        if (lower(GetFileNameFromPath(image.program_path)) == wanted) return true;
    }
    return false;
}

void ReapEndedClients() {
    std::lock_guard hold(started_clients_mutex);
    std::erase_if(started_clients, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

pid_t LaunchProcess(const std::wstring& path, const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (const std::wstring& argument : arguments) line += (line.empty() ? L"" : L" ") + argument;
    WEBAPI_LOG_DEBUG(L"LaunchUI szPath = %ls, szParam = %ls", path.c_str(), line.c_str());
    ReapEndedClients();
    const winport::SpawnResult started = winport::start_process(path, arguments);
    if (!started.ok()) return -1;
    std::lock_guard hold(started_clients_mutex);
    started_clients.push_back(started.pid);
    return started.pid;
}

int LaunchClient(const Json::Value& j09) {
    if (!HasMembers(j09) || j09["Param"].isNull() || !j09["Company"].isString() ||
        !j09["Product"].isString() || !j09["Exe"].isString())
        return WEBAPI_BAD_TASK_DATA;
    const std::wstring language = j09["Language"].isString() ? utf8_to_wide(j09["Language"].asString()) : L"";
    const int layout_mode = j09["LayoutMode"].isNumeric() ? j09["LayoutMode"].asInt() : 0;
    std::wstring path;
    std::error_code error;
    if (!GetClientPath(j09["Company"].asString(), j09["Product"].asString(), j09["Exe"].asString(), path) ||
        !std::filesystem::is_regular_file(wide_to_utf8(path), error))
        return WEBAPI_CLIENT_MISSING;
    if (IsProcessRunning(GetFileNameFromPath(path))) return WEBAPI_CLIENT_RUNNING;
    CJoinDlg dialog;
    const int prepared = dialog.Prepare(j09["Param"], path, layout_mode, language);
    return prepared == WEBAPI_OK ? dialog.RunModal() : prepared;
}

CJoinDlg::~CJoinDlg() = default;

int CJoinDlg::Prepare(const Json::Value& param, const std::wstring& client_path, int layout_mode,
                      const std::wstring& language) {
    client_path_ = client_path;
    layout_mode_ = layout_mode;
    language_ = language;
    if (param.isObject() && param["session_type"].isNumeric()) session_type_ = param["session_type"].asInt();
    parameter_text_ = Json::StyledWriter().write(param);
    return result_;
}

int CJoinDlg::RunModal() {
    if (!Create(nullptr, L"", 0, 0, 0, 0, 0, 0)) return WEBAPI_LAUNCH_FAILED;
    if (!UiLib::PublishWindow(GetHWND())) {
        UiLib::SendMessage(GetHWND(), UiLib::WM_CLOSE, 0, 0);
        return WEBAPI_LAUNCH_FAILED;
    }
    UiLib::SetTimer(GetHWND(), TIMER_LAUNCH, kLaunchDelayMs);
    if (!answered_) UiLib::SetTimer(GetHWND(), TIMER_CLIENT_TIMEOUT, kClientTimeoutMs);
    QEventLoop loop;
    // Ended from outside (the client leaving), the launch reports what it has so far.
    const UiLib::ModalLoop modal([&loop] { loop.quit(); });
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    return result_;
}

std::vector<std::wstring> CJoinDlg::CommandLine() const {
    std::vector<std::wstring> line = {
        L"4096", std::to_wstring(session_type_), std::to_wstring(layout_mode_),
        std::to_wstring(reinterpret_cast<std::uintptr_t>(UiLib::GetPublishedHandle(GetHWND())))};
    if (!language_.empty()) line.push_back(language_);
    return line;
}

UiLib::LRESULT CJoinDlg::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    switch (uMsg) {
        case UiLib::WM_TIMER:
            OnTimer(wParam);
            return 0;
        case UiLib::WM_COPYDATA:
            if (lParam)
                OnCopyData(reinterpret_cast<UiLib::HWND>(wParam),
                           *reinterpret_cast<const UiLib::COPYDATASTRUCT*>(lParam));
            return 1;
        case UiLib::WM_DESTROY:
            UiLib::KillTimer(GetHWND(), TIMER_LAUNCH);
            UiLib::KillTimer(GetHWND(), TIMER_CLIENT_TIMEOUT);
            if (loop_) loop_->quit();
            return 0;
        default:
            return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
}

void CJoinDlg::OnTimer(UiLib::UINT_PTR id) {
    if (id == TIMER_LAUNCH) {
        UiLib::KillTimer(GetHWND(), TIMER_LAUNCH);
        child_ = LaunchProcess(client_path_, CommandLine());
        if (child_ < 0) Finish(WEBAPI_LAUNCH_FAILED);
    } else if (id == TIMER_CLIENT_TIMEOUT) {
        WEBAPI_LOG_ERROR(L"Launch Client Timeout!!!");
        UiLib::KillTimer(GetHWND(), TIMER_CLIENT_TIMEOUT);
        Finish(WEBAPI_CLIENT_TIMEOUT);
    }
}

bool CJoinDlg::AcceptAnswerFrom(UiLib::HWND sender) {
    UiLib::DWORD process = 0;
    const bool from_child = UiLib::GetWindowThreadProcessId(sender, &process) != 0 && child_ > 0 &&
                            static_cast<pid_t>(process) == child_;
    if (!from_child || answered_) {
        WEBAPI_LOG_ERROR(L"CJoinDlg: ignored a message of process %u (%ls)", static_cast<unsigned>(process),
                         answered_ ? L"already answered" : L"not the started client");
        return false;
    }
    answered_ = true;
    UiLib::KillTimer(GetHWND(), TIMER_CLIENT_TIMEOUT);
    return true;
}

void CJoinDlg::OnCopyData(UiLib::HWND sender, const UiLib::COPYDATASTRUCT& record) {
    const auto* bytes = static_cast<const std::uint8_t*>(record.lpData);
    if (record.dwData == WM_CLIENT_HELLO && record.cbData == 4 && bytes) {
        CQVBuffer hello(bytes, record.cbData);
        if (hello.ReadU32() == kClientHelloParam && AcceptAnswerFrom(sender)) OnClientHello(sender);
    } else if (record.dwData == COPYDATA_CLIENT_KEY && record.cbData > 1 && bytes) {
        if (AcceptAnswerFrom(sender)) SendSessionKey(sender, bytes, record.cbData);
    }
}

void CJoinDlg::OnClientHello(UiLib::HWND sender) {
    send_record(GetHWND(), sender, COPYDATA_PLAIN_PARAMS,
                reinterpret_cast<const std::uint8_t*>(parameter_text_.data()), parameter_text_.size());
    Finish(WEBAPI_OK);
}

void CJoinDlg::SendSessionKey(UiLib::HWND sender, const std::uint8_t* data, std::size_t length) {
    CQVBuffer record(data, length);
    const std::uint32_t blob_length = record.ReadU32();
    const std::vector<std::uint8_t> blob = record.ReadBytes(blob_length & 0xFFFF);

    std::uint8_t key_block[2 + 2 * kKeyLength];
    key_block[0] = kKeyLength;
    key_block[1 + kKeyLength] = kKeyLength;
    std::uint8_t* key = key_block + 1;
    std::uint8_t* vector = key_block + 2 + kKeyLength;
    Bytes protected_key;
    Bytes cipher;
    const auto& text = parameter_text_;
    // A failed step sends nothing: a record with a part left out would only fail in the client.
    if (!RandomBytes(key, kKeyLength) || !RandomBytes(vector, kKeyLength) ||
        CUserAgentKey::EncryptWithRSA(key_block, sizeof key_block, blob.data(), blob.size(), protected_key) !=
            1 ||
        !CUserAgentKey::AESEncrypt(key, vector, reinterpret_cast<const std::uint8_t*>(text.data()),
                                   text.size(), cipher)) {
        Finish(WEBAPI_FAILED);
        return;
    }
    CQVBuffer out(kSessionRecordLimit);
    if (!out.WriteU32(static_cast<std::uint32_t>(protected_key.size())) ||
        !out.WriteBytes(protected_key.data(), protected_key.size()) ||
        !out.WriteU32(static_cast<std::uint32_t>(cipher.size())) ||
        !out.WriteBytes(cipher.data(), cipher.size())) {
        WEBAPI_LOG_ERROR(L"CJoinDlg::SendSessionKey: the parameters do not fit the record (%zu bytes)",
                         cipher.size());
        Finish(WEBAPI_FAILED);
        return;
    }
    send_record(GetHWND(), sender, COPYDATA_SESSION_PARAMS, out.Data(), out.WrittenLength());
    Finish(WEBAPI_OK);
}

void CJoinDlg::Finish(int result) {
    result_ = result;
    PostMessage(UiLib::WM_CLOSE, 0, 0);
}

}  // namespace webapi
