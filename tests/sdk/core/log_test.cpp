/*
 * Exercises the log from statement to file: how a line is laid out, how a function name is cut
 * from a signature, which records a logger lets through, and whether a written file decodes to the
 * same lines. PARLO_LOG statements are caught by a CapturingAppender and read back as Records,
 * while most file tests hand Records straight to a RollingFileAppender and decode the result with
 * readPlog. Tests that compare against fixed times set UTC or a manual clock before anything is
 * formatted.
 */
#include "parlo_core/log.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "hang_guard.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log_capture.h"
#include "parlo_core/rolling_file_appender.h"
#include "parlo_core/sdk_log.h"
#include "parlo_core/txt_formatter.h"
#include "parlo_core/utils.h"
#include "plog_reader.h"
#include "sdk_core_fixtures.h"

using namespace parlo::log;
using sdk_core_test::TempFolder;
using sdk_core_test::UtcTime;

namespace {

// Everything but message and severity is fixed, so two calls with the same arguments format to the
// same line. The 7 added to the milliseconds shows up as ".007", which proves that the fraction is
// padded to three digits.
Record recordWith(std::string message, int severity = info) {
    Record record;
    record.time =
        winport::Clock::wall_time{std::chrono::milliseconds{sdk_core_test::aprilEighth2019 * 1000 + 7}};
    record.severity = severity;
    record.threadId = 77;
    record.line = 12;
    record.function = "parlo::X::f";
    record.message = std::move(message);
    return record;
}

// Expected lines come from the same formatter that the file appender is compared with, so the file
// tests check the round trip only. The layout itself is pinned by LineLayoutAndSeverityNames.
std::string lineOf(const Record& record) {
    std::string line = formatLine(record);
    line.pop_back();  // the "\n" the reader strips
    return line;
}

// Random bytes from [lowest, highest], never a line feed.
std::string randomText(std::size_t size, unsigned seed, int lowest, int highest) {
    // A fixed seed gives the same text on every run, so a failure can be repeated.
    std::mt19937 generator(seed);
    // The distribution works on int because the standard does not allow character types here; each
    // draw is narrowed to char afterwards.
    std::uniform_int_distribution<int> byte(lowest, highest);
    std::string text(size, ' ');
    // A line feed ends a log line, so one inside the text would break the line-by-line comparison.
    // Such a byte is drawn again, which keeps the requested size.
    for (char& c : text) do
            c = static_cast<char>(byte(generator));
        while (c == '\n');
    return text;
}

}  // namespace

namespace logtest::inner {
struct Widget {
    // __PRETTY_FUNCTION__ has to stand inside the member, since it gives the full signature of the
    // function around it, with return type and parameters to be cut away.
    static std::string name(int) { return qualifiedFunctionName(__PRETTY_FUNCTION__); }
    std::vector<int> constName() const { return {}; }
    void logBoth() const {
        PARLO_LOGD << "debug line";
        PARLO_LOGV << "verbose line";
    }
};
}  // namespace logtest::inner

TEST(SdkLogFormat, LineLayoutAndSeverityNames) {
    UtcTime utc;
    EXPECT_EQ(formatLine(recordWith("hello", warning)),
              "04-08 11:54:06.007 WARN  [77] [parlo::X::f@12] hello\n");
    // The rows 0 and 7 lie just outside the named severities 1 to 6, and both give "NONE".
    const struct {
        int severity;
        const char* name;
    } cases[] = {{0, "NONE"}, {1, "FATAL"}, {2, "ERROR"}, {3, "WARN"},
                 {4, "INFO"}, {5, "DEBUG"}, {6, "VERB"},  {7, "NONE"}};
    for (const auto& c : cases) EXPECT_STREQ(severityName(c.severity), c.name) << c.severity;
}

