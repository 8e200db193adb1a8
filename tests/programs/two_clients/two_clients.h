#pragma once

// Two copies of the installed program (one install tree, a home each) signed in through their
// login windows as demo accounts of a mirvo-devservice process, on the private X server of the
// test, driven with real X input (xdotool) at the places the toolkit writes with
// UILIB_CONTROL_PLACES.
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dist_copy.h"
#include "service_process.h"
#include "temp_folder.h"

namespace two_clients {

// A demo account of the seeded service: its login name, password, user number and real name.
struct demo_account {
    std::string login;
    std::string password;
    std::uint32_t user = 0;
    std::string name;
};

// A screen rectangle in pixels.
struct place {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const place&) const = default;
    int centre_x() const { return (left + right) / 2; }
    int centre_y() const { return (top + bottom) / 2; }
};

// The chat window's class, as the copies write it in their places.
inline constexpr const char* kChatWindow = "window_chat_main";

// Runs xdotool with `arguments`; true when it ended with 0.
bool xdotool(const std::vector<std::string>& arguments);

// Tries `done` again and again (each try waits for what it looks at, a raise or a grab of the
// screen) until it answers true or `limit` passed, never less than the hang guard's floor: the
// limit only keeps a stuck case from lasting for ever and never decides it; its last answer.
bool keep_trying(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Puts `file` on the clipboard as a file manager does (text/uri-list; xclip holds it until
// `end_holder`); the holder's process, 0 when xclip did not start. `scratch`: a folder of the
// test's own for the list and xclip's output.
pid_t hold_file_on_clipboard(const std::filesystem::path& file, const std::filesystem::path& scratch);
// The same with `text` (UTF-8) as a text editor copies it.
pid_t hold_text_on_clipboard(const std::string& text, const std::filesystem::path& scratch);
void end_holder(pid_t holder);

// The file of that name and size somewhere under `folder` (a client's reception folder lies in
// its home), once it is there whole.
std::optional<std::filesystem::path> find_file(const std::filesystem::path& folder, const std::string& name,
                                               std::uintmax_t size);

// One signed-in copy.
class client {
public:
    // `scale`: Qt's scale factor of the copy's windows (1 or 2). `runtime`: the copy's runtime
    // folder (its locks and addressable windows); empty: the one of the machine's user, which
    // this process has too. `environment`: variables of this copy alone, beside its home's.
    using variables = std::vector<std::pair<std::string, std::string>>;
    client(const std::filesystem::path& program, const std::filesystem::path& home,
           const std::filesystem::path& runtime, int scale, const variables& environment = {});
    // Ends the copy (end()) unless that was done.
    ~client();
    client(const client&) = delete;
    client& operator=(const client&) = delete;
    // Asks a copy still running to leave as a user does (it signs out and its program ends) and
    // checks the status it ended with, 0 as for one that ended by itself: a sanitizer that
    // reported (a race, a leak at the exit) ends the program with another. Once per copy.
    void end();
    running_copy& copy() { return *copy_; }
    // The last place the copy wrote for `name` in windows of class `window_class`, once written.
    std::optional<place> place_of(const std::string& window_class, const std::string& name,
                                  std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Where the copy's output stands now: places written after it are those of what came since.
    size_t mark() {
        copy_->read_written();
        return copy_->output().size();
    }
    // The last place written after `since` for `name` in windows of class `window_class`, once
    // written (a menu or window shown again writes its places again).
    std::optional<place> place_since(size_t since, const std::string& window_class, const std::string& name,
                                     std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Every place written so far for `name` in windows of class `window_class` (rows of a list
    // share their controls' names), each once.
    std::vector<place> places_of(const std::string& window_class, const std::string& name);
    // Raises the copy's windows over the other copy's, those titled `on_top` last (as a click on
    // a window raises it where a window manager runs), and waits until the copy has drawn what
    // the raises uncovered.
    void raise(const std::string& on_top = "");
    // The same with the main window on top.
    void raise_main() { raise("Mirvo"); }
    // Waits until the copy has handled every X event sent to it so far (a pop-up menu it showed
    // is then ready for the click on its item).
    void settle();
    // Whether a window of the copy titled `title` is shown now.
    bool shows_window(const std::string& title) { return !windows(title).empty(); }
    // How many windows the copy shows now.
    size_t window_count() { return windows("").size(); }
    // Moves the copy's windows titled `title` to that screen point (as a user drags one aside).
    bool move_windows(const std::string& title, int x, int y);
    // A real click (pointer moved there, button 1) at the centre of the control.
    bool click(const std::string& window_class, const std::string& name);
    // A real click at that point of the screen; with button 3, a right click.
    bool click_at(int x, int y, int button = 1);
    bool double_click_at(int x, int y);
    // Types the text into the control that has the keyboard (the pointer's window).
    bool type(const std::string& text);
    bool key(const std::string& keys);
    // The addressable window of class `window_class` that the process `pid` published in the
    // copy's runtime folder (the copy, or a program started from it), once it did.
    std::optional<winport::ChannelEndpoint> published_by(const std::wstring& window_class, pid_t pid,
                                                         std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Opens the conversation with `user` through the main window's open-chat command.
    bool open_chat(std::uint32_t user);
    // Opens the conversation of the group `name` from the contacts tab's 群组 (a double click on
    // the row named after it); true once its input box is placed.
    bool open_group_chat(const std::string& name);
    // Opens the conversation with `user` over the other copy and pastes the clipboard into its
    // input box with Ctrl+V.
    bool paste_in_chat(std::uint32_t user);

private:
    // The ids of the copy's shown windows, those titled `title` alone unless it is empty.
    std::vector<std::string> windows(const std::string& title);

    std::filesystem::path home_;
    std::filesystem::path runtime_;
    std::unique_ptr<running_copy> copy_;
};

// This user's processes running `program` now, by rising id.
std::vector<pid_t> processes_running(const std::filesystem::path& program);

class TwoClients : public ::testing::Test {
protected:
    void SetUp() override;
    // Ends every copy still running (client::end), while the service still answers them.
    void TearDown() override;

    // Starts a copy in a home and a runtime folder of its own and signs it in as `account`
    // through its login window.
    std::unique_ptr<client> sign_in(const demo_account& account, int scale = 1,
                                    const client::variables& environment = {});
    // The same in the home `home` with the runtime folder `runtime` (empty: the machine's, as a
    // user's own copy has it).
    std::unique_ptr<client> sign_in_at(const demo_account& account, const std::filesystem::path& home,
                                       const std::filesystem::path& runtime, int scale = 1,
                                       const client::variables& environment = {});

    // The home folder `sign_in` gives the account's copy.
    std::filesystem::path home_of(const demo_account& account) const {
        return folder_.path() / ("home-" + std::to_string(account.user));
    }

    // The service's arguments beside the suite's (a suite's constructor names them: its servers,
    // an update it offers).
    std::vector<std::string> service_arguments_;
    // The seeded accounts in the listing's order (10001, 10002, ...).
    std::vector<demo_account> accounts;
    TempFolder folder_;
    std::filesystem::path dist_;
    std::unique_ptr<loopback_test::ServiceProcess> service_;
    std::uint16_t http_port_ = 0;
};

}  // namespace two_clients
