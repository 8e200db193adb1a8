#include <chrono>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "interface/module_exports.h"
#include "log/log_op.h"
#include "winport/clock.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// 2026-03-05 07:08:09.123 in the fixed zone UTC+8.
constexpr std::time_t first_open_utc = 1772665689;  // 2026-03-04 23:08:09 UTC

class LogComponent : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "CST-8", 1);
        tzset();
        root_ = fs::path(test_folders::binary()) / "tests" / "log_scratch" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
        clock_.set_wall(std::chrono::system_clock::from_time_t(first_open_utc) +
                        std::chrono::milliseconds(123));
        globals_ = std::make_unique<qel::kx::log_globals>(root_.wstring() + L"/");
    }
    void TearDown() override { fs::remove_all(root_); }

    // log.ini in the program folder with [global] and one module section.
    void write_ini(const std::string& module_section,
                   const std::string& global_section = "level=2147483647") {
        std::ofstream(root_ / "log.ini") << "[global]\n"
                                         << global_section << "\n[mod]\n"
                                         << module_section << "\n";
    }

    std::unique_ptr<qel::kx::log_op> module_log() {
        auto log = std::make_unique<qel::kx::log_op>(*globals_);
        log->init(L"mod", nullptr);
        return log;
    }

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
    winport::ManualClock clock_;
    winport::ScopedClock scoped_{clock_};
    std::unique_ptr<qel::kx::log_globals> globals_;
};

TEST_F(LogComponent, EachFileRuleNamesTheFileAfterTheFirstOpening) {
    const struct {
        int rule;
        const char* name;
    } cases[] = {{0, "mod20260305.log"},
                 {1, "mod202603.log"},
                 {2, "mod2026.log"},
                 {3, "mod_2026-03-05 07.08.09.123.log"},
                 {4, "mod_2026-03-05 07.08.09.log"},
                 {5, "mod_2026-03-05 07.08.log"},
                 {6, "mod_2026-03-05 07.log"},
                 {9, "mod_2026-03-05 07.08.09.123.log"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        globals_ = std::make_unique<qel::kx::log_globals>(root_.wstring() + L"/");
        write_ini("level=1295\noutput_flag=2\nfile_path=logs\\rule" + std::to_string(c.rule) +
                  "\\\nrule=" + std::to_string(c.rule));
        auto log = module_log();
        ASSERT_TRUE(log->write_text(271, L"first", 5));
        // A later object of the same process keeps the name, however much time has passed.
        clock_.advance(std::chrono::hours(26));
        auto later = module_log();
        ASSERT_TRUE(later->write_text(271, L"later", 5));
        clock_.set_wall(std::chrono::system_clock::from_time_t(first_open_utc) +
                        std::chrono::milliseconds(123));

        const fs::path folder = root_ / "logs" / ("rule" + std::to_string(c.rule));
        ASSERT_TRUE(fs::exists(folder / c.name));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        const std::string text = read(folder / c.name);
        EXPECT_NE(text.find("first\r\n"), std::string::npos);
        EXPECT_NE(text.find("later\r\n"), std::string::npos);
    }
}

TEST_F(LogComponent, PrefixFollowsTheFormatLetters) {
    const std::string tid = "<#" + std::to_string(gettid()) + ">";
    const struct {
        const char* format;
        int32_t level;
        const wchar_t* source;
        std::string line;
    } cases[] = {
        {"-t-l-i", 271, L"/src/a.cpp", "<QEL_BUG  |QEL_LM_INFO ><03-05 07:08:09.123><mod> text\r\n"},
        {"-tl", 271, L"/src/a.cpp", "<03-05 07:08:09.123> text\r\n"},
        {"-l", 768 | 12, L"/src/a.cpp", "<QEL_UNKNOW|QEL_LM_ERROR> text\r\n"},
        {"-i-f", 271, L"C:\\src\\file.cpp", "<mod> [file.cpp line: 12] text\r\n"},
        {"-f", 271, L"file.cpp", " text\r\n"},
        {"-p", 271, L"/src/a.cpp", tid + " text\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        write_ini(std::string("level=2147483647\noutput_flag=2\nformat=") + c.format);
        auto log = module_log();
        ASSERT_TRUE(log->write(c.level, c.source, 12, L"text", 4));
        const fs::path file = root_ / "log" / "mod20260305.log";
        EXPECT_EQ(read(file), c.line);
        log.reset();
        fs::remove(file);
    }
}

TEST_F(LogComponent, LevelFilterAndOutputFollowTheConfiguration) {
    write_ini("level=1295\noutput_flag=3", "level=2147483647\noutput_flag=2");
    // The host reads the global section first.
    qel::kx::log_op host(*globals_);
    host.init_global(L"global", (root_ / "log.ini").wstring().c_str());
    auto log = module_log();
    EXPECT_EQ(log->config().output_flag, 2);
    EXPECT_FALSE(log->is_enabled(1040));
    EXPECT_TRUE(log->is_enabled(271));
    EXPECT_FALSE(log->write_text(1040, L"dropped", 7));
    EXPECT_TRUE(log->write_text(271, L"kept", 4));
    const std::string text = read(root_ / "log" / "mod20260305.log");
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("kept"), std::string::npos);

    // A section that is missing logs nothing.
    qel::kx::log_op silent(*globals_);
    silent.init(L"idll.none.dll", nullptr);
    EXPECT_FALSE(silent.is_enabled(271));
}

TEST_F(LogComponent, PassingTheSizeLimitInBytesStartsTheFileAnew) {
    write_ini("level=2147483647\noutput_flag=2\nformat=\nmax_file_size=1");
    auto log = module_log();
    const fs::path file = root_ / "log" / "mod20260305.log";
    // 100 characters of three bytes each: a limit counted in characters would not be reached.
    const std::wstring text(100, L'\u4e2d');
    while (!fs::exists(file) || fs::file_size(file) < 1024)
        ASSERT_TRUE(log->write_text(271, text.c_str(), 100));
    ASSERT_TRUE(log->write_text(271, L"fresh", 5));
    EXPECT_EQ(read(file), " fresh\r\n");
}

TEST_F(LogComponent, WriteReportsAFileThatCannotBeOpened) {
    write_ini("level=2147483647\noutput_flag=2\nfile_path=blocked\\");
    std::ofstream(root_ / "blocked") << "a file where the folder should be";
    auto log = module_log();
    EXPECT_FALSE(log->write_text(271, L"lost", 4));
    fs::remove(root_ / "blocked");
    fs::create_directories(root_ / "blocked");
    EXPECT_TRUE(log->write_text(271, L"kept", 4));
}

TEST_F(LogComponent, LogFilesAreNotInheritedByStartedPrograms) {
    write_ini("level=2147483647\noutput_flag=2");
    auto log = module_log();
    ASSERT_TRUE(log->write_text(271, L"line", 4));
    int log_descriptors = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        const fs::path target = fs::read_symlink(entry.path(), gone);
        if (gone || target.string().rfind(root_.string(), 0) != 0) continue;
        ++log_descriptors;
        const int fd = std::stoi(entry.path().filename().string());
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << target;
    }
    EXPECT_EQ(log_descriptors, 1);
}

