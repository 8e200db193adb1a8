// The crash handler inside small programs that crash on purpose: the record, the report folder,
// the uploader's arguments and the exit status.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

const std::string library = test_folders::dist("/bin/faultcatch.dll");
const std::string crasher = test_folders::test_bin("/faultcatch_crasher");
const std::string standin = test_folders::test_bin("/faultcatch_uploader_standin");
const std::string heap_guard = test_folders::test_bin("/libfaultcatch_heap_guard.so");
constexpr char secret_value[] = "faultcatch-private-7f3a91";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct crash_run {
    int status = -1;
    fs::path pending;
    std::multimap<std::string, std::string> record;
    std::string record_text;
    fs::path report_folder;
    std::string dump_name;
};

// Runs the crasher with private runtime and state folders and a secret in its environment; waits for it
// and for the stand-in's arguments, each within a bounded time.
crash_run run_crasher(const TempFolder& runtime, const std::string& how, bool guard_heap) {
    crash_run run;
    std::vector<std::string> environment = {
        "XDG_RUNTIME_DIR=" + runtime.path().string(), "XDG_STATE_HOME=" + (runtime.path() / "state").string(),
        std::string("FAULTCATCH_TEST_SECRET=") + secret_value, "PATH=/usr/bin:/bin"};
    if (guard_heap) environment.push_back("LD_PRELOAD=" + heap_guard);
    std::vector<char*> env_pointers;
    for (std::string& entry : environment) env_pointers.push_back(entry.data());
    env_pointers.push_back(nullptr);
    std::vector<std::string> arguments = {crasher, how, library, standin};
    std::vector<char*> argument_pointers;
    for (std::string& argument : arguments) argument_pointers.push_back(argument.data());
    argument_pointers.push_back(nullptr);

    pid_t pid = -1;
    if (posix_spawn(&pid, crasher.c_str(), nullptr, nullptr, argument_pointers.data(), env_pointers.data()) !=
        0)
        return run;
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(20));
    while (waitpid(pid, &run.status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &run.status, 0);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.pending = runtime.path() / "state/mirvo/MirvoCrashRpt";
    for (const auto& entry : fs::directory_iterator(run.pending)) {
        if (entry.path().extension() == ".dmp") {
            run.dump_name = entry.path().filename().string();
            run.record_text = read_file(entry.path());
            run.report_folder = run.pending / entry.path().stem();
        }
    }
    std::istringstream lines(run.record_text);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) run.record.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    return run;
}

std::string wait_for_uploader_arguments(const fs::path& pending) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(10));
    while (!fs::exists(pending / "uploader-args") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return read_file(pending / "uploader-args");
}

std::uint64_t number(const std::string& text) {
    return std::stoull(text, nullptr, 0);
}

// The function addr2line names for `address` inside the crasher, through the copied memory map.
std::string function_at(const std::string& maps, std::uint64_t address) {
    std::istringstream lines(maps);
    for (std::string line; std::getline(lines, line);) {
        std::uint64_t start = 0, end = 0, offset = 0;
        char perms[8] = {};
        char path[4096] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %lx %*s %*s %4095s", &start, &end, perms, &offset, path) !=
            5)
            continue;
        if (path != fs::canonical(crasher).string() || address < start || address >= end) continue;
        std::ostringstream command;
        command << "addr2line -C -f -e " << crasher << " 0x" << std::hex << (address - start + offset);
        FILE* pipe = popen(command.str().c_str(), "r");
        char name[512] = {};
        const bool read = pipe && std::fgets(name, sizeof name, pipe);
        if (pipe) pclose(pipe);
        return read ? std::string(name) : std::string();
    }
    return {};
}

struct crash_case {
    const char* how;
    int signal;
    std::vector<int> codes;  // the overflow's code depends on what lies below the stack
    const char* function;
};

const crash_case crash_cases[] = {
    {"null", SIGSEGV, {SEGV_MAPERR}, "crash_by_null_write"},
    {"abort", SIGABRT, {SI_TKILL}, "crash_by_abort"},
    {"recursion", SIGSEGV, {SEGV_MAPERR, SEGV_ACCERR}, "crash_by_recursion"},
};

