#include "player/vmsg_player.h"

#include "gstaudio/decode_file.h"
#include "player/plugin_context.h"
#include "uilib/window.h"
#include "winport/utf8.h"

namespace qel::player {
namespace {

// Length reads decode at a low rate; a voice message is far shorter than this.
constexpr int length_rate = 8000;
constexpr size_t length_limit = static_cast<size_t>(length_rate) * 60 * 60;

}  // namespace

class vmsg_player::window : public UiLib::CWindowWnd {
public:
    explicit window(vmsg_player& owner) : owner_(owner) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"__VmsgPlayer__"; }

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override {
        if (message == UiLib::WM_TIMER && wparam == end_timer) owner_.on_end_timer();
        return CWindowWnd::HandleMessage(message, wparam, lparam);
    }

private:
    vmsg_player& owner_;
};

vmsg_player& vmsg_player::instance() {
    static vmsg_player* player = new vmsg_player;  // lives as long as the process, as its window
    return *player;
}

vmsg_player::vmsg_player() : window_(std::make_unique<window>(*this)) {
    window_->Create(nullptr, L"", UiLib::WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
}

vmsg_player::~vmsg_player() = default;

sipua::if_vmsg_api* vmsg_player::api() {
    sipua::get_vmsg_api_fn entry = context().vmsg_api;
    return entry ? entry() : nullptr;
}

bool vmsg_player::still_playing(sipua::if_vmsg_api& object) { return object.position_ms() < object.length_ms(); }

bool vmsg_player::play(const wchar_t* path, IPlayEventCallback* callback) {
    sipua::if_vmsg_api* object = api();
    if (!object) return false;
    if (callback_ && callback_ != callback && still_playing(*object)) {
        object->stop();
        callback_->OnPlayEnd();
        UiLib::KillTimer(window_->GetHWND(), end_timer);
    }
    callback_ = callback;
    stopped_by_caller_ = false;
    const std::string file = path ? winport::detail::to_utf8(path) : std::string();
    if (object->open(file.c_str()) != 0 || object->play() != 0) {
        if (callback) callback->OnPlayEnd();
        return false;
    }
    UiLib::SetTimer(window_->GetHWND(), end_timer, end_poll_ms);
    return true;
}

void vmsg_player::on_end_timer() {
    sipua::if_vmsg_api* object = api();
    if (!object || still_playing(*object) || !callback_) return;
    if (!stopped_by_caller_) {
        object->stop();
        callback_->OnPlayEnd();
    }
    UiLib::KillTimer(window_->GetHWND(), end_timer);
    stopped_by_caller_ = false;
}

void vmsg_player::stop() {
    sipua::if_vmsg_api* object = api();
    if (!object) return;
    stopped_by_caller_ = true;
    object->stop();
}

void vmsg_player::forget(IPlayEventCallback* callback) {
    if (!callback || callback != callback_) return;
    if (sipua::if_vmsg_api* object = api()) object->stop();
    UiLib::KillTimer(window_->GetHWND(), end_timer);
    callback_ = nullptr;
    stopped_by_caller_ = false;
}

bool vmsg_player::is_playing() {
    sipua::if_vmsg_api* object = api();
    return object && still_playing(*object);
}

int vmsg_player::duration(const wchar_t* path) {
    if (!api() || !path) return 0;
    std::optional<std::vector<int16_t>> samples = gstaudio::decode_file(winport::detail::to_utf8(path), length_rate, length_limit);
    return samples ? static_cast<int>(samples->size() / length_rate) : 0;
}

}  // namespace qel::player
