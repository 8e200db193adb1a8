#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gstaudio/audio_file_source.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace {

using namespace std::chrono_literals;
using gstaudio::audio_file_source;

// The waits a reader gives a decoder that sends nothing before it gives the file up
// (`gstaudio::decode_file`'s limit).
constexpr int stall_limit = 200;

// A file whose decoded stream can never reach the samples (no audio, or audio at a rate no
// converter takes): decodebin only warns that it could not link it, and the file is refused
// as soon as it does, not after the reader's stall limit (the fuzzing's voice seeds: each held
// a received voice message's opening for twenty seconds before).
TEST(AudioFileSource, AStreamThatCannotReachTheSamplesFailsBeforeAnyStall) {
    TempFolder folder;
    for (const char* seed :
         {"voice_wav_rate_past_every_converter", "voice_amr_header_before_text", "voice_mp4_without_audio"}) {
        SCOPED_TRACE(seed);
        std::ifstream in(test_folders::source((std::string("/tests/fuzz/media_corpus/") + seed).c_str()),
                         std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_GT(bytes.size(), 1u);
        const std::string path = folder / "received";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(1);  // after the target's selector
        audio_file_source source(path, 16000);
        std::vector<int16_t> samples;
        audio_file_source::state state = audio_file_source::state::waiting;
        for (int waits = 0; state == audio_file_source::state::waiting && waits < stall_limit; ++waits)
            state = source.pull(samples, 50ms);
        EXPECT_EQ(state, audio_file_source::state::failed);
        EXPECT_TRUE(samples.empty());
    }
}

}  // namespace
