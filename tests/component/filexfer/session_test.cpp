// Sessions, the speed meter and the hashing progress, without a network.
#include <atomic>
#include <gtest/gtest.h>
#include <winport/clock.h>

#include "filexfer_impl.h"
#include "filexfer_test_support.h"
#include "md5_status_callback.h"
#include "speed_meter.h"

namespace {

using namespace filexfer_test;
using qel::file_trans::speed_meter;

TEST(Session, SessionsAreNumberedAndKeepWhatTheCallerSets) {
    // Null host and users are enough here, as no transfer is started.
    qel::file_trans::filexfer_impl component(nullptr, nullptr);
    qel::file_trans::isession* first = nullptr;
    qel::file_trans::isession* second = nullptr;
    ASSERT_TRUE(component.create_session(&first));
    ASSERT_TRUE(component.create_session(&second));
    // Takes over the references from create_session, so both sessions are released however the
    // test ends.
    session_ptr hold_first(first), hold_second(second);
    EXPECT_EQ(second->get_id(), first->get_id() + 1);
    EXPECT_EQ(reference_count(first), 1);
    EXPECT_STREQ(first->name(), L"isession");
    EXPECT_FALSE(component.create_session(nullptr));

    first->set_url(L"http://127.0.0.1/u");
    // 2^40 does not fit into 32 bits, so a size narrowed on its way in or out would show.
    first->set_file_size(1ull << 40);
    first->set_md5(L"abc");
    first->set_flag(-3);
    EXPECT_STREQ(first->get_url(), L"http://127.0.0.1/u");
    EXPECT_EQ(first->get_file_size(), 1ull << 40);
    EXPECT_EQ(first->get_flag(), -3);
    // Null and the empty string both clear the stored value, and the getter then returns an empty
    // string rather than null.
    for (const wchar_t* empty : {static_cast<const wchar_t*>(nullptr), L""}) {
        first->set_md5(empty);
        EXPECT_STREQ(first->get_md5(), L"");
    }
    EXPECT_STREQ(second->get_url(), L"");
    EXPECT_EQ(first->notify(1), 0) << "no callback";
}

TEST(SpeedMeter, ReadsTheWindowByItsMode) {
    // In sum mode bytes is the size of one piece; in difference mode it is a running total, so
    // 1000 and then 5000 mean 4000 new bytes.
    struct sample {
        uint64_t bytes;
        int advance_ms;
    };
    struct reading {
        const char* name;
        int32_t mode;
        size_t window;
        uint64_t total;
        std::vector<sample> samples;
        int32_t speed;
    };
    // Worked rows: one sample of a window of 6 lacks five, 5 * 500 = 2500 ms, giving 24000 bytes
    // per second. With the 9000 dropped, 2000 bytes over 100 ms give 20000. A difference within
    // one tick is divided by 300 ms instead of zero, 3000 * 1000 / 300 = 10000, while a full sum
    // window in one tick gives 0. The cap turns 10000 into 100, but a total of 4 GiB leaves it
    // alone.
    const reading readings[] = {
        // Sum: a young meter counts each missing sample as 500 ms.
        {"sum, one sample", speed_meter::mode_sum, 6, 1 << 30, {{60000, 0}}, 60000 * 1000 / 2500},
        {"sum, full window", speed_meter::mode_sum, 2, 1 << 30, {{1000, 0}, {3000, 400}}, 4000 * 1000 / 400},
        {"sum, full window in one tick", speed_meter::mode_sum, 2, 1 << 30, {{1000, 0}, {3000, 0}}, 0},
        {"sum, oldest dropped",
         speed_meter::mode_sum,
         2,
         1 << 30,
         {{9000, 0}, {1000, 100}, {1000, 100}},
         2000 * 1000 / 100},
        {"difference",
         speed_meter::mode_difference,
         100,
         1 << 30,
         {{1000, 0}, {5000, 500}},
         4000 * 1000 / 500},
        {"difference in one tick",
         speed_meter::mode_difference,
         100,
         1 << 30,
         {{1000, 0}, {4000, 0}},
         3000 * 1000 / 300},
        {"capped at the total", speed_meter::mode_difference, 100, 100, {{0, 0}, {5000, 500}}, 100},
        {"total 0", speed_meter::mode_difference, 100, 0, {{0, 0}, {5000, 500}}, 0},
        {"not capped from 4 GiB",
         speed_meter::mode_difference,
         100,
         4ull << 30,
         {{0, 0}, {5000, 500}},
         10000},
        {"unknown mode", 7, 100, 1 << 30, {{0, 0}, {5000, 500}}, 0},
    };
    for (const reading& each : readings) {
        SCOPED_TRACE(each.name);
        winport::ManualClock clock;
        // Installed before the meter is made, and anew for each row, so that the meter reads only
        // this clock and no time carries over.
        winport::ScopedClock installed(clock);
        speed_meter meter;
        meter.set_window(each.window);
        meter.set_mode(each.mode);
        meter.reset(each.total);
        for (const sample& at : each.samples) {
            // The clock moves before the sample is added, so advance_ms is the gap since the
            // previous one.
            clock.advance(std::chrono::milliseconds(at.advance_ms));
            meter.add(at.bytes);
        }
        EXPECT_EQ(meter.speed(), each.speed);
    }
}

TEST(HashProgress, UpdatesTheSessionOncePerEightChangesAnd300MsAndStopsOnTheFlag) {
    winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    qel::file_trans::filexfer_impl component(nullptr, nullptr);
    qel::file_trans::isession* made = nullptr;
    ASSERT_TRUE(component.create_session(&made));
    session_ptr session(made);
    std::atomic<int32_t> cancel_flag{0};
    qel::file_trans::md5_status_callback_impl progress(session.get(), cancel_flag);

    // Call 1 only records the time; call 9 is 300 ms later (not more); call 17 is past it.
    std::vector<uint64_t> seen;
    // Eight changes after call 1 come call 9 and then call 17, the only calls where the time is
    // compared. At call 9 exactly 300 ms have passed, which is not enough; the extra millisecond
    // at call 17 makes it 301.
    for (uint64_t call = 1; call <= 17; ++call) {
        clock.advance(std::chrono::milliseconds(call == 9 ? 300 : call == 17 ? 1 : 0));
        EXPECT_EQ(progress.on_progress(call * 65536, 20 * 65536), 0);
        // The file size is set on every call, also on those that leave the transferred count
        // alone.
        EXPECT_EQ(session->get_file_size(), 20u * 65536);
        seen.push_back(session->get_transferred());
    }
    // Index 15 is call 16, the last one before the update.
    EXPECT_EQ(seen[15], 0u);
    EXPECT_EQ(seen[16], 17u * 65536);
    // Unchanged readings are not counted: the next change is the 18th counted call, not the 25th.
    for (int repeat = 0; repeat < 7; ++repeat) progress.on_progress(17 * 65536, 20 * 65536);
    // A full second rules out the time limit, so only the count of changes can hold the next
    // update back.
    clock.advance(std::chrono::seconds(1));
    progress.on_progress(18 * 65536, 20 * 65536);
    EXPECT_EQ(session->get_transferred(), 17u * 65536);

    cancel_flag.store(1);
    // The flag is seen on the very next call, without waiting for eight changes; -1 in place of 0
    // reports the stop.
    EXPECT_EQ(progress.on_progress(19 * 65536, 20 * 65536), -1);
}

}  // namespace