void expect_complete_report(const crash_case& c, const crash_run& run) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status;
    EXPECT_EQ(WTERMSIG(run.status), c.signal);
    ASSERT_FALSE(run.record_text.empty());
    for (const char* key : {"record_version", "product_version", "program", "pid", "thread_id", "signal",
                            "si_code", "fault_address", "time", "frame"})
        EXPECT_EQ(run.record.count(key) > 0, true) << key;
    EXPECT_EQ(run.record.find("program")->second, fs::canonical(crasher).string());
    EXPECT_EQ(std::stoi(run.record.find("signal")->second), c.signal);
    EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), std::stoi(run.record.find("si_code")->second)),
              c.codes.end());
    std::smatch name;
    ASSERT_TRUE(std::regex_match(run.dump_name, name, std::regex("crash-([0-9]+)-([0-9]+)\\.dmp")));
    EXPECT_EQ(name[1].str(), run.record.find("pid")->second);
    // The record's UTC time is the second of the name, as the C library's calendar has it.
    const time_t seconds = std::stoll(name[2].str());
    char expected_time[32] = {};
    std::strftime(expected_time, sizeof expected_time, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&seconds));
    EXPECT_EQ(run.record.find("time")->second, expected_time);
    EXPECT_EQ(run.record_text.find(secret_value), std::string::npos);

    const std::string maps = read_file(run.report_folder / "maps");
    ASSERT_NE(maps.find(fs::canonical(crasher).string()), std::string::npos);
    bool placed = false;
    const auto frames = run.record.equal_range("frame");
    for (auto frame = frames.first; frame != frames.second && !placed; ++frame)
        placed = function_at(maps, number(frame->second) - 1).find(c.function) != std::string::npos;
    EXPECT_TRUE(placed) << "no frame in " << c.function;
}

// AddressSanitizer takes the crash signals itself, and its undefined-behaviour checks stop the
// null write before it happens, so our handler never runs in such a build: the handler's checks
// belong to the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerTakesTheSignals = true;
#else
constexpr bool kSanitizerTakesTheSignals = false;
#endif
// The heap guard stands in for the C library's allocator; under ThreadSanitizer the crasher's
// allocator is the sanitizer's, which the guard cannot replace (the crasher then dies at start-up
// before it could crash as asked), so the check without heap belongs to the plain build.
#if defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerOwnsTheHeap = true;
#else
constexpr bool kSanitizerOwnsTheHeap = false;
#endif

TEST(CrashHandlerTest, EachCrashLeavesARecordAMapCopyAndStartsTheUploader) {
    if (kSanitizerTakesTheSignals) GTEST_SKIP() << "AddressSanitizer handles the crash signals";
    for (const crash_case& c : crash_cases) {
        TempFolder runtime;
        const crash_run run = run_crasher(runtime, c.how, false);
        expect_complete_report(c, run);
        if (std::string(c.how) == "null") {
            EXPECT_EQ(number(run.record.find("fault_address")->second), 0u);
        }
        EXPECT_EQ(wait_for_uploader_arguments(run.pending),
                  run.dump_name + "\n" + run.report_folder.string() + "\n" + run.pending.string() + "/\n")
            << c.how;
    }
}

TEST(CrashHandlerTest, RecordIsCompleteWithoutHeapOrStdioAfterTheSignal) {
    if (kSanitizerTakesTheSignals) GTEST_SKIP() << "AddressSanitizer handles the crash signals";
    if (kSanitizerOwnsTheHeap) GTEST_SKIP() << "ThreadSanitizer's allocator cannot be replaced by the heap guard";
    for (const crash_case& c : crash_cases) {
        TempFolder runtime;
        const crash_run run = run_crasher(runtime, c.how, true);
        expect_complete_report(c, run);
        EXPECT_FALSE(wait_for_uploader_arguments(run.pending).empty()) << c.how;
    }
}

}  // namespace
