#pragma once

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <peers/ftp_peer.h>
#include <string>
#include <vector>

#include "temp_folder.h"

// A private temporary folder of the test's own (through XDG_RUNTIME_DIR), the crash settings file
// in it, a state folder of its own (through XDG_STATE_HOME) for the pending reports, and an FTP
// server to send to.
class CrashsendTest : public ::testing::Test {
protected:
    static constexpr auto short_pause = std::chrono::milliseconds(20);

    void SetUp() override;
    void TearDown() override;

    // Starts the FTP server with `faults` and writes its URL (+ `path`) into the settings file.
    void start_server(peers::ftp_faults faults = {}, const std::string& path = "");
    void write_setting(const std::wstring& key, const std::string& value);

    // The private temporary folder (ends with '/').
    std::string temp_folder() const;
    // The private state folder (ends with '/').
    std::string state_folder() const;
    // What the end of the user's session takes: the runtime folder's content.
    void end_session() const;
    // A folder for the test's own files.
    std::string work(const std::string& name) const { return work_ / name; }

    std::unique_ptr<peers::ftp_peer> server;

private:
    std::filesystem::path working_folder_;
    TempFolder runtime_{"XDG_RUNTIME_DIR"};
    TempFolder state_{"XDG_STATE_HOME"};
    TempFolder work_;
};

// Bytes that differ from position to position, so bytes sent twice or left out show.
std::string pattern_bytes(std::size_t size);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string& folder);

// The crashsend program of the install tree run to its end with `arguments`; stdout and stderr
// together in `output`.
struct ProgramRun {
    int exit_code = -1;
    std::string output;
};
ProgramRun run_crashsend_program(const std::vector<std::string>& arguments, const std::string& output_file);
