#include "player/player_interface_impl.h"

#include <cwchar>

#include "player/audio_graph.h"
#include "player/vmsg_player.h"
#include "player/window_player.h"

namespace qel::player {

// Only playing makes a player (and its window): a call that ends, stops or asks about a playback
// has nothing to do before one was made, and the objects that go as the program ends (a
// conversation's controls forgetting their callbacks, this object's release) must make none.
namespace {

template <typename Player, typename Call>
void if_made(Call call) {
    if (Player* player = Player::made()) call(*player);
}

}  // namespace

player_interface_impl::~player_interface_impl() {
    if_made<audio_graph>([this](audio_graph& graph) { graph.release(this); });
    if_made<vmsg_player>([this](vmsg_player& player) { player.release(this); });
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
    if_made<vmsg_player>([callback](vmsg_player& player) { player.end_other(callback); });
    return audio_graph::instance().play_file(this, path, callback);
}

void player_interface_impl::pause() {
    if_made<audio_graph>([this](audio_graph& graph) { graph.pause(this); });
}
void player_interface_impl::stop() {
    if_made<audio_graph>([this](audio_graph& graph) { graph.stop(this); });
}
void player_interface_impl::run() {
    if_made<audio_graph>([this](audio_graph& graph) { graph.run(this); });
}

bool player_interface_impl::vmsg_play(const wchar_t* path, IPlayEventCallback* callback) {
    if_made<audio_graph>([callback](audio_graph& graph) { graph.end_other(callback); });
    return vmsg_player::instance().play(this, path, callback);
}

void player_interface_impl::vmsg_stop() {
    if_made<vmsg_player>([this](vmsg_player& player) { player.stop(this); });
}
bool player_interface_impl::vmsg_is_playing() {
    vmsg_player* player = vmsg_player::made();
    return player && player->is_playing();
}
int player_interface_impl::vmsg_get_duration(const wchar_t* path) { return vmsg_player::instance().duration(path); }

void player_interface_impl::forget_callback(IPlayEventCallback* callback) {
    if_made<audio_graph>([callback](audio_graph& graph) { graph.forget(callback); });
    if_made<vmsg_player>([callback](vmsg_player& player) { player.forget(callback); });
}

}  // namespace qel::player
