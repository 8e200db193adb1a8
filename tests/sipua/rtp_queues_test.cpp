/*
 * Exercises the reference-counted media samples and the two queues that carry them, one towards
 * the sender and one towards the reader of received media. The tests follow who owns a reference
 * at each hand-over, by counting references or by releasing exactly once. Timed waits run on a
 * second thread against a clock moved by hand, so a timeout comes from advancing that clock and
 * not from real time passing.
 */
#include "sipua/rtp_queues.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <optional>

#include "hang_guard.h"
#include "read_counting_clock.h"

namespace sipua {
namespace {

using namespace std::chrono_literals;

const media_format queue_pcmu{0x50434D55, 8000, 1};

// The value is both the single payload byte and the timestamp, so a popped sample can be told from
// its neighbours. The caller owns the one reference that comes back.
media_sample* sample_of(uint8_t value, media_kind kind = media_kind::audio) {
    return media_sample::create(kind, queue_pcmu, &value, 1, value, 0);
}

// Runs `wait` on a thread of its own while the clock stands still, and `step` once the waiter has
// read the clock twice since it started (it waits in its slices by then); the wait's result, or
// nothing when it did not end within 20 s (the clock is then moved past any bound to end it).
template <typename Wait, typename Step>
std::optional<bool> wait_then(ReadCountingClock& clock, Wait wait, Step step) {
    std::future<bool> waiter = std::async(std::launch::async, wait);
    // A failure here does not return: the step still runs, so the waiter gets its chance to end
    // before the future is waited for.
    if (!clock.wait_reads(2, 20s)) ADD_FAILURE() << "the waiter never looked at the clock";
    step();
    if (waiter.wait_for(hang_guard::limit(20s)) == std::future_status::ready) return waiter.get();
    // The future must finish before it goes out of scope, because the destructor of a std::async
    // future blocks until its thread ends.
    clock.advance(24h);
    waiter.wait();
    // An empty optional equals neither true nor false, so a hung wait fails whichever result the
    // test expected.
    return std::nullopt;
}

// References held by others than the caller's own one.
uint32_t other_references(if_media_sample* sample) {
    // release returns the count that remains, so the pair reads it without changing it. With the
    // test and the queue both holding a sample, the count goes 2, 3, 2, and taking off the
    // caller's own reference gives 1.
    sample->add_ref();
    return sample->release() - 1;
}

TEST(MediaSample, FormatsOnlyOfItsOwnKindAndTwelveBytes) {
    media_sample* sample =
        media_sample::create(media_kind::video, {0x48323634, 640, 480}, nullptr, 0, 7, sample_flag_key);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->codec_id(), 0x48323634u);
    EXPECT_EQ(sample->flags(), sample_flag_key);
    media_format out{};
    format_buffer buffer{&out, 12};
    EXPECT_FALSE(sample->get_format(media_kind::audio, buffer));
    // The size must cover the 12-byte record: 11 is refused even for the right kind, just as the
    // right size was refused for the wrong kind.
    buffer.size = 11;
    EXPECT_FALSE(sample->get_format(media_kind::video, buffer));
    buffer.size = 12;
    ASSERT_TRUE(sample->get_format(media_kind::video, buffer));
    EXPECT_EQ(out.rate_or_width, 640u);
    media_format smaller{0x48323634, 320, 240};
    EXPECT_FALSE(sample->set_format(media_kind::audio, format_buffer{&smaller, 12}));
    EXPECT_TRUE(sample->set_format(media_kind::video, format_buffer{&smaller, 12}));
    sample->get_format(media_kind::video, buffer);
    EXPECT_EQ(out.channels_or_height, 240u);
    EXPECT_EQ(sample->release(), 0u);
}

TEST(RtpSendQueue, RefusesWithoutAPathAndBeyondItsCapacity) {
    rtp_send_queue queue;
    media_sample* a = sample_of(1);
    media_sample* b = sample_of(2);
    media_sample* c = sample_of(3);
    // A new queue has no capacity. A refused push takes no reference, so the caller still owns the
    // sample alone.
    EXPECT_FALSE(queue.push(a));  // no media path yet
    EXPECT_EQ(other_references(a), 0u);
    queue.set_capacity(2);
    EXPECT_TRUE(queue.push(a));
    EXPECT_TRUE(queue.push(b));
    EXPECT_FALSE(queue.push(c));
    EXPECT_EQ(other_references(a), 1u);
    EXPECT_EQ(other_references(c), 0u);
    // pop hands over the reference the queue held, and the popper has to release it.
    if_media_sample* first = queue.pop();
    EXPECT_EQ(first, a);
    first->release();
    queue.set_capacity(0);  // the call ended: the rest is released with the queue
    EXPECT_FALSE(queue.push(c));
    queue.clear();
    EXPECT_EQ(other_references(b), 0u);
    // An accepted push added a reference of its own, so the test still holds the one from create
    // for all three samples.
    for (media_sample* s : {a, b, c}) s->release();
}

TEST(RtpSendQueue, FormatIsCopiedOnlyIntoARecordLargeEnough) {
    rtp_send_queue queue;
    media_format out{};
    format_buffer buffer{&out, 12};
    EXPECT_FALSE(queue.get_format(buffer));
    // Without a format the size comes back as 0. With one, a buffer that is too small gets the
    // needed size, 12, which the later successful call then uses.
    EXPECT_EQ(buffer.size, 0u);
    queue.set_format(queue_pcmu);
    buffer.size = 8;
    EXPECT_FALSE(queue.get_format(buffer));
    EXPECT_EQ(buffer.size, 12u);
    // A null buffer asks about the length alone and succeeds without a copy.
    format_buffer length_only{nullptr, 12};
    EXPECT_TRUE(queue.get_format(length_only));
    ASSERT_TRUE(queue.get_format(buffer));
    EXPECT_EQ(out.codec_id, queue_pcmu.codec_id);
    EXPECT_EQ(out.rate_or_width, 8000u);
}

TEST(RtpSendQueue, AWaitingWriterTimesOutOnTheClockOrWakesWhenRoomIsMade) {
    ReadCountingClock clock;
    winport::ScopedClock clock_scope{clock};
    rtp_send_queue queue;
    queue.set_capacity(1);
    media_sample* a = sample_of(1);
    ASSERT_TRUE(queue.push(a));
    EXPECT_EQ(wait_then(clock, [&] { return queue.wait(1000); }, [&] { clock.advance(1000ms); }), false);
    // Taking the one queued sample out makes room, so the wait ends with true while the clock has
    // not moved.
    EXPECT_EQ(wait_then(clock, [&] { return queue.wait(1000); }, [&] { queue.pop()->release(); }), true);
    a->release();
}

TEST(RtpReadQueue, NeverRefusesAndWakesAWaitingReader) {
    ReadCountingClock clock;
    winport::ScopedClock clock_scope{clock};
    rtp_read_queue queue;
    EXPECT_EQ(wait_then(clock, [&] { return queue.wait(1000); }, [&] { clock.advance(1000ms); }), false);
    // The sample's only reference goes in with the push and the reader's release drops it. This
    // differs from the send queue, where the writer keeps a reference to release.
    for (uint8_t i = 0; i < 200; ++i) queue.push(sample_of(i));  // past the ring's first size
    // A wait of zero succeeds at once when something is queued.
    EXPECT_TRUE(queue.wait(0));
    for (uint8_t i = 0; i < 200; ++i) {
        if_media_sample* s = queue.pop();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->data()[0], i);
        s->release();
    }
    EXPECT_EQ(queue.pop(), nullptr);
    EXPECT_EQ(wait_then(clock, [&] { return queue.wait(1000); }, [&] { queue.push(sample_of(9)); }), true);
    queue.clear();
}

TEST(RtpReadQueue, AFormatAboveOneHundredBytesIsRefused) {
    rtp_read_queue queue;
    uint8_t bytes[101] = {};
    EXPECT_TRUE(queue.set_format(format_buffer{bytes, 100}));
    EXPECT_FALSE(queue.set_format(format_buffer{bytes, 101}));
    // A null pointer is refused here whatever the size, unlike the length query that the send
    // queue answers.
    EXPECT_FALSE(queue.set_format(format_buffer{nullptr, 12}));
}

}  // namespace
}  // namespace sipua
