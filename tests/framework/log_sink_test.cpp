#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "framework/mutex.h"
#include "interface/log_interface.h"

namespace {

struct Line {
    int32_t level;
    std::wstring file;
    int32_t line;
    std::wstring text;
};

// A log object that records what reaches it; levels above `max_severity` are disabled.
class recording_log : public qel::kx::ilog {
public:
    explicit recording_log(int* releases, int32_t max_severity = 255)
        : releases_(releases), max_severity_(max_severity) {}

    void release() override {
        ++*releases_;
        interface_base::release();
    }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"ilog"; }
    bool set_config(const qel::kx::log_settings*) override { return true; }
    bool write_text(int32_t, const wchar_t*, int32_t) override { return true; }
    bool write(int32_t level, const wchar_t* file, int32_t line, const wchar_t* text, int32_t) override {
        lines.push_back({level, file, line, text});
        return true;
    }
    bool is_enabled(int32_t level) override { return (level & 0xFF) <= max_severity_; }
    bool set_global_config(const qel::kx::log_settings*, const wchar_t*) override { return true; }
    bool init(const wchar_t* section, const wchar_t* ini) override {
        init_section = section;
        init_had_ini = ini != nullptr;
        return true;
    }
    bool init_global(const wchar_t*, const wchar_t*) override { return true; }

    std::vector<Line> lines;
    std::wstring init_section;
    bool init_had_ini = true;

private:
    int* releases_;
    int32_t max_severity_;
};

// A host that answers "ilog" with a new log object, or nothing.
class host_with_log : public fake_host {
public:
    explicit host_with_log(recording_log* log) : log_(log) {}
    bool query_interface(void** out, const wchar_t* name) override {
        if (!log_ || std::wstring(name) != L"ilog") return false;
        *out = static_cast<qel::kx::ilog*>(log_);
        return true;
    }

private:
    recording_log* log_;
};

class LogSink : public ::testing::Test {
protected:
    void TearDown() override { log_interface::instance()->detach(); }
    int releases_ = 0;
};

TEST_F(LogSink, WritesWithoutABoundLogDoNothing) {
    host_with_log host(nullptr);
    EXPECT_FALSE(log_interface::instance()->bind(&host, L"idll.none.dll", L"none", QEL_WFILE, __LINE__));
    QEL_LOG_INFO(L"dropped %d", 1);
    EXPECT_EQ(log_interface::instance()->log, nullptr);
}

TEST_F(LogSink, BindInitialisesTheModuleSectionAndAnnouncesItself) {
    auto* log = new recording_log(&releases_);
    host_with_log host(log);
    ASSERT_TRUE(log_interface::instance()->bind(&host, L"idll.svcbridge.dll", L"svcbridge",
                                                L"/src/dll_object.cpp", 42));
    EXPECT_EQ(log->init_section, L"idll.svcbridge.dll");
    EXPECT_FALSE(log->init_had_ini);
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0].level, 1040);
    EXPECT_EQ(log->lines[0].text, L"svcbridge log initial ok !");
    EXPECT_EQ(log->lines[0].line, 42);

    const std::wstring long_text(5000, L'x');
    QEL_LOG_ERROR(L"%ls|%d|%lld", long_text.c_str(), 7, 1LL << 40);
    EXPECT_EQ(log->lines.back().level, 268);
    EXPECT_EQ(log->lines.back().text, long_text + L"|7|1099511627776");
}

TEST_F(LogSink, DisabledLevelIsDroppedBeforeFormatting) {
    auto* log = new recording_log(&releases_, QEL_LM_INFO);
    log_interface::instance()->attach(log);
    QEL_LOG_DEBUG(L"%ls", L"not written");
    QEL_LOG_INFO(L"written");
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0].level, 271);
}

TEST_F(LogSink, BindingTwiceReleasesTheFirstObjectOnce) {
    int first_releases = 0;
    log_interface::instance()->attach(new recording_log(&first_releases));
    log_interface::instance()->attach(new recording_log(&releases_));
    EXPECT_EQ(first_releases, 1);
    log_interface::instance()->detach();
    log_interface::instance()->detach();
    EXPECT_EQ(first_releases, 1);
    EXPECT_EQ(releases_, 1);
}

TEST_F(LogSink, TracerWritesBothLinesAlsoWhenTheScopeThrows) {
    auto* log = new recording_log(&releases_);
    log_interface::instance()->attach(log);
    try {
        QEL_TRACE_SCOPE(L"dll_manager::init_plugins");
        throw std::runtime_error("fails");
    } catch (const std::runtime_error&) {
    }
    ASSERT_EQ(log->lines.size(), 2u);
    EXPECT_EQ(log->lines[0].text, L"enter into dll_manager::init_plugins");
    EXPECT_EQ(log->lines[1].text, L"leaving dll_manager::init_plugins");
    EXPECT_EQ(log->lines[0].level, 1041);
    EXPECT_EQ(log->lines[0].line, 434);
    EXPECT_EQ(log->lines[1].line, 439);
    EXPECT_EQ(log->lines[0].file, log->lines[1].file);
    EXPECT_NE(log->lines[0].file.find(L"log_interface.h"), std::wstring::npos);
}

TEST(LogSinkRecord, ThreadsShareOneRecord) {
    std::vector<log_interface*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = log_interface::instance(); });
    for (auto& t : threads) t.join();
    for (auto* record : seen) EXPECT_EQ(record, seen[0]);
}

TEST(MutexAdapter, UnsupportedFormsAnswerWithoutLockingAndLockIsRecursive) {
    vq::mutex_adapter<vq::thread_mutex> mutex;
    EXPECT_EQ(mutex.timed_lock(10), -2);
    EXPECT_FALSE(mutex.try_lock());
    EXPECT_TRUE(mutex.lock());
    EXPECT_TRUE(mutex.lock());
    EXPECT_TRUE(mutex.unlock());
    { vq::mutex_scoped_unlock unlock(&mutex); }
    // Fully released: another thread can take it.
    std::thread other([&mutex] {
        mutex.lock();
        mutex.unlock();
    });
    other.join();
}

}  // namespace
