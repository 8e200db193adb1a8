#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "dist_as_built.h"
#include "ferlo_host/process_work.h"
#include "hang_guard.h"
#include "install_tree.h"
#include "process_tree.h"
#include "winport/window_channel.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

struct run_result {
    int status = -1;
    std::string output;
};

// A program started with its standard output and error together coming through `pipe`.
struct started_host {
    FILE* pipe = nullptr;
    pid_t pid = 0;
    // What was read from the pipe before finish_host, byte by byte past stdio's buffer.
    std::string early_output;
};

// Starts `program` with the test's environment less any display, plus `settings`.
started_host start_host(const fs::path& program, const std::string& settings) {
    const std::string command = "echo $$; exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                settings + " '" + program.string() + "' 2>&1";
    started_host started;
    started.pipe = popen(command.c_str(), "r");
    if (!started.pipe) return started;
    // The first line is the shell's pid (the program's, after exec); read without stdio, so
    // later reads of the pipe's descriptor miss nothing stdio took ahead.
    std::string line;
    char byte = 0;
    while (line.size() < 32 && ::read(fileno(started.pipe), &byte, 1) == 1 && byte != '\n') line += byte;
    started.pid = static_cast<pid_t>(std::atoi(line.c_str()));
    return started;
}

// Reads the program's output until `text` appears in it, the program ends or the guarded `limit`
// passes.
bool read_until(started_host& started, const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(limit);
    pollfd readable{fileno(started.pipe), POLLIN, 0};
    while (started.early_output.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(readable.fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        started.early_output.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// Reads what a started program writes until it ended.
run_result finish_host(const started_host& started) {
    run_result result;
    result.output = started.early_output;
    FILE* pipe = started.pipe;
    if (!pipe) return result;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Runs `program` as `start_host` starts it, to its end.
run_result run_host(const fs::path& program, const std::string& settings) {
    return finish_host(start_host(program, settings));
}

const fs::path dist_program = fs::path(test_folders::dist()) / "bin" / "Mirvo";

// The program of a copy of the install tree in `home`'s folder: a run of the build's own tree
// would meet what `make run` left in it (the settings naming its running service) and log into it.
fs::path program_of_own_copy(const install_tree& home) {
    const fs::path copy = home.root() / "dist";
    EXPECT_TRUE(copy_dist_as_built(copy));
    return copy / "bin" / "Mirvo";
}

// Success when the run used no module of the build's own install tree.
::testing::AssertionResult ran_apart_from_the_build(const std::string& output) {
    if (output.find(std::string(test_folders::dist()) + "/bin/") == std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the run used the build's install tree\n" << output;
}

// Runs the install tree's program until its login window is published on the window channel,
// hands its process to `at_login_window`, then sends the window the close record, as another
// process would, and reads the program to its end. A window that never shows fails the test.
run_result run_to_login_window(const fs::path& program, const std::string& settings,
                               const std::function<void(pid_t)>& at_login_window) {
    started_host host = start_host(program, settings);
    if (host.pid <= 0) {
        ADD_FAILURE() << "the program did not start";
        return finish_host(host);
    }
    // The window is published as it is made, before it loads the components: the start-up is
    // over once the program says the login window is open.
    if (!read_until(host, "ferlo_main: login window open", std::chrono::seconds(60))) {
        ::kill(host.pid, SIGKILL);
        const run_result run = finish_host(host);
        ADD_FAILURE() << "the login window did not open\n" << run.output;
        return run;
    }
    std::optional<winport::ChannelEndpoint> login;
    const bool published = hang_guard::poll_until(
        [&] {
            for (const auto& endpoint : winport::list_channel_endpoints())
                if (endpoint.class_name == L"ferlo_login" && endpoint.pid == host.pid) login = endpoint;
            return login.has_value();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(20));
    if (!published) {
        ::kill(host.pid, SIGKILL);
        const run_result run = finish_host(host);
        ADD_FAILURE() << "no login window was published\n" << run.output;
        return run;
    }
    at_login_window(host.pid);
    const ferlo::process_work_data record = ferlo::make_process_work(ferlo::command_leave, 0, L"");
    winport::ChannelMessage message;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    message.bytes.assign(bytes, bytes + sizeof record);
    EXPECT_TRUE(winport::send_channel_message(login->handle, message)) << "the sender read no answer";
    return finish_host(host);
}

// True when every text occurs in `output`, each after the one before.
::testing::AssertionResult occurs_in_order(const std::string& output, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const std::string& text : texts) {
        const size_t found = output.find(text, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing after " << at << ": " << text;
        at = found + text.size();
    }
    return ::testing::AssertionSuccess();
}

void dated_file(const fs::path& path, time_t when) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    const struct utimbuf times { when, when };
    utime(path.c_str(), &times);
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace

TEST(DistRun, StartsOffscreenClosesAndShutsDownInOrder) {
    install_tree home;
    const fs::path data_root = home.home() / "Documents" / "Mirvo9 Files";
    const time_t now = std::time(nullptr);
    for (const char* folder : {"log", "parlo_log"}) {
        dated_file(data_root / folder / "old.log", now - 604801 - 60);
        dated_file(data_root / folder / "recent.log", now - 3600);
    }
    const run_result run = run_host(program_of_own_copy(home), "QT_QPA_PLATFORM=offscreen MIRVO_AUTOCLOSE=1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ran_apart_from_the_build(run.output));
    EXPECT_TRUE(occurs_in_order(run.output,
                                {
                                    "loading [",
                                    "log.dll] ok !",
                                    "ferlo_main: modules checked",
                                    "enter into dll_manager::init_component",
                                    "ferlo_main: login window open",
                                    "dlg_login: closing by request of MIRVO_AUTOCLOSE",
                                    "ferlo_main: message loop ended (0)",
                                    "ferlo_main: shutdown begins",
                                    "ferlo_main: network watcher stopped",
                                    "process_mutex::ReleaseAllProcessMutex()",
                                    "ferlo_main: old log files removed",
                                    "enter into sys_event_mgr::stop()",
                                    "ferlo_main: unloading the modules",
                                    "log.dll] dll ok",
                                }))
        << run.output;
    for (const char* once : {"log.dll] ok !", "log.dll] obj ok", "log.dll] dll ok"}) {
        EXPECT_EQ(occurrences(run.output, once), 1u) << once << "\n" << run.output;
    }
    for (const char* folder : {"log", "parlo_log"}) {
        EXPECT_FALSE(fs::exists(data_root / folder / "old.log")) << folder;
        EXPECT_TRUE(fs::exists(data_root / folder / "recent.log")) << folder;
    }
}

// The browser engine starts with the first page, libcurl with the first request object, ALSA
// with the first sound.
TEST(DistRun, AtItsLoginWindowARunThatShowsNoPageAndSendsNothingHasNoEngineProcessNorHttpOrSoundLibrary) {
    install_tree home;
    TempFolder runtime("XDG_RUNTIME_DIR");
    std::vector<process_tree::process> processes;
    std::string mapped;
    const run_result run = run_to_login_window(program_of_own_copy(home), "QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1", [&](pid_t host) {
        // The window is published before it loads the components: the sample waits for the last.
        hang_guard::poll_until(
            [&] {
                std::ifstream maps("/proc/" + std::to_string(host) + "/maps");
                mapped.assign(std::istreambuf_iterator<char>(maps), {});
                return mapped.find("/svcbridge.dll") != std::string::npos;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(20));
        processes = process_tree::below(host);
    });
    // What is not there is looked for once the last component has loaded.
    ASSERT_NE(mapped.find("/svcbridge.dll"), std::string::npos) << "the components did not load\n" << run.output;
    ASSERT_FALSE(processes.empty()) << run.output;
    for (const auto& process : processes)
        EXPECT_NE(process.name.rfind("QtWebEngine", 0), 0u) << "an engine process " << process.pid;
    EXPECT_NE(mapped.find("/httpwrap.dll"), std::string::npos) << "the module is loaded";
    EXPECT_EQ(mapped.find("/libcurl.so"), std::string::npos);
    EXPECT_EQ(mapped.find("/libqel_transfers.so"), std::string::npos);
    EXPECT_EQ(mapped.find("/libasound.so"), std::string::npos);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("browser engine"), std::string::npos) << run.output;
}

TEST(DistRun, StartsAndEndsFromAFolderWithAChineseName) {
    install_tree home;
    const fs::path copy = home.root() / "测试";
    ASSERT_TRUE(copy_dist_as_built(copy));
    const run_result run = run_host(copy / "bin" / "Mirvo", "QT_QPA_PLATFORM=offscreen MIRVO_AUTOCLOSE=1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(occurs_in_order(run.output, {"ferlo_main: login window open",
                                             "ferlo_main: message loop ended (0)", "log.dll] dll ok"}))
        << run.output;
}

TEST(DistRun, WithoutADisplayItSaysSoAndFails) {
    install_tree home;
    const run_result run = run_host(program_of_own_copy(home), "");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
}

TEST(DistRun, ModuleOfAnotherVersionEndsTheStartBeforeAnyComponentLoads) {
    install_tree tree;
    fs::copy_file(dist_program, tree.bin() / "Mirvo");
    tree.add_module("log", "log.dll");
    tree.add_module("test_component", "test_component.dll");
    tree.add_module("old_version", "old_version.dll");
    tree.write_modules_xml({"bin/test_component.dll"}, {"bin/old_version.dll"});
    const run_result run = run_host(tree.bin() / "Mirvo", "QT_QPA_PLATFORM=offscreen");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("message box ["), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("old_version.dll"), std::string::npos) << run.output;
    EXPECT_GE(index_of(tree.record(),
                       "log: dll_manager::check_modules_version() old_version.dll[version mismatch]"),
              0);
    EXPECT_EQ(tree.record_starting("test_component.dll").size(), 0u);
}

TEST(DistRun, TheGlobalDataBindsItsManagersAndGoesBeforeTheStoresItUses) {
    install_tree home;
    const run_result run = run_host(program_of_own_copy(home), "QT_QPA_PLATFORM=offscreen MIRVO_AUTOCLOSE=1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(occurs_in_order(
        run.output, {"leave on_regist: ", "statebank.dll", "ferlo_main: login window open", "destroy [",
                     "statebank.dll] obj ok", "recstore.dll] obj ok", "data.dll] obj ok"}))
        << run.output;
    EXPECT_EQ(run.output.find("failed!"), std::string::npos) << run.output;
}

// Another process sends the login window the close record: the window leaves, and the sender
// still reads the answer, which the channel wrote before the process ended.
TEST(DistRun, TheLoginWindowLeavesOnTheCloseRecordAfterItsAnswerWasWritten) {
    install_tree home;
    TempFolder runtime("XDG_RUNTIME_DIR");
    const run_result run = run_to_login_window(program_of_own_copy(home), "QT_QPA_PLATFORM=offscreen", [](pid_t) {});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ran_apart_from_the_build(run.output));
    EXPECT_TRUE(
        occurs_in_order(run.output, {"ferlo_main: login window open", "ferlo_main: message loop ended (0)",
                                     "ferlo_main: unloading the modules"}))
        << run.output;
}

// The crash uploader is started at every start, by a helper thread; a program that cannot be
// started is told once the login window is open, and the start goes on.
TEST(DistRun, TheCrashUploaderStartsAtEveryStartAndOneThatCannotStartIsLoggedAtTheLoginWindow) {
    install_tree home;
    const fs::path copy = home.root() / "tree";
    ASSERT_TRUE(copy_dist_as_built(copy));
    const fs::path uploader = copy / "bin" / "crashsend";
    const fs::path started = copy / "uploader-started";
    fs::remove(uploader);
    home.write_file(uploader, "#!/bin/sh\ntouch '" + started.string() + "'\n");
    fs::permissions(uploader, fs::perms::owner_all);

    const run_result run = run_host(copy / "bin" / "Mirvo", "QT_QPA_PLATFORM=offscreen MIRVO_AUTOCLOSE=1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(hang_guard::poll_until([&] { return fs::exists(started); }, std::chrono::seconds(10),
                                       std::chrono::milliseconds(20)))
        << run.output;
    EXPECT_EQ(run.output.find("ferlo_main: cannot start"), std::string::npos) << run.output;

    fs::permissions(uploader, fs::perms::owner_read | fs::perms::owner_write);
    const run_result refused = run_host(copy / "bin" / "Mirvo", "QT_QPA_PLATFORM=offscreen MIRVO_AUTOCLOSE=1");
    EXPECT_EQ(refused.status, 0) << refused.output;
    EXPECT_TRUE(occurs_in_order(refused.output, {"ferlo_main: login window open",
                                                 "ferlo_main: cannot start " + fs::canonical(uploader).string(),
                                                 "ferlo_main: message loop ended (0)"}))
        << refused.output;
}
