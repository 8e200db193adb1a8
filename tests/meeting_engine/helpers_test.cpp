/*
 * Checks small building blocks one by one: a ring of samples, media samples with a typed attribute
 * and a reference count, a list with an explicit lock, and the trace function. Counted objects are
 * released by hand, so the counts returned by release and the factory's live total are themselves
 * results under test. The trace tests change state that outlives them, the installed sink and an
 * environment variable, and reset it before they end; the second one relies on no sink being
 * installed.
 */
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

#include "meeting_engine/any_list.h"
#include "meeting_engine/buffer.h"
#include "meeting_engine/codec_interfaces.h"
#include "meeting_engine/media_sample.h"
#include "meeting_engine/sample_ring.h"
#include "meeting_engine/trace.h"

namespace qelconf {
namespace {

// Gives a rising run, so a lost, repeated or misplaced sample shows in a comparison: counting(7,
// 5) is 5 to 11. A run past 32767 goes on from -32768, as the 4003 samples from 30000 do; that
// test compares counts only.
std::vector<std::int16_t> counting(unsigned n, std::int16_t from = 1) {
    std::vector<std::int16_t> samples(n);
    std::iota(samples.begin(), samples.end(), from);
    return samples;
}

TEST(SampleRing, AcceptsWhatFitsAndReadsWhatIsHeld) {
    // `written` is the smaller of asked_write and capacity - held; `read` is the smaller of
    // asked_read and held + written. The last row fills an empty ring with exactly its capacity,
    // so no slot may be set aside to tell full from empty.
    struct Case {
        unsigned capacity, held, asked_write, written, asked_read, read;
    } cases[] = {
        {5003, 5000, 10, 3, 10, 10},  // 3 of 10 fit
        {5003, 4, 0, 0, 10, 4},       // a read of 10 from 4 gives 4
        {5003, 5003, 1, 0, 0, 0},     // full
        {4003, 0, 4003, 4003, 5000, 4003},
    };
    for (const Case& c : cases) {
        sample_ring ring(c.capacity);
        const auto held = counting(c.held);
        ASSERT_EQ(ring.write(held.data(), c.held), c.held);
        const auto more = counting(c.asked_write, 30000);
        EXPECT_EQ(ring.write(more.data(), c.asked_write), c.written) << c.capacity << "/" << c.held;
        std::vector<std::int16_t> out(c.asked_read);
        EXPECT_EQ(ring.read(out.data(), c.asked_read), c.read) << c.capacity << "/" << c.held;
    }
}

TEST(SampleRing, KeepsOrderAcrossTheWrapAndDiscardsIntoNull) {
    sample_ring ring(7);
    const auto first = counting(5);
    ASSERT_EQ(ring.write(first.data(), 5), 5u);
    ASSERT_EQ(ring.read(nullptr, 4), 4u);  // discarded; 5 stays
    const auto second = counting(6, 6);    // wraps at the end of the buffer
    // One sample is held, so six more fill all seven places exactly.
    ASSERT_EQ(ring.write(second.data(), 6), 6u);
    std::vector<std::int16_t> out(7);
    ASSERT_EQ(ring.read(out.data(), 7), 7u);
    // 5 is left from the first write and 6 to 11 come from the second.
    EXPECT_EQ(out, counting(7, 5));
    EXPECT_EQ(ring.count(), 0u);
}

TEST(MediaSample, AttributesFollowTheirTypeAndSize) {
    if_media_sample* sample = make_sample("abcd", 4, 0x12345678, fourcc_h264, 1);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->size(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sample->data()), 4), "abcd");
    EXPECT_EQ(sample->timestamp(), 0x12345678u);
    // The first character sits in the top byte: 'H' is 0x48 and '4' is 0x34.
    EXPECT_EQ(sample->fourcc(), 0x48323634u);
    EXPECT_EQ(sample->is_key_frame(), 1);

