#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "ferlo_host/process_work.h"
#include "login_services.h"
#include "login_tree.h"
#include "winport/window_channel.h"

// A copy of the build's install tree run as a real host process: started offscreen (or on the
// test's X server), its standard output and error read through one pipe.
class running_copy {
public:
    struct options {
        std::vector<std::string> arguments;
        // Variables set for the copy only (e.g. another HOME).
        std::vector<std::pair<std::string, std::string>> environment;
        // True: on the X server of DISPLAY (boxes still answered unattended), else offscreen.
        bool on_display = false;
    };

    running_copy(const std::filesystem::path& program, const options& how);
    ~running_copy();
    running_copy(const running_copy&) = delete;
    running_copy& operator=(const running_copy&) = delete;

    pid_t pid() const { return pid_; }
    // Reads the output until it holds `text` (true) or `limit` passed.
    bool wait_for(const std::string& text, std::chrono::milliseconds limit);
    // Reads the output until `done()` is true (true) or `limit` passed.
    bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Takes in what the copy has written so far, without waiting for more: what a look at the
    // output stands on (a place, a count) is then what the copy wrote before the look, not only
    // what an earlier wait happened to read. An unread pipe would also stop a copy that writes.
    void read_written();
    // How often `text` occurs in the output written so far.
    size_t occurrences(const std::string& text);
    // The first whole line holding `text` that begins at or after `since`, read until its end has
    // come (a line is written in pieces: its start may be read before the rest); none after
    // `limit`.
    std::optional<std::string> wait_for_line(const std::string& text, size_t since, std::chrono::milliseconds limit);
    // Reads the output to its end and waits for the process: its exit status, or -1 when it did
    // not exit normally within `limit` (it is then killed).
    int wait_exit(std::chrono::milliseconds limit);
    // Waits for the process itself, taking in its output meanwhile (a program it started may hold
    // the output open after it ended): its exit status, or -1 as for wait_exit.
    int wait_end(std::chrono::milliseconds limit);
    const std::string& output() const { return output_; }

private:
    // Reads what is there within `wait` (false at the end of the output).
    bool read_some(std::chrono::milliseconds wait);
    // Reads one piece that is there (false at the end of the output).
    bool read_piece();
    // Waits until `deadline` for the process to end: its exit status, -1 when it did not end
    // normally by then.
    int reap_by(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

// The line of `out` holding the text at `at`, from that text to the line's end, once the end has
// been written (none before, and for `at` npos).
std::optional<std::string> complete_line_at(const std::string& out, size_t at);

// The addressable window of class `name` that process `pid` published, once it did (nothing
// after `limit`).
std::optional<winport::ChannelEndpoint> published_window(const std::wstring& name, pid_t pid,
                                                         std::chrono::milliseconds limit);
// Sends `record` to the endpoint as another process of the user does; the receiver's answer.
std::optional<int64_t> send_record(const winport::ChannelEndpoint& to,
                                   const ferlo::process_work_data& record);

// The loopback service of this process, a saved login of its account with automatic login in the
// private home, and a copy of the build's install tree that names the service.
class DistSignIn : public LoginTree {
protected:
    void SetUp() override;
    void TearDown() override;

    // Before SetUp's saved login: a second account of the service whose saved login alone lies
    // in the home `second_home()` (a copy started there signs in as that account).
    static constexpr const char* kSecondAccount = "u2";
    bool with_second_home = false;
    std::filesystem::path second_home() const { return tree.root() / "home_b"; }
    // The variables that start a copy in the second home.
    std::vector<std::pair<std::string, std::string>> second_home_environment() const;
    std::filesystem::path program() const { return copy_ / "bin/Mirvo"; }

    login_services services;
    std::filesystem::path copy_;
};
