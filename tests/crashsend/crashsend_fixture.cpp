/*
 * Puts a crashsend test into a known state and gives it helpers for settings, files and whole
 * program runs. SetUp adjusts state shared by the whole process (key file, uploader) and notes the
 * working folder; TearDown resets the key file and goes back to that folder. start_server makes
 * the server's address known through the settings file, where calls in the test process and the
 * separately started program both find it.
 */
#include "crashsend_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <peers/run_tool.h>
#include <sstream>
#include <sys/wait.h>
#include <winport/profile.h>
#include <winport/service_keys.h>

#include "crashsend/upload.h"
#include "crashsend/upload_settings.h"
#include "test_folders.h"

namespace fs = std::filesystem;

void CrashsendTest::SetUp() {
    // No installed key takes part unless a test says so.
    winport::set_service_keys_file(widen(work("no_service_keys.ini")));
    // The uploader is one instance for the whole process, so limits set by an earlier test would
    // otherwise still hold in the next.
    crashsend::Upload::instance().set_probe_pause(short_pause);
    crashsend::Upload::instance().set_limits({});
    working_folder_ = fs::current_path();
}

void CrashsendTest::TearDown() {
    winport::set_service_keys_file(L"");
    // A test may work in its own folder, which goes with it: the next tests' FTP servers inherit
    // the working folder, and pyftpdlib fails every CWD in one that is gone.
    fs::current_path(working_folder_);
}

void CrashsendTest::start_server(peers::ftp_faults faults, const std::string& path) {
    server = std::make_unique<peers::ftp_peer>(faults);
    ASSERT_TRUE(server->running()) << server->error();
    write_setting(L"crashlog_upload", server->base_url() + path);
}

void CrashsendTest::write_setting(const std::wstring& key, const std::string& value) {
    ASSERT_TRUE(winport::write_profile_string(L"crash", key, widen(value), crashsend::crash_settings_file()));
}

std::string CrashsendTest::temp_folder() const {
    return runtime_.path().string() + "/mirvo/temp/";
}

std::string CrashsendTest::state_folder() const {
    return state_.path().string() + "/mirvo/";
}

void CrashsendTest::end_session() const {
    // The settings file goes too, so a test must write its settings again before sending; the
    // state folder stays.
    for (const auto& entry : fs::directory_iterator(runtime_.path())) fs::remove_all(entry.path());
}

std::string pattern_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    // Fixed and non-zero: equal sizes give equal bytes, so a test can compare with a second call,
    // while a state of zero would stay zero through the shifts and xors.
    uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a missing folder gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ProgramRun run_crashsend_program(const std::vector<std::string>& arguments, const std::string& output_file) {
    // Appended rather than added: GCC 12 reads `std::string(...) + "..."` here as out of bounds.
    std::string program = test_folders::dist();
    program += "/bin/crashsend";
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramRun run;
    const pid_t pid = peers::start_tool(argv, output_file);
    int status = 0;
    // exit_code stays -1 if the program did not start or a signal ended it; a normal exit gives 0
    // to 255.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    run.output = read_file(output_file);
    return run;
}
