#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "h264_pattern.h"
#include "sipua/h264_depacketizer.h"
#include "sipua/h264_packetizer.h"
#include "temp_folder.h"

namespace sipua {
namespace {

using bytes = std::vector<uint8_t>;

struct sent_packet {
    rtp_header header;
    bytes payload;
    size_t rtp_length;
};

std::vector<sent_packet> drain(packet_queue& queue) {
    std::vector<sent_packet> out;
    while (net_packet* packet = queue.pop()) {
        EXPECT_EQ(packet_media_kind(*packet), media_kind::video);
        rtp_view view;
        EXPECT_EQ(read_rtp(packet->data, packet->length, view), rtp_fault::none);
        out.push_back({view.header, bytes(view.payload, view.payload + view.payload_length),
                       static_cast<size_t>(packet->length)});
        packet->release();
    }
    return out;
}

struct frame_log : if_h264_frame_sink {
    void put_frame(const h264_frame& frame) override {
        frames.emplace_back(frame.data, frame.data + frame.length);
        timestamps.push_back(frame.timestamp);
        keys.push_back(frame.key);
        sizes.push_back(frame.size);
        codec_ids.push_back(frame.codec_id);
    }
    std::vector<bytes> frames;
    std::vector<uint32_t> timestamps;
    std::vector<bool> keys;
    std::vector<picture_size> sizes;
    std::vector<uint32_t> codec_ids;
};

void feed(h264_depacketizer& receiver, const std::vector<sent_packet>& packets) {
    for (const sent_packet& p : packets) {
        receiver.deliver(p.payload.data(), p.payload.size(), p.header.sequence, p.header.payload_type,
                         p.header.timestamp);
    }
}

bytes unit(uint8_t header, size_t length) {
    bytes nal(length);
    nal[0] = header;
    for (size_t i = 1; i < length; ++i) nal[i] = static_cast<uint8_t>(i * 7 + 1) | 0x10;  // no zero runs
    return nal;
}

bytes annexb(const std::vector<bytes>& units, bool four_byte_first = true) {
    bytes out;
    bool first = true;
    for (const bytes& u : units) {
        if (first && four_byte_first) out.push_back(0);
        out.insert(out.end(), {0, 0, 1});
        out.insert(out.end(), u.begin(), u.end());
        first = false;
    }
    return out;
}

// A 352x288 baseline sequence parameter set (profile 66) as an encoder writes it.
const bytes baseline_sps = {0x67, 0x42, 0xC0, 0x1E, 0xD9, 0x01, 0x60, 0x96, 0x40};

TEST(H264AnnexB, FourByteStartAtTheStartAndThreeByteLaterAreBothFound) {
    const bytes data = annexb({unit(0x67, 6), unit(0x68, 4), unit(0x65, 9)});
    nal_unit units[max_nal_units];
    ASSERT_EQ(split_annexb(data.data(), data.size(), units, max_nal_units), 3u);
    EXPECT_EQ(units[0].start, data.data() + 4);
    EXPECT_EQ(units[0].length, 6u);
    EXPECT_EQ(units[1].length, 4u);
    EXPECT_EQ(units[2].length, 9u);
    EXPECT_EQ(units[2].type, nal_type_idr);
    EXPECT_TRUE(units[2].last);
    EXPECT_FALSE(units[1].last);

    // A four-byte code inside the buffer does not leave its zero on the unit before it.
    bytes later = {0, 0, 1, 0x41, 0x20, 0, 0, 0, 1, 0x41, 0x30};
    ASSERT_EQ(split_annexb(later.data(), later.size(), units, max_nal_units), 2u);
    EXPECT_EQ(units[0].length, 2u);
    EXPECT_EQ(units[1].length, 2u);

    const bytes none = {1, 2, 3, 4, 5};
    EXPECT_EQ(split_annexb(none.data(), none.size(), units, max_nal_units), 0u);
}

TEST(H264Packetizer, ALargeIdrSliceIsFragmentedIntoTheThreeExpectedSizes) {
    packet_queue queue;
    h264_packetizer sender(96, 0x1234);
    const bytes au = annexb({unit(0x65, 2000)});
    ASSERT_EQ(sender.packetize(au.data(), au.size(), queue), 3u);
    const auto packets = drain(queue);
    ASSERT_EQ(packets.size(), 3u);
    // NAL data per fragment, the header byte counted in the first.
    EXPECT_EQ(packets[0].payload.size() - 2 + 1, 947u);
    EXPECT_EQ(packets[1].payload.size() - 2, 526u);
    EXPECT_EQ(packets[2].payload.size() - 2, 527u);
    EXPECT_EQ(packets[0].payload[0], 0x60 | nal_type_fu_a);
    EXPECT_EQ(packets[0].payload[1], 0x80 | nal_type_idr);
    EXPECT_EQ(packets[1].payload[1], nal_type_idr);
    EXPECT_EQ(packets[2].payload[1], 0x40 | nal_type_idr);
    EXPECT_FALSE(packets[0].header.marker);
    EXPECT_TRUE(packets[2].header.marker);
    for (const auto& p : packets) EXPECT_LE(p.rtp_length, h264_packetizer::max_rtp_bytes);
    EXPECT_EQ(packets[0].header.sequence + 2, packets[2].header.sequence);
}

TEST(H264Packetizer, SmallParameterSetsTravelAsOneUnitAggregatesAndTimestampsStepBy3000) {
    packet_queue queue;
    h264_packetizer sender(96, 7);
    const bytes au = annexb({baseline_sps, unit(0x68, 4), unit(0x65, 200)});
    sender.packetize(au.data(), au.size(), queue);
    auto packets = drain(queue);
    ASSERT_EQ(packets.size(), 3u);  // STAP-A, STAP-A, single NAL unit
    EXPECT_EQ(packets[0].payload[0], 0x60 | nal_type_stap_a);
    EXPECT_EQ(read_be16(packets[0].payload.data() + 1), baseline_sps.size());
    EXPECT_EQ(packets[0].rtp_length, 15 + baseline_sps.size());
    EXPECT_EQ(packets[1].payload[0], 0x60 | nal_type_stap_a);
    EXPECT_EQ(packets[1].rtp_length, 15u + 4);
    EXPECT_FALSE(packets[0].header.marker || packets[1].header.marker);
    EXPECT_TRUE(packets[2].header.marker);
    EXPECT_EQ(packets[2].payload[0], 0x65);
    const uint32_t first = packets[0].header.timestamp;
    EXPECT_EQ(first, 3000u);

    const bytes next = annexb({unit(0x41, 300)});
    sender.packetize(next.data(), next.size(), queue);
    packets = drain(queue);
    ASSERT_EQ(packets.size(), 1u);  // single NAL unit packet, marked as the frame's last
    EXPECT_EQ(packets[0].header.timestamp, first + 3000);
    EXPECT_TRUE(packets[0].header.marker);
    EXPECT_EQ(packets[0].payload[0], 0x41);
}

TEST(H264Sps, SizesAndRefusals) {
    picture_size size;
    ASSERT_TRUE(read_sps_size(baseline_sps.data(), baseline_sps.size(), size));
    EXPECT_EQ(size.width, 352);
    EXPECT_EQ(size.height, 288);

    // Every truncation is refused and leaves the size alone.
    for (size_t length = 0; length < baseline_sps.size() - 1; ++length) {
        picture_size untouched{1, 2};
        EXPECT_FALSE(read_sps_size(baseline_sps.data(), length, untouched)) << length;
        EXPECT_EQ(untouched.width, 1);
    }
    // A run of zero bits longer than any Exp-Golomb value.
    const bytes zeros = {0x67, 0x42, 0xC0, 0x1E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(read_sps_size(zeros.data(), zeros.size(), size));
}

class H264Fixture : public ::testing::Test {
protected:
    H264Fixture() { receiver.set_payload_type(96); }

    std::vector<bytes> encoded_pattern(const std::string& size, int frames) {
        return sipua::encoded_pattern(folder_.path(), size, frames);
    }

    TempFolder folder_;
    packet_queue queue;
    h264_packetizer sender{96, 99};
    frame_log log;
    h264_depacketizer receiver{log};
};

TEST_F(H264Fixture, EncodedFramesComeBackByteIdentical) {
    const std::vector<bytes> access_units = encoded_pattern("640x480", 12);
    ASSERT_EQ(access_units.size(), 12u);
    bool saw_fragments = false;
    for (const bytes& au : access_units) {
        ASSERT_GT(sender.packetize(au.data(), au.size(), queue), 0u);
        const auto packets = drain(queue);
        for (const auto& p : packets) saw_fragments |= (p.payload[0] & 0x1F) == nal_type_fu_a;
        feed(receiver, packets);
    }
    EXPECT_TRUE(saw_fragments);
    // A frame is closed by the next one's first packet: all but the last have come out.
    ASSERT_EQ(log.frames.size(), access_units.size() - 1);
    for (size_t i = 0; i < log.frames.size(); ++i) {
        EXPECT_EQ(log.frames[i], access_units[i]) << "frame " << i;
        EXPECT_EQ(log.timestamps[i], 3000 * (i + 1));
        EXPECT_EQ(log.sizes[i].width, 640);
        EXPECT_EQ(log.sizes[i].height, 480);
        EXPECT_EQ(log.codec_ids[i], h264_codec_id);
        EXPECT_EQ(log.keys[i], i % 10 == 0) << i;
    }
    EXPECT_EQ(receiver.faults().malformed, 0u);
}

TEST_F(H264Fixture, AfterALostPacketNothingIsTakenUntilTheNextKeyFrame) {
    const std::vector<bytes> access_units = encoded_pattern("320x240", 12);
    ASSERT_EQ(access_units.size(), 12u);
    for (size_t i = 0; i < access_units.size(); ++i) {
        sender.packetize(access_units[i].data(), access_units[i].size(), queue);
        auto packets = drain(queue);
        if (i == 3) packets.erase(packets.begin());  // frame 4 (timestamp 12000) loses its first packet
        feed(receiver, packets);
    }
    // Without the marker the third frame is never known to be complete: it goes with the gap.
    // Nothing else is taken until the key frame at index 10, closed by the last frame.
    ASSERT_EQ(log.timestamps.size(), 3u);
    EXPECT_EQ(log.timestamps[1], 6000u);
    EXPECT_EQ(log.timestamps[2], 33000u);
    EXPECT_TRUE(log.keys[2]);
    EXPECT_EQ(log.frames[2], access_units[10]);
}

struct damaged_case {
    const char* name;
    bytes payload;
};

TEST(H264Depacketizer, DamagedPacketsAreDroppedAndCounted) {
    const damaged_case cases[] = {
        {"aggregation unit past the packet", {0x78, 0x00, 0x09, 0x65, 1, 2}},
        {"aggregation size cut in half", {0x78, 0x00, 0x02, 0x65, 1, 0x00}},
        {"fragment without data", {0x7C, 0x85}},
        {"middle fragment without a start", {0x7C, 0x05, 1, 2, 3}},
        {"end fragment without a start", {0x7C, 0x45, 1, 2, 3}},
    };
    for (const damaged_case& c : cases) {
        frame_log log;
        h264_depacketizer receiver(log);
        const bytes idr = unit(0x65, 40);
        receiver.deliver(idr.data(), idr.size(), 1, 96, 3000);
        receiver.deliver(c.payload.data(), c.payload.size(), 2, 96, 3000);
        EXPECT_EQ(receiver.faults().malformed, 1u) << c.name;
        // The damaged frame is discarded: a new frame at another time brings nothing out.
        const bytes slice = unit(0x41, 40);
        receiver.deliver(slice.data(), slice.size(), 3, 96, 6000);
        receiver.deliver(idr.data(), idr.size(), 4, 96, 9000);
        receiver.deliver(slice.data(), slice.size(), 5, 96, 12000);
        ASSERT_EQ(log.frames.size(), 1u) << c.name;
        EXPECT_EQ(log.timestamps[0], 9000u) << c.name;
    }
}

TEST(H264Depacketizer, AFramePastTheCapIsDroppedAndCounted) {
    frame_log log;
    h264_depacketizer receiver(log);
    bytes fragment(1000, 0x11);
    fragment[0] = 0x7C;
    fragment[1] = 0x80 | nal_type_idr;
    uint16_t sequence = 0;
    receiver.deliver(fragment.data(), fragment.size(), sequence++, 96, 3000);
    fragment[1] = nal_type_idr;
    const size_t middles = h264_depacketizer::max_frame_bytes / (fragment.size() - 2) + 1;
    for (size_t i = 0; i < middles; ++i)
        receiver.deliver(fragment.data(), fragment.size(), sequence++, 96, 3000);
    EXPECT_EQ(receiver.faults().oversize, 1u);
    const bytes idr = unit(0x65, 40);
    receiver.deliver(idr.data(), idr.size(), sequence++, 96, 6000);
    EXPECT_TRUE(log.frames.empty());
}

TEST(H264Depacketizer, ANewStreamIsAcceptedOnlyWithItsPayloadTypeAndAReadableSps) {
    frame_log log;
    h264_depacketizer receiver(log);
    receiver.set_payload_type(96);
    rtp_header header;
    header.payload_type = 96;
    EXPECT_TRUE(receiver.accept_new_stream(header, baseline_sps.data(), baseline_sps.size()));
    bytes stap = {0x78, 0x00, static_cast<uint8_t>(baseline_sps.size())};
    stap.insert(stap.end(), baseline_sps.begin(), baseline_sps.end());
    EXPECT_TRUE(receiver.accept_new_stream(header, stap.data(), stap.size()));
    stap[2] += 1;  // the unit now reaches past the packet
    EXPECT_FALSE(receiver.accept_new_stream(header, stap.data(), stap.size()));
    const bytes idr = unit(0x65, 40);
    EXPECT_FALSE(receiver.accept_new_stream(header, idr.data(), idr.size()));
    header.payload_type = 97;
    EXPECT_FALSE(receiver.accept_new_stream(header, baseline_sps.data(), baseline_sps.size()));
}

}  // namespace
}  // namespace sipua
