/*
 * Starts, stops and switches voice playback from the view's rows, opens videos in the player and
 * writes a read flag into a message's extend data. ToggleVoice handles the animation and then
 * hands the file to PlayVoice, which picks one of two player engines by the file extension. The
 * choice stays in m_bVoiceMessageEngine, so a later stop reaches the engine that was started. The
 * read flag is written before the path is looked at, so a message with a missing file still counts
 * as read.
 */
#include <cwctype>
#include <filesystem>
#include <uilib/paint_manager.h>

#include "interface/pub/iim_im.h"
#include "talkpane/data_manager.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_texts.h"
#include "talkpane/richtext/media_items.h"
#include "talkpane/util.h"

// Voice messages play in the view (one animates at a time) and video messages open the player's
// window; a received message is marked heard. Without the player plug-in only the animation and
// the read state change.
namespace UiLib::RichUI {

namespace {

void StopAnimation(CVoiceItem& item) {
    if (item.GetManager()) item.SetPlaying(false);
    item.Invalidate();
}

// Takes the text after the last dot and ignores case, so "a.b.vmsg" matches, while a path with no
// dot never does.
bool IsVoiceMessageFile(const std::wstring& path) {
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    std::wstring extension = path.substr(dot + 1);
    for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towupper(c));
    return extension == L"VMSG";
}

}  // namespace

void CBubbleChatCtl::AskPlayer() {
    m_player = qel::talkpane::ask_module<qel::player::player_interface>(qel::kx::module_ids::player);
}

// Looks the pointer up among the view's current rows. m_pPlayingVoice keeps its value when
// playback ends, so callers ask here before they touch it.
bool CBubbleChatCtl::Shows(const CControlUI* item) const {
    return item && GetItemIndex(const_cast<CControlUI*>(item)) >= 0;
}

// A second click on the playing row stops animation and engine and returns early. A click on a
// different row ends the old row's animation and falls through to start the new one.
void CBubbleChatCtl::ToggleVoice(CVoiceItem& item, const std::wstring& path, const std::wstring& msg_id, bool own) {
    if (m_pPlayingVoice && Shows(m_pPlayingVoice)) {
        if (m_pPlayingVoice != &item) {
            StopAnimation(*m_pPlayingVoice);
        } else if (item.IsPlaying()) {
            StopAnimation(item);
            if (m_player) {
                if (m_bVoiceMessageEngine)
                    m_player->vmsg_stop();
                else
                    m_player->stop();
            }
            return;
        }
    }
    if (!item.IsPlaying()) item.m_nReadState = voice_read_done;
    item.SetPlaying(!item.IsPlaying());
    m_pPlayingVoice = &item;
    PlayVoice(path, msg_id, own);
}

void CBubbleChatCtl::PlayVoice(const std::wstring& path, const std::wstring& msg_id, bool own) {
    if (!own) MarkMessageRead(msg_id);
    if (path.empty() || !m_player) return;
    std::error_code error;
    // With the error_code overload a failed lookup gives false instead of an exception, so it ends
    // in the same prompt as a missing file.
    if (!std::filesystem::is_regular_file(qel::talkpane::to_narrow(path), error)) {
        bubble_texts::show_prompt(GetManager(), bubble_texts::view_text(L"file_not_exist"));
        return;
    }
    m_bVoiceMessageEngine = IsVoiceMessageFile(path);
    bool started = false;
    if (m_bVoiceMessageEngine) {
        // The engine that is not chosen is stopped first, so changing from one file kind to the
        // other does not leave the earlier sound running.
        m_player->stop();
        started = m_player->vmsg_play(path.c_str(), this);
    } else {
        m_player->vmsg_stop();
        started = m_player->play_file(path.c_str(), this);
    }
    if (!started) bubble_texts::show_prompt(GetManager(), bubble_texts::view_text(L"msgbox_text_play_audio_err"));
}

void CBubbleChatCtl::PlayVideo(const std::wstring& path, const std::wstring& msg_id, bool own) {
    if (!own) MarkMessageRead(msg_id);
    if (!path.empty() && m_player) m_player->show_video(msg_id.c_str(), path.c_str(), true);
}

void CBubbleChatCtl::MarkMessageRead(const std::wstring& msg_id) {
    auto* im = qel::talkpane::services().im;
    if (!im || msg_id.empty()) return;
    std::string extend = im->GetExtendDataById(msg_id);
    bool found = true;
    qel::talkpane::data_manager::json_set_bool(extend, L"IsRead", found);
    // The data is written back only if json_set_bool has turned found to false; while it stays
    // true there is no update.
    if (!found) im->UpdateExtendDataAsync(msg_id, extend);
}

void CBubbleChatCtl::OnPlayEnd() {
    if (m_pPlayingVoice && Shows(m_pPlayingVoice) && m_pPlayingVoice->GetManager()) m_pPlayingVoice->SetPlaying(false);
}

}  // namespace UiLib::RichUI