TEST(SdkLogFormat, FunctionNamesCarryNamespaceAndClass) {
    EXPECT_EQ(logtest::inner::Widget::name(0), "logtest::inner::Widget::name");
    // Signatures are spelt out so that forms other than the one produced above are covered as
    // well. Return type, parameters, template arguments and "{anonymous}::" are dropped: "void
    // a::Y<T>::f() [with T = int]" becomes "a::Y::f". A lambda gives way to whatever encloses it,
    // and only one with nothing around it is called "<lambda>".
    const struct {
        const char* pretty;
        const char* name;
    } cases[] = {
        {"std::vector<int> logtest::Widget::constName() const", "logtest::Widget::constName"},
        {"static bool parlo::common::Crypt::AES_Decrypt_CBC_128(std::vector<unsigned char>&, const void*)",
         "parlo::common::Crypt::AES_Decrypt_CBC_128"},
        {"T parlo::common::{anonymous}::integerMember(const char*) [with T = int]",
         "parlo::common::integerMember"},
        {"std::map<int, std::pair<int, int> > a::b(int (*)(int))", "a::b"},
        {"int main()", "main"},
        // lambdas name the function they are written in
        {"parlo::common::platform::Linux::getAppVersion()::<lambda()>",
         "parlo::common::platform::Linux::getAppVersion"},
        {"a::X::run(int)::<lambda(auto:11)> [with auto:11 = int]", "a::X::run"},
        {"a::X::run(int)::<lambda(auto:11)>::<lambda()>", "a::X::run"},
        {"a::{anonymous}::f() const::<lambda(const std::string&)>", "a::f"},
        {"a::<lambda()>", "a"},
        {"<lambda()>", "<lambda>"},
        // templates, with or without spelt-out arguments
        {"std::string a::X::get(T) [with T = int; std::string = std::__cxx11::basic_string<char>]",
         "a::X::get"},
        {"a::X::get<int>(int)::<lambda()>", "a::X::get"},
        {"void a::Y<T>::f() [with T = int]", "a::Y::f"},
        {"a::Y<std::pair<int, int> >::f()::<lambda()>", "a::Y::f"},
        {"void a::f(T) [with T = main()::<lambda()>]", "a::f"},
        // operators keep their symbol
        {"bool a::X::operator<(const a::X&) const", "a::X::operator<"},
        {"a::X& a::X::operator<<(int)", "a::X::operator<<"},
        {"a::X* a::X::operator->()", "a::X::operator->"},
        {"bool a::X::operator>=(const a::X&) const", "a::X::operator>="},
        {"void a::X::operator()(int)", "a::X::operator()"},
        {"a::X::operator()(int)::<lambda()>", "a::X::operator()"},
        {"a::X::operator bool() const", "a::X::operator bool"},
        {"void a::X::operatorName()", "a::X::operatorName"},
        {"a::X::~X()", "a::X::~X"},
    };
    // Spaces, brackets and parentheses do not always mark the end of a name: "operator<" opens no
    // template list, "operator()" holds its own parentheses, and "operatorName" is an ordinary
    // identifier.
    for (const auto& c : cases) EXPECT_EQ(qualifiedFunctionName(c.pretty), c.name) << c.pretty;
}

namespace logtest::inner {
template <class T>
struct Holder {
    void logFromLambda() const {
        // The lambda is called on the spot, so the statement runs inside the lambda's own
        // operator() while the record should name logFromLambda.
        [] { PARLO_LOGI << "in a lambda"; }();
    }
    // Combines a template class with a name that contains "<", so cutting at the first "<" from
    // either side would lose part of the name.
    bool operator<(const Holder&) const {
        PARLO_LOGI << "in an operator";
        return false;
    }
};
}  // namespace logtest::inner

TEST(SdkLogFormat, StatementsInLambdasTemplatesAndOperatorsNameTheirFunction) {
    CapturingAppender capture;
    logtest::inner::Holder<int> holder;
    for (int i = 0; i < 2; ++i) {  // the second pass takes the name worked out by the first
        holder.logFromLambda();
        (void)(holder < holder);
    }
    std::vector<std::string> names;
    for (const Record& record : capture.records()) names.push_back(record.function);
    // The argument <int> is gone while the symbol of operator< stays. Both passes must give the
    // same pair, in call order.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "logtest::inner::Holder::logFromLambda", "logtest::inner::Holder::operator<",
                         "logtest::inner::Holder::logFromLambda", "logtest::inner::Holder::operator<"}));
}

TEST(SdkLogStatements, MessagePartsAndSeverityLimit) {
    CapturingAppender capture;
    // Typed null pointers select the pointer overloads. Streaming a null const char* to a standard
    // stream is undefined, so the log has to write "(null)" itself.
    const char* nullText = nullptr;
    const wchar_t* nullWide = nullptr;
    PARLO_LOGI << "a=" << nullText << " b=" << nullWide << " c=" << std::wstring(L"\u4e2d") << " d=" << 42;
    logtest::inner::Widget().logBoth();

    const auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    // The wide character U+4E2D arrives as its three UTF-8 bytes E4 B8 AD.
    EXPECT_EQ(records[0].message, "a=(null) b=(null) c=\xE4\xB8\xAD d=42");
    EXPECT_EQ(records[0].severity, info);
    EXPECT_EQ(records[1].message, "debug line");  // the VERB record is never written
    EXPECT_EQ(records[1].function, "logtest::inner::Widget::logBoth");
    EXPECT_TRUE(records[1].file.empty());
}

