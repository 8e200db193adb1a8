#include "player/audio_graph.h"

#include <chrono>
#include <mutex>
#include <vector>

#include "gstaudio/audio_file_source.h"
#include "sndio/sound_backend.h"
#include "uilib/tray_icon.h"
#include "uilib/window.h"
#include "winport/utf8.h"

namespace qel::player {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t speaker_rate = 48000;
constexpr size_t speaker_block = speaker_rate / 50;  // 20 ms
// How long play_file waits for the first decoded audio before it calls the file unplayable.
constexpr auto first_audio_limit = 10s;

UiLib::UINT notify_message() {
    static const UiLib::UINT id = UiLib::RegisterWindowMessageW(L"__Audio_GraphNotify");
    return id;
}

}  // namespace

class audio_graph::window : public UiLib::CWindowWnd {
public:
    explicit window(audio_graph& owner) : owner_(owner) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"__AudioMessageEvent__"; }

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override {
        if (message == notify_message()) {
            owner_.on_notify(wparam);
            return 0;
        }
        return CWindowWnd::HandleMessage(message, wparam, lparam);
    }

private:
    audio_graph& owner_;
};

// One file on the speaker. The speaker's thread pulls the decoded audio; at its end it posts
// the notification once.
class audio_graph::graph {
public:
    graph(const std::string& path, UiLib::HWND window, uintptr_t generation)
        : source_(path, speaker_rate), window_(window), generation_(generation) {}

    // Waits for the first decoded audio: false for a file that holds none.
    bool prepare() {
        const auto deadline = std::chrono::steady_clock::now() + first_audio_limit;
        std::lock_guard guard(lock_);
        while (std::chrono::steady_clock::now() < deadline) {
            switch (source_.pull(pending_, 20ms)) {
            case gstaudio::audio_file_source::state::samples:
                return true;
            case gstaudio::audio_file_source::state::waiting:
                continue;
            case gstaudio::audio_file_source::state::ended:
            case gstaudio::audio_file_source::state::failed:
                return false;
            }
        }
        return false;
    }

    // The sound layer's backend is the graph's own, so each file goes where the environment
    // says at its start.
    bool open_speaker() {
        if (speaker_) return true;
        if (!backend_) backend_ = sndio::open_sound_backend();
        speaker_ = backend_->open_playback("", {speaker_rate, speaker_block},
                                         [this](int16_t* samples, size_t count) { fill(samples, count); });
        return speaker_ != nullptr;
    }
    void close_speaker() { speaker_.reset(); }

    void set_running(bool running) {
        running_ = running;
        std::lock_guard guard(lock_);
        source_.set_paused(!running);
    }

private:
    void fill(int16_t* samples, size_t count) {
        if (!running_ || ended_) return;
        std::lock_guard guard(lock_);
        size_t filled = 0;
        while (filled < count) {
            if (taken_ == pending_.size()) {
                pending_.clear();
                taken_ = 0;
                const auto state = source_.pull(pending_, 0ms);
                if (state == gstaudio::audio_file_source::state::samples) continue;
                if (state == gstaudio::audio_file_source::state::waiting) return;
                ended_ = true;
                UiLib::PostMessage(window_, notify_message(), generation_, 0);
                return;
            }
            const size_t take = std::min(count - filled, pending_.size() - taken_);
            std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(taken_), take, samples + filled);
            filled += take;
            taken_ += take;
        }
    }

    std::mutex lock_;  // the source and the pending samples
    gstaudio::audio_file_source source_;
    std::vector<int16_t> pending_;
    size_t taken_ = 0;
    const UiLib::HWND window_;
    const uintptr_t generation_;
    std::atomic<bool> running_{false};
    bool ended_ = false;  // speaker thread only
    std::unique_ptr<sndio::sound_backend> backend_;
    std::unique_ptr<sndio::sound_stream> speaker_;  // last: closed first
};

audio_graph& audio_graph::instance() {
    static audio_graph* graph = new audio_graph;  // lives as long as the process, as its window
    return *graph;
}

audio_graph::audio_graph() : window_(std::make_unique<window>(*this)) {
    notify_message();
    window_->Create(nullptr, L"", UiLib::WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
}

audio_graph::~audio_graph() = default;

bool audio_graph::play_file(const wchar_t* path, IPlayEventCallback* callback) {
    release();
    callback_ = callback;
    if (!path || !*path) return false;
    graph_ = std::make_unique<graph>(winport::detail::to_utf8(path), window_->GetHWND(), ++generation_);
    if (!graph_->prepare() || !graph_->open_speaker()) {
        graph_.reset();
        return false;
    }
    graph_->set_running(true);
    return true;
}

void audio_graph::pause() {
    if (graph_) graph_->set_running(false);
}

void audio_graph::stop() {
    if (!graph_) return;
    graph_->set_running(false);
    graph_->close_speaker();
}

void audio_graph::run() {
    if (graph_ && graph_->open_speaker()) graph_->set_running(true);
}

void audio_graph::release() { graph_.reset(); }

void audio_graph::on_notify(uintptr_t generation) {
    // An end posted by a graph since let go belongs to no playback.
    if (graph_ && generation == generation_ && callback_) callback_->OnPlayEnd();
}

}  // namespace qel::player