TEST_F(LogComponent, DataRootWrittenWithBackslashesIsKeptWithSlashes) {
    std::ofstream(root_ / "tolv.ini") << "[tolv]\nroot_data_path=" << root_.string() << "\\data\\root\n";
    EXPECT_EQ(globals_->data_root(), root_.wstring() + L"/data/root/");
    fs::remove(root_ / "tolv.ini");
    EXPECT_EQ(globals_->data_root(), root_.wstring() + L"/");
}

TEST_F(LogComponent, SetConfigAndsWithTheGlobalSettingsAndTakesTheFolderOnlyWhileTheGlobalOneIsUnset) {
    const std::wstring root = root_.wstring();
    const std::wstring own = root + L"/own/logs/";
    const std::wstring global = root + L"/global/";
    const struct {
        const char* trace;
        std::wstring global_folder;
        int32_t global_level;
        int32_t global_output;
        int32_t level;
        int32_t output;
        std::wstring folder;
        int32_t expected_level;
        int32_t expected_output;
    } cases[] = {
        {"no global folder", L"", INT32_MAX, INT32_MAX, 1295, 2, own, 1295, 2},
        {"one character is no folder", L"/", INT32_MAX, INT32_MAX, 1295, 2, own, 1295, 2},
        {"a global folder wins", global, INT32_MAX, INT32_MAX, 1295, 2, global, 1295, 2},
        // QEL_BUG up to severity 12 AND QEL_BUG|QEL_DEBUG up to 15.
        {"levels are ANDed", L"", 256 | 12, INT32_MAX, 1295, 2, own, 256 | 12, 2},
        {"outputs are ANDed", L"", INT32_MAX, 2, 1295, 3, own, 1295, 2},
        {"no common output", L"", INT32_MAX, 1, 1295, 2, own, 1295, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        globals_ = std::make_unique<qel::kx::log_globals>(root + L"/");
        write_ini("level=2147483647\noutput_flag=2\nformat=-t-l\nmax_file_size=7\npre_log_info=kept info");
        auto log = module_log();
        globals_->config.folder = c.global_folder;
        globals_->config.level = c.global_level;
        globals_->config.output_flag = c.global_output;
        const std::wstring file_path = root + L"\\own\\logs";
        qel::kx::log_settings settings{2, file_path.c_str(), L"set", c.output, L"-i", c.level};
        EXPECT_TRUE(log->set_config(&settings));

        const qel::kx::log_config& config = log->config();
        EXPECT_EQ(config.folder, c.folder);
        EXPECT_EQ(config.level, c.expected_level);
        EXPECT_EQ(config.output_flag, c.expected_output);
        EXPECT_EQ(config.format_flags, qel::kx::format_info) << "the earlier format letters are cleared";
        EXPECT_EQ(config.prefix_fn, L"set");
        EXPECT_EQ(config.rule, 2);
        EXPECT_EQ(config.max_file_size, 7);
        EXPECT_EQ(config.pre_log_info, L"kept info");
        if (c.expected_output & qel::kx::log_to_file) {
            ASSERT_TRUE(log->write_text(QEL_BUG | QEL_LM_CRASH, L"text", 4));
            EXPECT_EQ(read(fs::path(c.folder) / "set2026.log"), "<kept info> text\r\n");
        }
        log.reset();
        fs::remove_all(own);
        fs::remove_all(global);
    }
}

TEST_F(LogComponent, SetGlobalConfigAndsWithThePreviousGlobalSettings) {
    const std::wstring root = root_.wstring();
    const std::wstring first = root + L"\\first", second = root + L"\\second";
    const fs::path other_ini = root_ / "other.ini";
    const std::wstring other_ini_path = other_ini.wstring();
    qel::kx::log_op host(*globals_);
    const struct {
        const wchar_t* file_path;
        int32_t output;
        int32_t level;
        const wchar_t* ini_path;
        std::wstring folder;
        int32_t global_output;
        int32_t global_level;
    } steps[] = {
        // "\" alone is one character: the folder is still open to the next call.
        {L"\\", 3, 1295, nullptr, L"/", 3, 1295},
        {first.c_str(), INT32_MAX, INT32_MAX, nullptr, root + L"/first/", 3, 1295},
        {second.c_str(), 2, 1024 | 16, other_ini_path.c_str(), root + L"/first/", 2, 1024},
    };
    for (const auto& step : steps) {
        qel::kx::log_settings settings{1, step.file_path, L"global", step.output, L"-p", step.level};
        EXPECT_TRUE(host.set_global_config(&settings, step.ini_path));
        EXPECT_EQ(globals_->config.folder, step.folder);
        EXPECT_EQ(globals_->config.output_flag, step.global_output);
        EXPECT_EQ(globals_->config.level, step.global_level);
    }
    EXPECT_EQ(globals_->ini_path, other_ini.wstring());
    EXPECT_FALSE(fs::exists(root_ / "first")) << "the global settings make no folder";
    qel::kx::log_settings ignored{};
    EXPECT_TRUE(host.set_global_config(nullptr, nullptr));
    EXPECT_TRUE(host.set_global_config(&ignored, nullptr));
    EXPECT_EQ(globals_->config.folder, root + L"/first/");

    // A module initialised afterwards reads the new global ini and is bound by the global record.
    std::ofstream(other_ini) << "[mod]\nlevel=2147483647\noutput_flag=3\nformat=-l\n";
    auto log = module_log();
    EXPECT_EQ(log->config().folder, root + L"/first/");
    EXPECT_EQ(log->config().output_flag, 0) << "the empty settings above ANDed the output away";
    EXPECT_EQ(log->config().level, 0);
}

TEST_F(LogComponent, ConsoleOutputFollowsTheModuleAndGlobalFlags) {
    const struct {
        int module_output;
        int global_output;
        bool console;
        bool file;
    } cases[] = {
        {1, INT32_MAX, true, false}, {3, INT32_MAX, true, true}, {3, 2, false, true}, {1, 2, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.module_output << " with global " << c.global_output);
        globals_ = std::make_unique<qel::kx::log_globals>(root_.wstring() + L"/");
        write_ini("level=2147483647\nformat=-i-f\noutput_flag=" + std::to_string(c.module_output),
                  "output_flag=" + std::to_string(c.global_output));
        qel::kx::log_op host(*globals_);
        host.init_global(L"global", nullptr);
        auto log = module_log();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(log->write_text(271, L"plain \u4e2d", 7));
        EXPECT_TRUE(log->write(271, L"C:\\src\\a.cpp", 7, L"with file", 9));
        const std::string console = testing::internal::GetCapturedStdout();
        const std::string lines = "<mod> plain \xe4\xb8\xad\r\n<mod> [a.cpp line: 7] with file\r\n";
        EXPECT_EQ(console, c.console ? lines : "");
        const fs::path file = root_ / "log" / "mod20260305.log";
        EXPECT_EQ(fs::exists(file), c.file);
        if (c.file) {
            EXPECT_EQ(read(file), lines);
        }
        log.reset();
        fs::remove_all(root_ / "log");
    }
}

TEST_F(LogComponent, TwoThreadsWritingThroughOneObjectKeepTheirLinesWhole) {
    write_ini("level=2147483647\noutput_flag=3\nformat=-l-i");
    auto log = module_log();
    constexpr int lines_per_thread = 2000;
    const std::wstring padding(200, L'\u4e2d');
    const auto writer = [&](char name) {
        for (int i = 0; i < lines_per_thread; ++i) {
            const std::wstring text =
                std::wstring(1, static_cast<wchar_t>(name)) + std::to_wstring(i) + L" " + padding;
            ASSERT_TRUE(log->write_text(271, text.c_str(), static_cast<int32_t>(text.size())));
        }
    };
    testing::internal::CaptureStdout();
    std::thread first(writer, 'a'), second(writer, 'b');
    first.join();
    second.join();
    const std::string console = testing::internal::GetCapturedStdout();

    std::string utf8_padding;
    for (int i = 0; i < 200; ++i) utf8_padding += "\xe4\xb8\xad";
    for (const std::string& output : {console, read(root_ / "log" / "mod20260305.log")}) {
        int next[2] = {0, 0};
        size_t start = 0;
        for (size_t end; (end = output.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string line = output.substr(start, end - start);
            const std::string prefix = "<QEL_BUG  |QEL_LM_INFO ><mod> ";
            ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
            const char name = line[prefix.size()];
            ASSERT_TRUE(name == 'a' || name == 'b') << line;
            int& expected = next[name - 'a'];
            ASSERT_EQ(line, prefix + name + std::to_string(expected) + " " + utf8_padding);
            ++expected;
        }
        EXPECT_EQ(start, output.size()) << "the output ends with a whole line";
        EXPECT_EQ(next[0], lines_per_thread);
        EXPECT_EQ(next[1], lines_per_thread);
    }
}

TEST(LogModule, EveryCreateAndEveryQueryMakesANewObject) {
    void* library = dlopen(test_folders::dist("/bin/log.dll"), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library, "f_create_obj"));
    EXPECT_EQ(dlsym(library, "f_release_obj"), nullptr);
    qel::kx::idll* first = create(0);
    qel::kx::idll* second = create(0);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::wstring(first->name()), L"idll.log.dll");
    EXPECT_EQ(std::wstring(first->file_name()), L"log.dll");
    EXPECT_EQ(first->add_ref(), 2);
    first->release();

    void* a = nullptr;
    void* b = nullptr;
    ASSERT_TRUE(first->query_interface(&a, L"ilog"));
    ASSERT_TRUE(first->query_interface(&b, L"ilog"));
    EXPECT_NE(a, b);
    EXPECT_FALSE(first->query_interface(&b, L"other"));
    auto* log = static_cast<qel::kx::ilog*>(a);
    EXPECT_EQ(std::wstring(log->name()), L"ilog");
    EXPECT_EQ(std::wstring(log->abi_tag()), L"qel.ferlo");
    static_cast<qel::kx::ilog*>(a)->release();
    static_cast<qel::kx::ilog*>(b)->release();
    first->release();
    second->release();
    dlclose(library);
}

}  // namespace
