#include "player/audio_graph.h"

#include <utility>

#include "player/file_speaker.h"
#include "uilib/tray_icon.h"
#include "uilib/window.h"
#include "winport/utf8.h"

namespace qel::player {
namespace {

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

// Its window's handlers are this module's code, and the window lives as long as the process.
audio_graph& audio_graph::instance() {
    return winport::resident_object<audio_graph>::get();
}

audio_graph* audio_graph::made() {
    return winport::resident_object<audio_graph>::if_made();
}

audio_graph::audio_graph() : window_(std::make_unique<window>(*this)) {
    notify_message();
    window_->Create(nullptr, L"", UiLib::WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
}

audio_graph::~audio_graph() = default;

bool audio_graph::play_file(const void* owner, const wchar_t* path, IPlayEventCallback* callback) {
    end_other(callback);
    let_go();
    owner_ = owner;
    callback_ = callback;
    if (!path || !*path) return false;
    // The speaker's thread posts the end; one from a graph since let go is told to nobody.
    graph_ = std::make_unique<file_speaker>(
        winport::detail::to_utf8(path), [window = window_->GetHWND(), generation = ++generation_] {
            UiLib::PostMessage(window, notify_message(), generation, 0);
        });
    if (!graph_->open_speaker()) {
        let_go();
        return false;
    }
    graph_->set_running(true);
    return true;
}

void audio_graph::pause(const void* owner) {
    if (graph_ && owner == owner_) graph_->set_running(false);
}

void audio_graph::stop(const void* owner) {
    if (!graph_ || owner != owner_) return;
    graph_->set_running(false);
    graph_->close_speaker();
    stopped_ = true;
}

void audio_graph::run(const void* owner) {
    if (!graph_ || owner != owner_ || !graph_->open_speaker()) return;
    graph_->set_running(true);
    stopped_ = false;
}

void audio_graph::release(const void* owner) {
    if (owner == owner_) let_go();
}

void audio_graph::end_other(IPlayEventCallback* callback) {
    // One its owner stopped ended as the owner asked: it hears of no other end.
    if (!graph_ || !callback_ || callback_ == callback || stopped_) return;
    IPlayEventCallback* ended = callback_;
    let_go();
    ended->OnPlayEnd();
}

void audio_graph::forget(IPlayEventCallback* callback) {
    if (callback && callback == callback_) let_go();
}

void audio_graph::let_go() {
    graph_.reset();
    callback_ = nullptr;
    owner_ = nullptr;
    stopped_ = false;
}

void audio_graph::on_notify(uintptr_t generation) {
    // An end posted by a graph since let go belongs to no playback.
    if (!graph_ || generation != generation_ || !callback_) return;
    IPlayEventCallback* ended = std::exchange(callback_, nullptr);
    ended->OnPlayEnd();
}

}  // namespace qel::player
