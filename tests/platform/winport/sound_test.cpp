/*
 * Checks PlaySoundW along two routes: with a recording sink installed, a test reads back the
 * requests that reached it, and with no sink set by the test, real WAV files go to the device. The
 * fixture collects the layer's log lines in a vector, so a test can tell a quiet success from a
 * refusal that was reported. WAV bytes are built field by field from a shape whose defaults are
 * playable, and a refusal case changes just the field it is about. Sink and log are set through
 * free functions and outlive a test, so the fixture takes both off again afterwards.
 */
#include "winport/sound.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

// WAV numbers are little-endian, so the low byte goes first whatever the host's own order: 0x1234
// is appended as 34 12.
void put16(std::string& out, std::uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// The defaults describe 64 bytes of 16-bit mono at 8000 frames a second, which is 32 whole frames.
// Announced and present size are separate fields so that a header can promise more than the file
// holds.
struct WavShape {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    std::uint32_t data_size = 64;   // as announced in the header
    std::size_t data_present = 64;  // bytes really there
    bool format_first = true;
};

std::string make_wav(const WavShape& shape) {
    std::string fmt;
    put16(fmt, shape.format);
    put16(fmt, shape.channels);
    put32(fmt, shape.rate);
    // Bytes a second, then bytes a frame: the defaults give 8000 * 1 * 16 / 8 = 16000 and 2. With
    // 12 bits the frame size is rounded down to 1, and with no channels both are 0.
    put32(fmt, shape.rate * shape.channels * shape.bits / 8);
    put16(fmt, std::uint16_t(shape.channels * shape.bits / 8));
    put16(fmt, shape.bits);
    std::string chunks;
    std::string fmt_chunk = "fmt ";
    put32(fmt_chunk, std::uint32_t(fmt.size()));
    fmt_chunk += fmt;
    std::string data_chunk = "data";
    put32(data_chunk, shape.data_size);
    data_chunk += std::string(shape.data_present, '\x10');
    chunks = shape.format_first ? fmt_chunk + data_chunk : data_chunk + fmt_chunk;
    std::string out = "RIFF";
    // The RIFF size leaves out its own eight leading bytes but counts the WAVE tag: with the
    // defaults 4 + 24 + 72 = 100 in a file of 108 bytes. It follows the bytes really present, not
    // the announced data size.
    put32(out, std::uint32_t(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        winport::set_sound_log([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The log callback holds a pointer to this fixture, so it has to go before the fixture and
        // its vector are destroyed.
        winport::set_sound_sink(nullptr);
        winport::set_sound_log(nullptr);
    }
    std::wstring write(const std::string& name, const std::string& bytes) {
        const auto path = folder.path() / name;
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return widen(path.string());
    }
    TempFolder folder;
    std::vector<std::string> lines;
};

TEST_F(SoundTest, RequestsReachTheSinkByTheWindowsRules) {
    auto sink = std::make_shared<winport::RecordingSoundSink>();
    winport::set_sound_sink(sink);
    const unsigned async_nostop = winport::SND_FILENAME | winport::SND_ASYNC | winport::SND_NOSTOP;

    EXPECT_TRUE(winport::PlaySoundW(L"/s/a.wav", nullptr, async_nostop));
    // Still playing: a no-stop play is refused and the sound goes on; a plain play replaces it.
    sink->set_busy(true);
    EXPECT_FALSE(winport::PlaySoundW(L"/s/b.wav", nullptr, async_nostop));
    EXPECT_TRUE(winport::PlaySoundW(L"/s/c.wav", nullptr, winport::SND_ASYNC | winport::SND_LOOP));
    // A null or empty name stops; afterwards no-stop plays again.
    EXPECT_TRUE(winport::PlaySoundW(nullptr, nullptr, 0));
    EXPECT_TRUE(winport::PlaySoundW(L"", nullptr, winport::SND_ASYNC));
    // The test set the busy state by hand and does not clear it, so this no-stop play is accepted
    // only because a stop ended the playing.
    EXPECT_TRUE(winport::PlaySoundW(L"/s/d.wav", nullptr, async_nostop));

    const auto requests = sink->requests();
    // Six calls leave five requests: the refused b.wav is not recorded.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].file, "/s/a.wav");
    EXPECT_EQ(requests[0].flags, async_nostop);
    EXPECT_EQ(requests[1].file, "/s/c.wav");
    EXPECT_EQ(requests[1].flags, winport::SND_ASYNC | winport::SND_LOOP);
    EXPECT_TRUE(requests[2].stop);
    EXPECT_TRUE(requests[3].stop);
    EXPECT_EQ(requests[4].file, "/s/d.wav");
    // A bare file name is enough to count the plays of a full path. The three plays are a, c and
    // d.
    EXPECT_EQ(sink->play_count("d.wav"), 1);
    EXPECT_EQ(sink->play_count(), 3);
    EXPECT_EQ(sink->stop_count(), 2);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SoundTest, TheDeviceSinkRefusesWhatIsNotPcmWavWithALine) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    WavShape floats;
    floats.format = 3;
    WavShape twelve_bits;
    twelve_bits.bits = 12;
    WavShape no_channels;
    no_channels.channels = 0;
    WavShape too_fast;
    too_fast.rate = 400000;
    WavShape data_first;
    data_first.format_first = false;
    // The last case keeps 30 bytes: 12 of the RIFF header, 8 of the chunk header and only 10 of
    // the 16 format bytes. The order case has valid contents and fails only because its data comes
    // before its format.
    const std::vector<Case> cases = {
        {"text.wav", "hello, not a sound"},
        {"float.wav", make_wav(floats)},
        {"bits.wav", make_wav(twelve_bits)},
        {"mute.wav", make_wav(no_channels)},
        {"rate.wav", make_wav(too_fast)},
        {"order.wav", make_wav(data_first)},
        {"cut.wav", make_wav(WavShape{}).substr(0, 30)},
    };
    for (const Case& c : cases) {
        lines.clear();
        EXPECT_FALSE(winport::PlaySoundW(write(c.name, c.bytes).c_str(), nullptr, winport::SND_ASYNC))
            << c.name;
        // Exactly one line for each refusal; the assertion also guards the access to the first
        // element below.
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
    }
    lines.clear();
    EXPECT_FALSE(winport::PlaySoundW((folder.path() / "missing.wav").wstring().c_str(), nullptr, 0));
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(SoundTest, APlayableFileEitherPlaysOrTellsOnceThatThereIsNoDevice) {
    // A data chunk announced longer than the file plays what is there.
    WavShape long_header;
    long_header.data_size = 1u << 30;
    // At 2 bytes a frame, 801 bytes are 400 frames and one byte left over.
    long_header.data_present = 801;  // cut to whole frames
    const std::wstring files[] = {write("ok.wav", make_wav(WavShape{})),
                                  write("long.wav", make_wav(long_header))};
    int refused = 0;
    // Two rounds over two files make four plays, so a single line in the log shows that the
    // missing device is not reported again for each play.
    for (int round = 0; round < 2; ++round) {
        for (const std::wstring& file : files) {
            refused += winport::PlaySoundW(file.c_str(), nullptr, winport::SND_SYNC) ? 0 : 1;
        }
    }
    // Machines without a sound card (the CI) refuse every play, with one line in all.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("winport: no sound device: ", 0), 0u) << line;
    }
    EXPECT_EQ(lines.size(), refused > 0 ? 1u : 0u);
    winport::PlaySoundW(nullptr, nullptr, 0);
}

}  // namespace
