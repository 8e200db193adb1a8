#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <system_error>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <winport/known_folders.h>
#include <winport/process.h>
#include <winport/system_info.h>
#include <winport/utf8.h>

#include "crashsend/crash_reports.h"
#include "crashsend/upload.h"
#include "crashsend/upload_turn.h"
#include "system_info_file.h"

namespace fs = std::filesystem;

namespace crashsend {
namespace {

const wchar_t* const consent_caption = L"出错提示";
const wchar_t* const consent_text =
    L"非常抱歉，程序出现异常，我们已经产生了相关错误报告。\r\n点击\"确认\"发送此报告给我们以帮助改善产品。";

// Nothing leaves the machine before the user saw what happens; without a display nobody can.
bool tell_user() {
    if (!winport::display_available()) {
        std::fprintf(stderr, "%s\n%s\n", winport::detail::to_utf8(consent_caption).c_str(),
                     winport::detail::to_utf8(consent_text).c_str());
        return false;
    }
    // The box's button reads as the rest of the installation does.
    UiLib::CLanguageUI::SetInstalledLanguage(winport::program_folder().c_str());
    UiLib::MessageBoxW::Show(nullptr, consent_text, consent_caption, UiLib::MessageBoxW::MBB_OK,
                             UiLib::MessageBoxW::MBI_WARNING);
    return true;
}

std::string without_trailing_slashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

std::string base_name_of(const std::string& dump_name) {
    const size_t dot = dump_name.rfind('.');
    return dot == std::string::npos ? dump_name : dump_name.substr(0, dot);
}

std::wstring wide(const std::string& text) {
    return winport::detail::from_utf8(text);
}

// Runs the archiver by its path with an argument vector, so no name is ever parsed by a shell;
// "--" ends its switches, so a name cannot turn into one.
void pack(const std::string& archiver, const std::string& archive, const std::string& dump,
          const ReportArguments& arguments) {
    std::vector<std::wstring> argv = {
        L"a", L"-t7z", L"-mmt", L"--", wide(archive), wide(dump), wide(arguments.report_folder)};
    if (!arguments.extra_file.empty()) argv.push_back(wide(arguments.extra_file));
    const winport::SpawnResult started =
        winport::start_process(wide(archiver), argv, winport::ProcessWindow::hidden);
    if (!started.ok()) return;
    int status = 0;
    while (waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// The crash handler's own report folder (the dump's base name beside it in the output folder)
// holds a copy of the process's memory map, home paths included: it goes once it is packed. A
// folder given by anyone else is theirs and stays.
void remove_packed_report_folder(const std::string& folder, const ReportArguments& arguments) {
    std::error_code error;
    const fs::path own = fs::path(arguments.output_folder) / base_name_of(arguments.dump_name);
    if (fs::path(folder).lexically_normal() != own.lexically_normal()) return;
    if (!fs::is_directory(fs::symlink_status(folder, error))) return;
    fs::remove_all(folder, error);
}

int refuse_folder() {
    std::fputs("Invalid Folder.\n", stdout);
    std::fflush(stdout);
    return -1;
}

}  // namespace

int send_report(const ReportArguments& arguments, const std::string& archiver) {
    const std::string folder = without_trailing_slashes(arguments.report_folder);
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return refuse_folder();
    if (!tell_user()) return -1;

    std::fputs("Get Windows OS Information.\n", stdout);
    std::fflush(stdout);
    write_system_info(folder + "/WinOSInfo.txt");

    const std::string archive = arguments.output_folder + "/" + base_name_of(arguments.dump_name) + ".7z";
    const std::string dump = arguments.output_folder + "/" + arguments.dump_name;
    // Packed under another name and renamed once whole: a pending run lists "*.7z" in the same
    // folder and would send (and delete) a half-written archive. A part left by an ended run is
    // removed, or the archiver would add to it.
    const std::string part = archive + ".part";
    fs::remove(part, error);
    pack(archiver, part, dump, arguments);
    if (!fs::is_regular_file(part, error)) return -1;
    fs::rename(part, archive, error);
    if (error) return -1;
    fs::remove(dump, error);
    remove_packed_report_folder(folder, arguments);
    // Another run that sends now sends this archive too, or leaves it for a later start.
    const UploadTurn turn;
    if (turn.taken() && Upload::instance().upload(archive, false)) fs::remove(archive, error);
    return 0;
}

int run_crashsend(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return send_pending_reports();
    return send_report({arguments[0], arguments[1], arguments[2], arguments.size() > 3 ? arguments[3] : ""});
}

}  // namespace crashsend
