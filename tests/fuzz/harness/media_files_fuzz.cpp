// The readers of media files that arrive in messages and meetings. The first byte picks the
// reader; the rest is the file, written into the target's own folder and read by name as the
// client reads a received file:
// - a voice message, decoded whole as the voice player measures and plays it (gstaudio's
//   decode_file: GStreamer's decoders behind the file the program opened);
// - a video message, decoded by the player's video graph up to its first frame (or the stream's
//   end), each frame handed to the window's video layer, which the harness stands in for: it
//   reads every pixel row the graph says the frame has;
// - a picture for the meeting engine's image player (PNG, JPEG, GIF, BMP), whose frame must hold
//   the size it announces.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

#include "gstaudio/decode_file.h"
#include "meeting_engine/image_player.h"
#include "meeting_engine/video_renderer.h"
#include "player/video_graph.h"
#include "uilib/tray_icon.h"
#include "uilib/video_layer.h"
#include "uilib/window.h"

namespace {

enum reader : uint8_t { voice_message, video_message, meeting_picture, reader_count };

std::string g_file;

// What the video graph told its window, from GStreamer's threads.
struct window_news {
    std::mutex lock;
    std::condition_variable changed;
    bool prerolled = false;
    bool ended = false;
};
window_news g_window;
UiLib::HWND const kVideoWindow = reinterpret_cast<UiLib::HWND>(0x1000);
constexpr UiLib::UINT kNotifyMessage = 0xC100;

volatile uint8_t g_sink;

void read_voice() {
    // Ten minutes of 16 kHz mono: the voice player's own bound.
    gstaudio::decode_file(g_file, 16000, 16000 * 600);
}

void read_video() {
    {
        std::lock_guard hold(g_window.lock);
        g_window.prerolled = g_window.ended = false;
    }
    qel::player::video_graph graph(g_file, kVideoWindow);
    if (!graph.run()) return;
    // A file that holds no video never prerolls: its decoder's error reaches no window, so the
    // wait is bounded; the graph is then let go as the window lets it go.
    std::unique_lock hold(g_window.lock);
    g_window.changed.wait_for(hold, std::chrono::milliseconds(300),
                              [] { return g_window.prerolled || g_window.ended; });
}

// A renderer that draws at once: it reads every pixel of the frame the size says it has.
class reading_renderer final : public qelconf::if_video_renderer {
public:
    int attach(JOB* job) override {
        qelconf::render_frame frame{};
        if (job->get_frame(&frame)) {
            if (frame.kind != qelconf::render_kind_rgb32 || !frame.rgb.pixels) __builtin_trap();
            const size_t bytes = size_t{frame.rgb.size >> 16} * (frame.rgb.size & 0xFFFF) * 4;
            uint8_t sum = 0;
            for (size_t i = 0; i < bytes; i += 61) sum ^= frame.rgb.pixels[i];
            if (bytes) sum ^= frame.rgb.pixels[bytes - 1];
            g_sink = sum;
        }
        return 1;
    }
    void detach(JOB*) override {}
    void set_back_color(std::uint32_t) override {}
    void release() override {}
};

void read_picture() {
    qelconf::if_image_player* player = qelconf::new_image_player();
    if (!player) return;
    reading_renderer renderer;
    if (player->load(std::wstring(g_file.begin(), g_file.end()).c_str())) {
        player->render_config()->set_renderer(&renderer);
        player->render_config()->set_renderer(nullptr);
    }
    player->release();
}

}  // namespace

// The window the video graph writes to: the harness's own.
namespace UiLib {

UINT RegisterWindowMessageW(const wchar_t*) {
    return kNotifyMessage;
}

bool PostMessage(HWND window, UINT message, WPARAM kind, LPARAM) {
    if (window != kVideoWindow || message != kNotifyMessage) __builtin_trap();
    std::lock_guard hold(g_window.lock);
    if (kind == qel::player::video_graph::prerolled) g_window.prerolled = true;
    if (kind == qel::player::video_graph::stream_ended) g_window.ended = true;
    g_window.changed.notify_all();
    return true;
}

bool PresentVideoLayer(HWND window, const void* pixels, int width, int height, int stride) {
    if (window != kVideoWindow || !pixels || width <= 0 || height <= 0 || stride < width * 4) __builtin_trap();
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    uint8_t sum = 0;
    for (int row = 0; row < height; ++row) {
        const uint8_t* line = bytes + static_cast<size_t>(row) * static_cast<size_t>(stride);
        sum ^= line[0] ^ line[static_cast<size_t>(width) * 4 - 1];
    }
    g_sink = sum;
    return true;
}

}  // namespace UiLib

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/media_files_fuzz.XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    g_file = std::string(folder) + "/received";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    {
        std::ofstream file(g_file, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    switch (data[0] % reader_count) {
        case voice_message:
            read_voice();
            break;
        case video_message:
            read_video();
            break;
        case meeting_picture:
            read_picture();
            break;
    }
    return 0;
}
