#include "player/player_interface_impl.h"

#include <cwchar>

#include "player/audio_graph.h"
#include "player/vmsg_player.h"
#include "player/window_player.h"

namespace qel::player {

player_interface_impl::~player_interface_impl() {
    audio_graph::instance().release(this);
    vmsg_player::instance().release(this);
}

bool player_interface_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    add_ref();
    *out = static_cast<player_interface*>(this);
    return true;
}

bool player_interface_impl::show_video(const wchar_t* message_id, const wchar_t* path, bool loop) {
    return window_player_background::instance().show(message_id, path, loop, nullptr);
}

bool player_interface_impl::play_file(const wchar_t* path, IPlayEventCallback* callback) {
    vmsg_player::instance().end_other(callback);
    return audio_graph::instance().play_file(this, path, callback);
}

void player_interface_impl::pause() { audio_graph::instance().pause(this); }
void player_interface_impl::stop() { audio_graph::instance().stop(this); }
void player_interface_impl::run() { audio_graph::instance().run(this); }

bool player_interface_impl::vmsg_play(const wchar_t* path, IPlayEventCallback* callback) {
    audio_graph::instance().end_other(callback);
    return vmsg_player::instance().play(this, path, callback);
}

void player_interface_impl::vmsg_stop() { vmsg_player::instance().stop(this); }
bool player_interface_impl::vmsg_is_playing() { return vmsg_player::instance().is_playing(); }
int player_interface_impl::vmsg_get_duration(const wchar_t* path) { return vmsg_player::instance().duration(path); }

void player_interface_impl::forget_callback(IPlayEventCallback* callback) {
    audio_graph::instance().forget(callback);
    vmsg_player::instance().forget(callback);
}

}  // namespace qel::player