TEST(SdkLogStatements, FunctionTracerWritesEnterAndElapsedLeave) {
    // The manual clock is installed before the tracer is built, because the elapsed time is the
    // difference between two readings of it.
    winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    CapturingAppender capture;
    {
        // The inner scope ends the tracer's life, and its destructor writes the second record. The
        // clock moves 15 ms in between, hence "leave...... 15ms".
        FunctionTracer tracer("parlo::SDKInitialize", 40);
        clock.advance(std::chrono::milliseconds(15));
    }
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "enter......");
    EXPECT_EQ(records[1].message, "leave...... 15ms");
    // Both records carry the name and line given to the constructor, not the place in this test
    // where the tracer lives.
    for (const Record& record : records) {
        EXPECT_EQ(record.function, "parlo::SDKInitialize");
        EXPECT_EQ(record.line, 40);
        EXPECT_EQ(record.severity, info);
    }
}

namespace {

// Holds the record "hold" inside write until released; notes every other record.
class GateAppender : public Appender {
public:
    // The mutex guards the flags and the list, but it does not keep writers apart: a held record
    // gives it up while waiting.
    void write(const Record& record) override {
        std::unique_lock lock(mutex_);
        if (record.message == "hold") {
            holding_ = true;
            changed_.notify_all();
            // wait releases the mutex, so a second thread can enter write while this one is held.
            // The predicate also covers a release that came before the wait.
            changed_.wait(lock, [this] { return released_; });
        } else {
            others_.push_back(record.message);
            changed_.notify_all();
        }
    }
    // False when the condition did not come within the guard time (the test failed).
    bool waitFor(const std::function<bool()>& condition) {
        std::unique_lock lock(mutex_);
        // The condition runs with the mutex held, and it is tested again after each notification,
        // so callers need no locking of their own.
        return changed_.wait_for(lock, hang_guard::limit(std::chrono::seconds(10)), condition);
    }
    // This and received read shared state without locking, so they are to be called from a
    // condition passed to waitFor. Locking here would deadlock, as waitFor already holds the
    // mutex.
    bool holding() const { return holding_; }
    bool received(const std::string& message) const {
        return std::find(others_.begin(), others_.end(), message) != others_.end();
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool released_ = false;
    std::vector<std::string> others_;
};

}  // namespace

// A slow write (compression, a busy disk) holds up no other thread's records.
TEST(SdkLogStatements, WritersDoNotWaitForEachOther) {
    Logger logger(debug);
    GateAppender gate;
    logger.addAppender(&gate);
    std::thread slow([&] { logger.write(recordWith("hold")); });
    // Makes sure the first thread is already inside write before the second starts; otherwise
    // "passes" could simply arrive first and prove nothing.
    ASSERT_TRUE(gate.waitFor([&] { return gate.holding(); }));

    std::thread other([&] { logger.write(recordWith("passes")); });
    // An EXPECT lets the test go on after a failure, so that the gate is opened and both threads
    // can be joined.
    EXPECT_TRUE(gate.waitFor([&] { return gate.received("passes"); }));
    gate.release();
    slow.join();
    other.join();
    // The gate was declared after the logger and is destroyed before it, so the logger must give
    // up its pointer first.
    logger.removeAppender(&gate);
}

// Every line comes back exactly: short ones compressed, long ones split into frames of at most
// 65535 bytes, incompressible pieces stored plain.
TEST(SdkLogFile, DecoderReadsBackExactLines) {
    TempFolder folder;
    const std::string path = folder / "a.plog";
    // 70,000 bytes exceed the frame limit, so the two long records need more than one frame each.
    // Letters a to z carry under five bits per byte and compress; bytes from the full range do
    // not. The empty message still gives a line with its prefix.
    const std::vector<Record> records = {recordWith("first"), recordWith(randomText(70000, 1, 'a', 'z')),
                                         recordWith(randomText(70000, 2, 0x00, 0xFF)),  // incompressible
                                         recordWith("")};
    {
        // The appender is destroyed before the file is read, so the file is complete and closed by
        // then.
        RollingFileAppender appender(path);
        for (const Record& record : records) appender.write(record);
    }

    const auto file = parlo::testing::readPlog(path);
    ASSERT_TRUE(file.readable) << file.error;
    EXPECT_TRUE(file.byteOrderMark);
    ASSERT_EQ(file.lines.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(file.lines[i], lineOf(records[i])) << i;

    EXPECT_TRUE(file.frames.front().compressed);
    // Different lengths show that the payload really is in another form, not just flagged as
    // compressed.
    EXPECT_NE(file.frames.front().payloadLength, file.frames.front().lineLength);
    EXPECT_TRUE(
        std::any_of(file.frames.begin(), file.frames.end(), [](const auto& f) { return !f.compressed; }));
}

TEST(SdkLogFile, LongLineIsSplitAtCharacterBoundaries) {
    TempFolder folder;
    const std::string path = folder / "c.plog";
    std::string chinese;
    for (int i = 0; i < 25000; ++i) chinese += "\xE4\xB8\xAD";  // 75,000 bytes
    // The prefix of this line takes 47 bytes, which leaves 65488 up to the limit, or 21829
    // characters and one byte. A cut at exactly 65535 would therefore split a character. The
    // temporary appender is gone at the end of the statement, before the file is read.
    RollingFileAppender(path).write(recordWith(chinese));

    const auto file = parlo::testing::readPlog(path);
    ASSERT_TRUE(file.readable) << file.error;
    ASSERT_EQ(file.frames.size(), 2u);
    EXPECT_EQ(file.lines, std::vector<std::string>{lineOf(recordWith(chinese))});
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 only for a
    // byte in the middle of a character.
    EXPECT_NE(static_cast<unsigned char>(file.frames[1].line[0]) & 0xC0, 0x80)
        << "a frame starts inside a character";
}

TEST(SdkLogFile, ExistingFileGetsNoSecondByteOrderMarkAndSecondWriterIsDropped) {
    TempFolder folder;
    const std::string path = folder / "b.plog";
    {
        // Both appenders end with this scope, which frees the file for the one opened next.
        RollingFileAppender first(path);
        first.write(recordWith("one"));
        RollingFileAppender competing(path);  // the file is held: its records are dropped
        competing.write(recordWith("lost"));
    }
    RollingFileAppender later(path);
    later.write(recordWith("two"));

    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search starts at offset 1 because the mark at offset 0 is expected. The appender is
    // still open here, so its record must already have reached the file.
    EXPECT_EQ(bytes.find("\xEF\xBB\xBF", 1), std::string::npos);
    const auto file = parlo::testing::readPlog(path);
    ASSERT_TRUE(file.readable) << file.error;
    EXPECT_EQ(file.lines, (std::vector<std::string>{lineOf(recordWith("one")), lineOf(recordWith("two"))}));
}

TEST(SdkLogFile, SetupNamesFileByStartTimeAndKeepsTheFirst) {
    UtcTime utc;
    winport::ManualClock clock(
        winport::Clock::wall_time{std::chrono::seconds{sdk_core_test::aprilEighth2019}});
    winport::ScopedClock installed(clock);
    TempFolder folder;
    const std::string logFolder = folder / "logs/";
    // Worked out after the manual clock and UTC are in place, giving "parlo_2019-04-08
    // 11.54.06.plog". Dots replace the colons of the time.
    const std::string expected =
        logFolder + "parlo_" +
        parlo::common::Utils::formatTime(parlo::common::Utils::getNowMilliseconds(), "%F %H.%M.%S") + ".plog";

    // An empty folder is refused and does not count as the first setup, since the next call still
    // takes effect.
    EXPECT_FALSE(setupSdkLog(""));
    ASSERT_TRUE(setupSdkLog(logFolder));
    // A second setup reports success but changes nothing: its folder is not created, and the
    // statement below is written once.
    ASSERT_TRUE(setupSdkLog(folder / "other/"));
    PARLO_LOGI << "written once";

    EXPECT_FALSE(std::filesystem::exists(folder / "other"));
    const auto file = parlo::testing::readPlog(expected);
    ASSERT_TRUE(file.readable) << file.error;
    int count = 0;
    // ends_with gives a bool that adds 0 or 1. Only this test's line is counted, so other lines in
    // the file do no harm.
    for (const auto& line : file.lines) count += line.ends_with("] written once");
    EXPECT_EQ(count, 1);
}

TEST(SdkLogBanner, StartAndShutdownLines) {
    const auto start = startBannerLines("2019-04-08 11:54:06");
    ASSERT_EQ(start.size(), 10u);
    EXPECT_EQ(start[2], std::string(95, '*'));
    EXPECT_EQ(start[3], "**** parlo log begin 2019-04-08 11:54:06 ****");
    EXPECT_TRUE(start[4].starts_with("* sdk version: 9.0.0.1, time: "));
    // ", id: " is 6 characters long, so what remains of the line after it is the id, 40
    // characters.
    EXPECT_EQ(start[4].size() - start[4].find(", id: ") - 6, 40u);
    EXPECT_EQ(start[5], start[4]);
    EXPECT_TRUE(start[0].empty() && start[9].empty());

    const auto stop = shutdownBannerLines("2019-04-08 12:00:00");
    ASSERT_EQ(stop.size(), 4u);
    EXPECT_EQ(stop[0], " parlo log shutdown 2019-04-08 12:00:00 " + std::string(53, '*'));
    EXPECT_EQ(stop[3], start[4]);
}
