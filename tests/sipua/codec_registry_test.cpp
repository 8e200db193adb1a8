#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "sipua/codec_registry.h"
#include "sipua/play.h"

namespace sipua {
namespace {

const codec_record pcmu{0x50434D55, 0, "PCMU", 8000, nullptr, 1};
const codec_record h264{0x48323634, 96, "H264", 90000, "packetization-mode=1", 1};

struct one_of_each : if_codec_enumerator {
    int enumerate(int kind, const codec_record* out[100]) override {
        out[0] = kind == codec_kind_audio ? &pcmu : &h264;
        return 1;
    }
};

// The SIP thread reads offers while the UI thread loads the play library and fills the registry:
// it sees no audio record or the whole one (ThreadSanitizer reports a reader that could see less).
TEST(SipCodecRegistry, AReaderDuringTheFillSeesNoRecordOrTheWholeOne) {
    codec_registry registry;
    std::atomic<bool> started = false;
    std::string seen;
    std::thread reader([&] {
        started = true;
        const codec_record* record = nullptr;
        while (!(record = registry.audio_by_payload_type(0))) std::this_thread::yield();
        seen = std::string(record->name) + "/" + std::to_string(record->clock_rate);
    });
    while (!started) std::this_thread::yield();
    one_of_each enumerator;
    registry.fill(enumerator);
    reader.join();
    EXPECT_EQ(seen, "PCMU/8000");
    ASSERT_EQ(registry.video_count(), 2u);
    EXPECT_STREQ(registry.video(1).parameters, "packetization-mode=1");
}

}  // namespace
}  // namespace sipua