    const video_format format{fourcc_i420, 640, 480, 9};
    const std::uint8_t record[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::uint8_t out[16] = {};
    EXPECT_EQ(sample->get_attribute(attribute_video_format, out, 16), 0u);  // none stored yet
    // A set needs the exact size, a non-null source and a known type; these three calls each break
    // one of those rules and must store nothing.
    EXPECT_EQ(sample->set_attribute(attribute_video_format, &format, 15), 0);
    EXPECT_EQ(sample->set_attribute(attribute_video_format, nullptr, 16), 0);
    EXPECT_EQ(sample->set_attribute(19, &format, 16), 0);
    ASSERT_EQ(sample->set_attribute(attribute_video_format, &format, 16), 1);
    EXPECT_EQ(sample->get_attribute(attribute_video_format, out, 15), 0u);  // too small a buffer
    // The buffer is large enough here, but the stored attribute is of the other type.
    EXPECT_EQ(sample->get_attribute(attribute_record12, out, 16), 0u);
    ASSERT_EQ(sample->get_attribute(attribute_video_format, out, 16), 16u);
    EXPECT_EQ(std::memcmp(out, &format, 16), 0);
    EXPECT_EQ(sample->set_attribute(attribute_record12, record, 16), 0);  // refused: 18 stays
    EXPECT_EQ(sample->get_attribute(attribute_video_format, out, 16), 16u);
    // A sample keeps one attribute at a time, so storing this type drops the video format.
    ASSERT_EQ(sample->set_attribute(attribute_record12, record, 12), 1);
    EXPECT_EQ(sample->get_attribute(attribute_video_format, out, 16), 0u);  // replaced by 17
    EXPECT_EQ(sample->get_attribute(attribute_record12, out, 12), 12u);
    EXPECT_EQ(std::memcmp(out, record, 12), 0);

    // The creator already holds one reference, hence 2. The release that returns 0 is the last
    // permitted use of the pointer.
    EXPECT_EQ(sample->add_ref(), 2);
    EXPECT_EQ(sample->release(), 1);
    EXPECT_EQ(sample->release(), 0);
}

TEST(MediaSample, EmptySampleIsValid) {
    if_media_sample* sample = make_sample(nullptr, 0, 7, fourcc_aac, 0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->size(), 0u);
    // A three-letter code leaves the low byte zero.
    EXPECT_EQ(sample->fourcc(), 0x41414300u);
    EXPECT_EQ(sample->release(), 0);
}

// The sink is static because a plain function pointer is installed; the object travels as the
// context and must outlive the installation. Texts are copied into strings, so they stay valid
// after the call.
struct TraceCapture {
    std::vector<std::string> texts;
    static void sink(void* context, const char* text) {
        static_cast<TraceCapture*>(context)->texts.emplace_back(text);
    }
};

TEST(AnyList, AWalkerHoldingTheLockReadsSizeAndItems) {
    CAnyList list;
    // The length counts characters without the terminator.
    ASSERT_TRUE(list.add(7, "seven", 5));
    ASSERT_TRUE(list.add(9, "nine", 4));
    list.lock();  // as every walker does; size and at must not take the lock again
    ASSERT_EQ(list.size(), 2);
    EXPECT_STREQ(list.at(1)->name, "nine");
    // One past the last index gives null, so a walker can stop on that instead of asking for the
    // size.
    EXPECT_EQ(list.at(2), nullptr);
    list.unlock();
    EXPECT_TRUE(list.remove_first(7));
    EXPECT_FALSE(list.remove_first(7));
    list.lock();
    EXPECT_EQ(list.size(), 1);
    list.unlock();
}

TEST(MediaSample, APacketSampleHoldsItsPacketUntilItsLastRelease) {
    CBufferFactory packets;
    IBuffer* packet = packets.create(32);
    std::memcpy(packet->data(), "0123456789", 10);
    // The sample covers bytes 2 to 5 of the packet, "2345".
    if_media_sample* sample = make_sample_from_packet(packet, packet->data() + 2, 4, 80, fourcc_opus, 1);
    ASSERT_NE(sample, nullptr);
    // Gives up the creator's reference, leaving the sample as the packet's sole holder.
    packet->release();
    EXPECT_EQ(packets.live(), 1) << "the sample's reference keeps it";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sample->data()), sample->size()), "2345");
    EXPECT_EQ(sample->timestamp(), 80u);
    EXPECT_EQ(sample->is_key_frame(), 1);
    sample->add_ref();
    sample->release();
    EXPECT_EQ(packets.live(), 1);
    sample->release();
    EXPECT_EQ(packets.live(), 0);
    EXPECT_EQ(make_sample_from_packet(nullptr, nullptr, 0, 0, 0, 0), nullptr);
}

TEST(Trace, PassesTextsOfOneTo4095Bytes) {
    TraceCapture capture;
    set_trace_sink(&TraceCapture::sink, &capture);
    // 4095 characters and a terminator take 4096 bytes; one character more is dropped whole, not
    // cut short.
    const std::string longest(4095, 'x');
    trace("%s", "");
    trace("room %d\n", 7);
    trace("%s", longest.c_str());
    trace("%s", (longest + "y").c_str());  // does not fit the buffer
    // The sink must go before `capture` leaves scope, since it writes through that pointer.
    set_trace_sink(nullptr, nullptr);
    trace("after the sink\n");
    EXPECT_EQ(capture.texts, (std::vector<std::string>{"room 7\n", longest}));
}

TEST(Trace, WithoutSinkWritesToStandardErrorOnlyWhenAsked) {
    unsetenv("QELCONF_TRACE");
    testing::internal::CaptureStderr();
    trace("hidden\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Set after a trace call has already run, so the variable may not be read once and remembered.
    setenv("QELCONF_TRACE", "1", 1);
    testing::internal::CaptureStderr();
    trace("shown %s\n", "here");
    trace("%s", "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown here\n");
    unsetenv("QELCONF_TRACE");
}

}  // namespace
}  // namespace qelconf
