// Page functions that start the programs installed beside the client and look for the web
// meeting client: stub programs in a program folder of the test's own, from real pages.
#include <QString>
#include <chrono>
#include <csignal>
#include <fstream>
#include <hang_guard.h>
#include <set>
#include <sys/wait.h>
#include <temp_folder.h>
#include <unistd.h>
#include <winport/process.h>
#include <winport/process_walk.h>
#include <winport/profile.h>
#include <winport/utf8.h>

#include "interface/imain.h"
#include "page_bridge_fixture.h"

namespace browser_test {

namespace {

namespace fs = std::filesystem;

// A shell script that writes its arguments, one a line, into `record` beside it.
void write_stub(const fs::path& program, const std::string& record) {
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/" << record << ".tmp\"\n"
                           << "mv \"$(dirname \"$0\")/" << record << ".tmp\" \"$(dirname \"$0\")/" << record << "\"\n";
    fs::permissions(program, fs::perms::owner_all);
}

// A shell script that adds its arguments, as one line, to `record` beside it each time it runs.
void write_counting_stub(const fs::path& program, const std::string& record) {
    std::ofstream(program) << "#!/bin/sh\necho \"ran $*\" >> \"$(dirname \"$0\")/" << record << "\"\n";
    fs::permissions(program, fs::perms::owner_all);
}

std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The updaters running from outside `own_folder`, a line each: while one runs the page starts
// none. Tests that start updaters never run beside this suite (ctest's lock), yet one's updater
// may outlive its test for a moment; an updater of another run of the suites on this machine, or
// a user's, runs as long as it likes.
std::string updaters_elsewhere(const fs::path& own_folder) {
    const std::string own = fs::weakly_canonical(own_folder).string() + "/";
    std::string found;
    for (const winport::ProcessImage& image : winport::list_process_images()) {
        const std::string program = winport::detail::to_utf8(image.program_path);
        const std::string name = fs::path(program).filename().string();
        if ((name == "mirvo_update" || name == "ferlo_v8_update.ts3") && !program.starts_with(own))
            found += std::to_string(image.pid) + " " + program + "\n";
    }
    return found;
}

// The processes this process's main thread (the UI thread, where the page's starts run) started
// and has not reaped. The client never waits for a program it starts, so each start stays among
// them, ended or not, from the moment its start returned: before the program's name shows in
// its command line.
std::set<pid_t> started_processes() {
    std::set<pid_t> ids;
    std::ifstream in("/proc/self/task/" + std::to_string(::getpid()) + "/children");
    for (pid_t id; in >> id;) ids.insert(id);
    return ids;
}

// A process running a copy of sleep named `name` while this lives.
class named_process {
public:
    // A runtime folder given starts it as another session's program would run.
    named_process(const fs::path& folder, const std::string& name, const std::string& runtime_folder = {}) {
        fs::create_directories(folder);
        const fs::path program = folder / name;
        fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
        pid_ = runtime_folder.empty()
                   ? winport::start_process(program.wstring(), {L"30"}).pid
                   : winport::start_process(L"/usr/bin/env", {L"XDG_RUNTIME_DIR=" + fs::path(runtime_folder).wstring(),
                                                              program.wstring(), L"30"})
                         .pid;
    }
    ~named_process() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    named_process(const named_process&) = delete;
    named_process& operator=(const named_process&) = delete;
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

class PagePrograms : public PageBridge {
protected:
    void SetUp() override {
        qel::kx::imain& host = bridge().host();
        program_folder_before_ = host.get_path(qel::kx::path_exe);
        ui_config_ = std::wstring(host.get_path(qel::kx::path_data)) + L"ui_config.ini";
        bridge().host().set_path(qel::kx::path_exe, folder_.path().wstring() + L"/");
        window_ = open(serve("/programs.html",
                             "var asked = 0;"
                             "window.ask = function(name, args) { var n = ++asked;"
                             " external[name].apply(external, args.concat([function(v) {"
                             " document.title = n + ':' + JSON.stringify(v); }])); };"
                             "put('ready');"));
        ASSERT_TRUE(wait_title(*window_, L"ready"));
    }
    void TearDown() override {
        window_.reset();
        bridge().host().set_path(qel::kx::path_exe, program_folder_before_);
        winport::write_profile_string(L"browser", L"vm_client_root", L"", ui_config_);
    }

    // The page's call `name(arguments...)` and its answer.
    std::wstring ask(const std::string& name, const std::string& arguments) {
        const std::string script = "ask('" + name + "', " + arguments + ")";
        window_->page()->ExecuteJavaScript(QString::fromStdString(script).toStdWString());
        const std::wstring prefix = std::to_wstring(++asked_) + L":";
        if (!pump_until([&] { return window_->title().rfind(prefix, 0) == 0; })) return L"(no answer)";
        return window_->title().substr(prefix.size());
    }
    // The programs the page's call `name(arguments...)` started: a start is posted, so it has
    // come, if at all, once a task posted after the answer has run; -1 when the page did not answer.
    size_t starts_of_one_ask(const std::string& name = "start_update_client",
                             const std::string& arguments = "[]") {
        const std::set<pid_t> before = started_processes();
        if (ask(name, arguments) != L"null" || !pump_posted()) return size_t(-1);
        size_t started = 0;
        for (const pid_t id : started_processes()) started += !before.contains(id);
        return started;
    }
    // Asks for the updater until an ask starts one; the programs that ask started, 0 when none
    // did before the guard ran out. Each ask is made once no updater of another program runs (one
    // that another test started and that outlived it, another run's of the suites on this
    // machine, a user's), and made again when one came meanwhile: the page started none then.
    size_t ask_for_updater() {
        const auto deadline = std::chrono::steady_clock::now() + hang_guard::kFloor;
        do {
            if (!pump_until([&] { return updaters_elsewhere(folder_.path()).empty(); })) {
                ADD_FAILURE() << "other updaters run:\n" << updaters_elsewhere(folder_.path());
                return 0;
            }
            if (const size_t started = starts_of_one_ask()) return started;
        } while (std::chrono::steady_clock::now() < deadline);
        return 0;
    }
    // Whether `file` appears (what the page left for later has run by then).
    static bool appears(const fs::path& file) {
        return pump_until([&] { return fs::exists(file); });
    }

