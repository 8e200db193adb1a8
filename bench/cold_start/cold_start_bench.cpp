// Start-up of the installed program against a bare Qt Widgets program. Each round starts the
// program offscreen with MIRVO_AUTOCLOSE=1 (it opens its login window, closes it and shuts down)
// and the bare program (it shows one window with a Chinese label and a line edit, paints it and
// quits), alternately, and takes for each
// - the wall time from the start to the end of the process;
// - the processor time of the started process (all its threads, from its end's resource usage):
//   on a machine whose processors are all busy the wall time follows it, and it moves less;
// - the memory of its process tree when its window is up: the peak resident set of the started
//   process (from its end's resource usage, so a side that quits at once is measured too) and the
//   peak resident set (VmHWM) of every process below it, read from /proc when the window's line
//   comes.
// Both sides must print their window's line and end with 0. Prints the medians and, last, the two
// ratios with the targets they bind. The program closes its window at once: the bridge, which comes
// after the window's first paint, is mapped by then but not registered.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <bench_median.h>

#include "process_tree.h"
#include "test_folders.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 15;
constexpr int kWarmUp = 1;

struct Side {
    const char* name;
    std::string program;
    std::vector<std::string> settings;  // NAME=value added to the environment
    std::string window_line;            // printed once its window is up
};

struct Run {
    double millis = 0;
    double cpu_millis = 0;
    long tree_kib = 0;
    int processes = 0;
};

// The environment of both sides: this one's without a display, plus the side's settings.
std::vector<std::string> environment_of(const Side& side, const fs::path& home) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "HOME" ||
            name.rfind("XDG_", 0) == 0 || name == "MIRVO_AUTOCLOSE")
            continue;
        variables.push_back(variable);
    }
    const std::vector<std::string> own{
        "QT_QPA_PLATFORM=offscreen", "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(), "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
        // An engine started by mistake would run and be counted, also as root.
        "QTWEBENGINE_DISABLE_SANDBOX=1"};
    variables.insert(variables.end(), own.begin(), own.end());
    for (const std::string& variable : side.settings) variables.push_back(variable);
    return variables;
}

// Ends the benchmark without leaving its home folder behind.
[[noreturn]] void give_up(const fs::path& home) {
    std::error_code ignored;
    fs::remove_all(home, ignored);
    std::exit(1);
}

// One run of `side`; exits the benchmark when the side did not do its work.
Run run_once(const Side& side, const fs::path& home) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        std::perror("pipe");
        give_up(home);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    const std::vector<std::string> variables = environment_of(side, home);
    std::vector<char*> envp;
    for (const std::string& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(side.program.c_str()), nullptr};

    Run run;
    pid_t pid = 0;
    const auto begun = Clock::now();
    const int spawned = posix_spawn(&pid, side.program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", side.name, side.program.c_str());
        give_up(home);
    }
    std::string output;
    bool measured = false;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<size_t>(got));
        if (!measured && output.find(side.window_line) != std::string::npos) {
            measured = true;
            for (const auto& process : process_tree::below(pid)) {
                if (process.pid != pid) run.tree_kib += process.peak_resident_kib;
                ++run.processes;
            }
        }
    }
    close(pipe_ends[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.millis = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
    run.tree_kib += usage.ru_maxrss;
    const auto millis_of = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
    run.cpu_millis = millis_of(usage.ru_utime) + millis_of(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !measured || run.processes == 0) {
        std::fprintf(stderr, "%s did not show its window and end well (status %d):\n%s\n", side.name, status,
                     output.c_str());
        give_up(home);
    }
    return run;
}

using bench::median;

}  // namespace

int main() {
    const fs::path home = fs::temp_directory_path() / ("cold_start_" + std::to_string(getpid()));
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all);
    const Side program{"the program", std::string(test_folders::dist()) + "/bin/Mirvo", {"MIRVO_AUTOCLOSE=1"},
                       "ferlo_main: login window open"};
    const Side bare{"the bare program", BARE_PROGRAM, {}, "bare: window shown (1)"};

    std::vector<double> program_millis, bare_millis, program_kib, bare_kib, program_cpu, bare_cpu;
    int program_processes = 0;
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
        const Run ours = run_once(program, home);
        const Run theirs = run_once(bare, home);
        if (round < kWarmUp) continue;
        program_millis.push_back(ours.millis);
        bare_millis.push_back(theirs.millis);
        program_cpu.push_back(ours.cpu_millis);
        bare_cpu.push_back(theirs.cpu_millis);
        program_kib.push_back(static_cast<double>(ours.tree_kib));
        bare_kib.push_back(static_cast<double>(theirs.tree_kib));
        program_processes = std::max(program_processes, ours.processes);
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);

    const double start = median(program_millis) / median(bare_millis);
    const double rss = median(program_kib) / median(bare_kib);
    std::printf("rounds: %d of each side, alternately, after %d warm-up round\n", kRounds, kWarmUp);
    std::printf("program to its login window and out: median %.1f ms, tree %.1f MB (up to %d processes)\n",
                median(program_millis), median(program_kib) / 1024, program_processes);
    std::printf("bare program to its window and out: median %.1f ms, tree %.1f MB\n", median(bare_millis),
                median(bare_kib) / 1024);
    std::printf("processor time of the started process: median %.1f ms against %.1f ms bare (%.2f)\n",
                median(program_cpu), median(bare_cpu), median(program_cpu) / median(bare_cpu));
    std::printf("ratio rss/bare_text: %.2f (target: at most 1.3)\n", rss);
    std::printf("ratio start/bare_text: %.2f (target: at most 1.5)\n", start);
    return 0;
}
