/*
 * Checks the G.711 coder three ways: against a few written-out code points, against tables
 * computed by Python's audioop, and by a round trip of one frame through each law. The tables come
 * from a single child process started by run_python; reference() cuts its output into four vectors
 * and keeps them for the life of the process. When Python gives no usable answer the tables stay
 * empty, and the exhaustive test stops at its first assertion instead of indexing into them. The
 * other two tests need no Python.
 */
#include "play/g711.h"

#include <array>
#include <cstdlib>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace play {
namespace {

// Python's audioop (its G.711 is the reference coder's), run once: the decoded value of every code
// of both laws, and the code of every 16-bit sample.
struct reference_tables {
    std::vector<int16_t> ulaw_decoded, alaw_decoded;
    std::vector<uint8_t> ulaw_encoded, alaw_encoded;
};

// The program text is put between double quotes in a shell command, so it must hold no double
// quote, dollar sign or backquote. The exit status is not looked at: a pipe that does not open
// gives an empty vector, and a failed program gives whatever it wrote, so the caller has to judge
// the answer by its length.
std::vector<uint8_t> run_python(const std::string& program) {
    const std::string command = "python3 -W ignore -c \"" + program + "\"";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<uint8_t> out;
    if (!pipe) return out;
    std::array<uint8_t, 65536> chunk;
    // fread gives 0 at the end of the output, which ends the loop; a short chunk is appended by
    // the `got` bytes read, not by the size of the buffer.
    while (size_t got = fread(chunk.data(), 1, chunk.size(), pipe.get()))
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    return out;
}

const reference_tables& reference() {
    // A function-local static, so Python runs once however many tests ask.
    static const reference_tables tables = [] {
        reference_tables t;
        const std::vector<uint8_t> out = run_python(
            "import audioop,sys,struct;"
            "codes=bytes(range(256));"
            "lin=struct.pack('<65536h',*range(-32768,32768));"
            "sys.stdout.buffer.write(audioop.ulaw2lin(codes,2)+audioop.alaw2lin(codes,2)"
            "+audioop.lin2ulaw(lin,2)+audioop.lin2alaw(lin,2))");
        // Two decoded tables of 256 two-byte samples make 1024 bytes, and two encoded tables of
        // 65536 one-byte codes follow: 132096 bytes in all. Any other length returns the tables
        // empty.
        if (out.size() != 1024 + 2 * 65536) return t;
        // audioop writes 16-bit samples in the machine's own byte order, so they are read in
        // place. Offsets from this pointer count samples: samples + 256 is byte 512, where the
        // A-law values begin.
        const auto* samples = reinterpret_cast<const int16_t*>(out.data());
        t.ulaw_decoded.assign(samples, samples + 256);
        t.alaw_decoded.assign(samples + 256, samples + 512);
        t.ulaw_encoded.assign(out.begin() + 1024, out.begin() + 1024 + 65536);
        t.alaw_encoded.assign(out.begin() + 1024 + 65536, out.end());
        return t;
    }();
    return tables;
}

TEST(G711, KnownCodePoints) {
    struct point {
        uint8_t ulaw;
        int16_t ulaw_value;
        uint8_t alaw;
        int16_t alaw_value;
    };
    // Silence, the largest magnitudes, and the smallest steps either side of zero.
    const point points[] = {{0xFF, 0, 0xD5, 8},
                            {0x7F, 0, 0x55, -8},
                            {0x80, 32124, 0xAA, 32256},
                            {0x00, -32124, 0x2A, -32256},
                            {0xFE, 8, 0xD4, 24}};
    for (const point& p : points) {
        // The cast to int makes a failure print the code as a number; a uint8_t would print as a
        // character.
        EXPECT_EQ(ulaw_to_linear(p.ulaw), p.ulaw_value) << int(p.ulaw);
        EXPECT_EQ(alaw_to_linear(p.alaw), p.alaw_value) << int(p.alaw);
    }
    EXPECT_EQ(linear_to_ulaw(0), 0xFF);
    EXPECT_EQ(linear_to_ulaw(-1), 0x7F);
    EXPECT_EQ(linear_to_alaw(-1), 0x55);
    EXPECT_EQ(linear_to_alaw(0), 0xD5);
    EXPECT_EQ(linear_to_ulaw(32767), 0x80);
    EXPECT_EQ(linear_to_ulaw(-32768), 0x00);
    EXPECT_EQ(linear_to_alaw(32767), 0xAA);
    EXPECT_EQ(linear_to_alaw(-32768), 0x2A);
}

TEST(G711, EveryCodeAndEverySampleMatchesTheReferenceCoder) {
    const reference_tables& t = reference();
    ASSERT_EQ(t.ulaw_decoded.size(), 256u) << "python3's audioop did not answer";
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(ulaw_to_linear(uint8_t(code)), t.ulaw_decoded[code]) << code;
        EXPECT_EQ(alaw_to_linear(uint8_t(code)), t.alaw_decoded[code]) << code;
    }
    int ulaw_wrong = 0, alaw_wrong = 0;
    // The encoded tables begin at sample -32768, so the code of v is at index v + 32768. For v =
    // -1 the mu-law expectation comes from ~v = 0, which codes as 0xFF and becomes 0x7F without
    // its top bit.
    for (int v = -32768; v < 32768; ++v) {
        // audioop's mu-law negates negative samples where G.711's reference takes the one's
        // complement; there the law's symmetry is the check: x codes as ~x without the sign bit.
        const uint8_t ulaw_expected = v >= 0 ? t.ulaw_encoded[v + 32768] : linear_to_ulaw(int16_t(~v)) & 0x7F;
        // Mismatches are summed, so a broken coder gives one failure with a count for each law
        // rather than thousands of messages.
        ulaw_wrong += linear_to_ulaw(int16_t(v)) != ulaw_expected;
        alaw_wrong += linear_to_alaw(int16_t(v)) != t.alaw_encoded[v + 32768];
    }
    EXPECT_EQ(ulaw_wrong, 0);
    EXPECT_EQ(alaw_wrong, 0);
}

TEST(G711, FramesRoundTripWithinTheLawsStep) {
    std::vector<int16_t> samples(160);
    // A ramp from -32000 to 31600 in steps of 400, which crosses zero at i = 80 and stays inside
    // 16 bits.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((int(i) - 80) * 400);
    std::vector<uint8_t> codes(samples.size());
    std::vector<int16_t> back(samples.size());
    for (bool alaw : {false, true}) {
        (alaw ? encode_alaw : encode_ulaw)(samples.data(), samples.size(), codes.data());
        (alaw ? decode_alaw : decode_ulaw)(codes.data(), codes.size(), back.data());
        for (size_t i = 0; i < samples.size(); ++i) {
            const int error = std::abs(back[i] - samples[i]);
            // The laws' steps grow with the level, so the allowance does too: 16 at silence, where
            // A-law gives back 8 for 0, and 400 / 16 + 16 = 41 for a sample of 400.
            EXPECT_LE(error, std::abs(samples[i]) / 16 + 16) << alaw << " " << samples[i];
        }
    }
}

}  // namespace
}  // namespace play
