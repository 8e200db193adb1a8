/*
 * Sends a sine through opus_coder at three rates, then checks its refusals and its concealment of
 * a lost frame. A lossy coder with a delay cannot be compared sample by sample, so the decoded
 * frames are joined and measure() reduces them to a frequency and a level. One coder object
 * encodes and decodes, and it must be opened first.
 */
#include "play/opus_coder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace play {
namespace {

struct tone_measure {
    double frequency;
    double rms;
};

// Frequency from the rising zero crossings and level as RMS, over whole periods of the signal.
tone_measure measure(const std::vector<int16_t>& samples, size_t from, int rate) {
    // n crossings enclose n - 1 periods. At 8000 Hz a 1 kHz tone rises through zero every 8
    // samples, so 11 crossings span 80 samples and give 10 * 8000 / 80 = 1000.
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = from + 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    double energy = 0;
    for (size_t i = first; i < last; ++i) energy += double(samples[i]) * samples[i];
    const double span = double(last - first);
    // With no crossing or just one, the span is 0 and both results are 0, which avoids dividing by
    // it.
    return {crossings > 1 ? (crossings - 1) * rate / span : 0, span > 0 ? std::sqrt(energy / span) : 0};
}

TEST(OpusCoder, AOneKilohertzToneKeepsItsFrequencyAndLevel) {
    for (int rate : {8000, 16000, 48000}) {
        opus_coder coder;
        ASSERT_TRUE(coder.open(rate)) << rate;
        const int frame = rate / 50;  // 20 ms
        const double amplitude = 10000;
        std::vector<int16_t> decoded;
        std::vector<int16_t> input(frame);
        std::vector<int16_t> output(frame);
        uint8_t packet[opus_coder::max_packet_bytes];
        for (int f = 0; f < 50; ++f) {
            for (int i = 0; i < frame; ++i) {
                // Time runs on from frame to frame, so the tone has no phase jump at the frame
                // edges.
                const double t = double(f * frame + i) / rate;
                input[i] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * 1000 * t)));
            }
            const int length = coder.encode(input.data(), frame, packet, sizeof packet);
            ASSERT_GT(length, 0) << rate;
            ASSERT_EQ(coder.decode(packet, size_t(length), output.data(), frame), frame) << rate;
            decoded.insert(decoded.end(), output.begin(), output.end());
        }
        const tone_measure m = measure(decoded, size_t(rate / 10), rate);  // past the coder's start-up
        EXPECT_NEAR(m.frequency, 1000, 10) << rate;
        // The RMS of a sine is its peak over the root of two, here about 7071; 15% of that allows
        // roughly 6010 to 8132.
        EXPECT_NEAR(m.rms, amplitude / std::sqrt(2.0), amplitude / std::sqrt(2.0) * 0.15) << rate;
    }
}

TEST(OpusCoder, RefusesOtherRatesAndConcealsALostFrame) {
    opus_coder coder;
    EXPECT_FALSE(coder.open(44100));
    int16_t samples[960] = {};
    uint8_t packet[16];
    EXPECT_EQ(coder.encode(samples, 960, packet, sizeof packet), -1);  // not open
    ASSERT_TRUE(coder.open(48000));
    // A null packet of length 0 stands for the lost frame, and the decoder still fills all 960
    // samples.
    EXPECT_EQ(coder.decode(nullptr, 0, samples, 960), 960);
    const uint8_t garbage[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(coder.decode(garbage, sizeof garbage, samples, 960), -1);
}

}  // namespace
}  // namespace play