    TempFolder folder_;
    std::wstring program_folder_before_;
    std::wstring ui_config_;
    std::unique_ptr<PageWindow> window_;
    int asked_ = 0;
};

TEST_F(PagePrograms, TheConferenceClientGetsThePagesTextsAndNumbersAsSeparateArguments) {
    write_stub(folder_.path() / "dolk_client", "started");
    const fs::path started = folder_.path() / "started";
    EXPECT_EQ(ask("start_vm_client", "['a', 'b', 1, 2, 3]"), L"null");
    ASSERT_TRUE(appears(started));
    EXPECT_EQ(lines_of(started), (std::vector<std::string>{"a", "b", "1", "2", "3"}));
    fs::remove(started);

    EXPECT_EQ(ask("start_vm_client", "['x; rm -rf y', '$(id)', -4, 2.9, '7']"), L"null");
    ASSERT_TRUE(appears(started));
    EXPECT_EQ(lines_of(started), (std::vector<std::string>{"x; rm -rf y", "$(id)", "-4", "2", "0"}));
    fs::remove(started);

    // Texts that cannot be single arguments start nothing.
    for (const char* refused : {"['', 'b', 1, 2, 3]", "['a\\nb', 'b', 1, 2, 3]", "['a']",
                                "['-o/tmp/x', 'b', 1, 2, 3]", "['a', '--config=/tmp/y', 1, 2, 3]"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(starts_of_one_ask("start_vm_client", refused), 0u);
    }
}

TEST_F(PagePrograms, TheUpdaterStartsOnlyWhileNoUpdaterRuns) {
    const fs::path stub = folder_.path() / "mirvo_update";
    write_counting_stub(stub, "updated");
    const fs::path updated = folder_.path() / "updated";
    const auto runs = [&] { return lines_of(updated).size(); };
    {
        named_process other_case(folder_.path() / "elsewhere", "Mirvo_update");
        ASSERT_TRUE(other_case.running());
        EXPECT_EQ(ask_for_updater(), 1u) << "a name in other letters is another program";
        EXPECT_TRUE(pump_until([&] { return runs() == 1; }));
    }
    {
        named_process other_session(folder_.path() / "session", "mirvo_update", (folder_.path() / "r2").string());
        ASSERT_TRUE(other_session.running());
        // Its program is named once env has started it.
        ASSERT_TRUE(pump_until([&] {
            for (const auto& image : winport::list_process_images())
                if (image.program_path == (folder_.path() / "session" / "mirvo_update").wstring()) return true;
            return false;
        }));
        EXPECT_EQ(ask_for_updater(), 1u) << "another session's updater is not this session's";
        EXPECT_TRUE(pump_until([&] { return runs() == 2; }));
    }
    for (const char* name : {"mirvo_update", "ferlo_v8_update.ts3"}) {
        SCOPED_TRACE(name);
        const size_t before = runs();
        {
            named_process updater(folder_.path() / "running", name);
            ASSERT_TRUE(updater.running());
            EXPECT_EQ(starts_of_one_ask(), 0u) << "started while an updater ran";
        }
        EXPECT_EQ(ask_for_updater(), 1u) << "once that updater has gone the next ask starts one";
        ASSERT_TRUE(pump_until([&] { return runs() == before + 1; }));
    }
}

TEST_F(PagePrograms, TheMeetingClientIsLookedForOnlyBelowItsConfiguredRoot) {
    const fs::path root = folder_.path() / "programs";
    fs::create_directories(root / "a" / "b");
    fs::create_directories(folder_.path() / "x");
    struct probe {
        const char* path;
        const wchar_t* answer;
    };
    const probe before[] = {{"''", L"false"}, {"'a/b'", L"false"}};
    for (const probe& row : before) EXPECT_EQ(ask("check_vm_setup", std::string("[") + row.path + "]"), row.answer);

    ASSERT_TRUE(winport::write_profile_string(L"browser", L"vm_client_root", root.wstring(), ui_config_));
    const probe configured[] = {
        {"''", L"true"},      {"'a/b'", L"true"},      {"'a\\\\b'", L"true"}, {"'a/c'", L"false"},
        {"'../x'", L"false"}, {"'a/../../x'", L"false"}, {"'/etc'", L"false"}, {"", L"true"},
    };
    for (const probe& row : configured) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(ask("check_vm_setup", std::string("[") + row.path + "]"), row.answer);
    }
    fs::create_directories(root / "Zorvane" / "KOR" / "Exe");
    std::ofstream(root / "Zorvane" / "KOR" / "Exe" / "kor.exe") << "client";
    EXPECT_EQ(ask("check_vm_setup", "['a/c']"), L"true") << "the client itself is found first";
    EXPECT_EQ(ask("check_vm_setup", "['../x']"), L"false");
}

}  // namespace

}  // namespace browser_test
