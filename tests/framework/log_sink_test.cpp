#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fake_host.h"
#include "framework/mutex.h"
#include "hang_guard.h"
#include "interface/log_interface.h"
#include "thread_waits.h"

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
    EXPECT_FALSE(log_interface::instance()->bound());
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

// A log object whose write stays inside until the sink is being emptied, and records whether the
// sink released it while that write was still inside. Owned by the test: release only records.
class held_log : public qel::kx::ilog {
public:
    void release() override {
        std::lock_guard lock(mutex_);
        released_inside_write_ = released_inside_write_ || inside_write_;
        released_ = true;
        changed_.notify_all();
    }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"ilog"; }
    bool set_config(const qel::kx::log_settings*) override { return true; }
    bool write_text(int32_t, const wchar_t*, int32_t) override { return true; }
    bool write(int32_t, const wchar_t*, int32_t, const wchar_t*, int32_t) override {
        std::unique_lock lock(mutex_);
        inside_write_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return detaching_; });
        // A sink that releases under a running write does so once the detach starts; one that
        // waits for the write has the detaching thread asleep in that wait: the write returns once
        // either came.
        lock.unlock();
        hang_guard::poll_until([this] { return released() || thread_waits::asleep(detacher_); },
                               std::chrono::seconds(10));
        lock.lock();
        inside_write_ = false;
        return true;
    }
    bool is_enabled(int32_t) override { return true; }
    bool set_global_config(const qel::kx::log_settings*, const wchar_t*) override { return true; }
    bool init(const wchar_t*, const wchar_t*) override { return true; }
    bool init_global(const wchar_t*, const wchar_t*) override { return true; }

    void wait_inside_write() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return inside_write_; });
    }
    // On the thread that detaches, just before it does.
    void detach_starts() {
        std::lock_guard lock(mutex_);
        detacher_ = gettid();
        detaching_ = true;
        changed_.notify_all();
    }
    bool released() {
        std::lock_guard lock(mutex_);
        return released_;
    }
    bool released_inside_write() {
        std::lock_guard lock(mutex_);
        return released_inside_write_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool inside_write_ = false, detaching_ = false, released_ = false, released_inside_write_ = false;
    pid_t detacher_ = 0;
};

// A log object that counts its lines into a shared total and frees itself on release, as the
// host's log objects do.
class counting_log : public qel::kx::ilog {
public:
    explicit counting_log(std::atomic<int>* total) : total_(total) {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"ilog"; }
    bool set_config(const qel::kx::log_settings*) override { return true; }
    bool write_text(int32_t, const wchar_t*, int32_t) override { return true; }
    bool write(int32_t, const wchar_t*, int32_t, const wchar_t*, int32_t) override {
        total_->fetch_add(1);
        return true;
    }
    bool is_enabled(int32_t) override { return true; }
    bool set_global_config(const qel::kx::log_settings*, const wchar_t*) override { return true; }
    bool init(const wchar_t*, const wchar_t*) override { return true; }
    bool init_global(const wchar_t*, const wchar_t*) override { return true; }

private:
    std::atomic<int>* total_;
};

// Another thread's write may still be inside the bound log object when the sink is replaced or
// emptied (a bridge request finishing while its test ends): the object is released only after it.
TEST_F(LogSink, EmptyingTheSinkWaitsForAWriteStillInsideTheObject) {
    held_log log;
    log_interface::instance()->attach(&log);
    std::thread writer([] { QEL_LOG_INFO(L"line %d", 1); });
    log.wait_inside_write();
    std::thread detacher([&log] {
        log.detach_starts();
        log_interface::instance()->detach();
    });
    writer.join();
    detacher.join();
    EXPECT_TRUE(log.released());
    EXPECT_FALSE(log.released_inside_write());
}

// Writers on two threads while the sink's object is replaced again and again: every line reaches
// exactly one object and no object is freed under a write (ThreadSanitizer and AddressSanitizer
// watch the swaps).
TEST_F(LogSink, LinesWrittenDuringReplacementsEachReachOneObject) {
    constexpr int kLinesPerWriter = 2000;
    std::atomic<int> total{0};
    log_interface::instance()->attach(new counting_log(&total));
    std::atomic<bool> writing{true};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([] {
            for (int i = 0; i < kLinesPerWriter; ++i) QEL_LOG_INFO(L"line %d", i);
        });
    std::thread replacer([&total, &writing] {
        while (writing.load()) log_interface::instance()->attach(new counting_log(&total));
    });
    for (auto& w : writers) w.join();
    writing = false;
    replacer.join();
    log_interface::instance()->detach();
    EXPECT_EQ(total.load(), 2 * kLinesPerWriter);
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
