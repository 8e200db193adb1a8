// The call side of the session manager: the session list, the call operations on the SIP user
// agent, the line read-outs, the admission of incoming calls, tones and devices.
#include <algorithm>
#include <ctime>

#include "callpad_events.h"
#include "framework/text.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/sound_card_interface.h"
#include "number_event.h"
#include "number_helpers.h"
#include "session_manager.h"
#include "sipua/play.h"
#include "sipua/rtp_session.h"
#include "sipua/sip_api.h"
#include "winport/clock.h"

namespace qel::callpad {
namespace {

constexpr uint32_t device_manager_id = 0x181022;

std::string ansi(const std::wstring& text) {
    return kx::utility::wide_to_ansi(text.c_str());
}

// The prompt file of an end reason; none for the others.
const wchar_t* end_tone_file(int32_t reason) {
    // Reason 3 and values outside 1 to 6 have no file and give an empty name.
    switch (reason) {
        case 1: return L"sound/payment_required.wav";
        case 2: return L"sound/number_wrong.wav";
        case 4: return L"sound/no_response.wav";
        case 5: return L"sound/offline.wav";
        case 6: return L"sound/busy.wav";
        default: return L"";
    }
}

}  // namespace

std::unique_ptr<session_info> session_manager::make_session(uint32_t line) const {
    return line ? std::make_unique<session_info>(env_.sip, env_.play, line)
                : std::make_unique<session_info>(env_.sip, env_.play);
}

// Returns the first match in list order, whether active or ended. The list keeps ownership, so the
// pointer is good only until that session is removed or the list is cleared.
session_info* session_manager::find_session(const std::wstring& number) const {
    for (const auto& s : sessions_)
        if (s->number == number) return s.get();
    return nullptr;
}

// An ended session can share its number with a newer active one, because add_session() refuses
// active duplicates only. This lookup passes over the active one.
session_info* session_manager::find_ended_session(const std::wstring& number) const {
    for (const auto& s : sessions_)
        if (s->number == number && !s->active()) return s.get();
    return nullptr;
}

session_info* session_manager::first_ended_session() const {
    for (const auto& s : sessions_)
        if (!s->active()) return s.get();
    return nullptr;
}

bool session_manager::has_active_session(const std::wstring& number) const {
    return std::any_of(sessions_.begin(), sessions_.end(),
                       [&](const auto& s) { return s->number == number && s->active(); });
}

bool session_manager::add_session(std::unique_ptr<session_info> session) {
    // At most one active session per number is let in. A refused session is destroyed on return,
    // since the parameter owns it, so pointers the caller took from it are then dangling.
    if (!session || has_active_session(session->number)) return false;
    sessions_.push_back(std::move(session));
    return true;
}

// These times belong to the whole group of calls and feed the joined row of write_call_records().
// Zero marks them as not set, which is how on_incoming_call() knows that it handles the first
// start.
void session_manager::zero_times() {
    first_start_time_ = first_connect_time_ = last_end_time_ = 0;
}

void session_manager::remove_session(const std::wstring& number) {
    // Takes out the first session with the number, active or not. References into that session,
    // its number included, end with it.
    const auto found = std::find_if(sessions_.begin(), sessions_.end(), [&](const auto& s) { return s->number == number; });
    // Erasing the end iterator would be undefined, so an unknown number leaves the list as it is.
    // The group times are reset in both cases.
    if (found != sessions_.end()) sessions_.erase(found);
    zero_times();
}

void session_manager::clear_sessions() {
    sessions_.clear();
    zero_times();
}

// Voice and video are counted together, so this equals active_voice_count() plus
// active_video_count().
int session_manager::active_call_count() const {
    return int(std::count_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return s->active(); }));
}

int session_manager::active_voice_count() const {
    return int(std::count_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return s->active() && !s->video(); }));
}

int session_manager::active_video_count() const {
    return int(std::count_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return s->active() && s->video(); }));
}

// Talking is narrower than active: a session that is still calling is not returned here, though
// the counts above can include it.
session_info* session_manager::talking_voice_session() const {
    for (const auto& s : sessions_)
        if (!s->video() && s->state == state_talking) return s.get();
    return nullptr;
}

session_info* session_manager::talking_video_session() const {
    for (const auto& s : sessions_)
        if (s->video() && s->state == state_talking) return s.get();
    return nullptr;
}

bool session_manager::has_active_incoming_voice() const {
    return std::any_of(sessions_.begin(), sessions_.end(),
                       [](const auto& s) { return !s->video() && s->direction == direction_in && s->active(); });
}

// The caller's map is added to and not emptied first. Video calls and ended sessions are left out,
// so the map can hold fewer entries than active_call_count() reports.
void session_manager::fill_active_calls(kx::istr2str_map* calls) const {
    if (!calls) return;
    for (const auto& s : sessions_) {
        if (s->video() || !s->active()) continue;
        if (!calls->insert(s->number.c_str(), s->name.c_str(), true)) calls->set_value(s->name.c_str());
    }
}

uint32_t session_manager::dial(const std::wstring& number) {
    if (!env_.sip) return 0;
    // The result is the agent's line, with 0 for failure; a missing agent gives 0 as well. No
    // session is made here, so the caller has to add one. video_call() differs in the last
    // argument, 3 in place of 1.
    const uint32_t line = env_.sip->dial(reg_line_, ansi(number).c_str(), 1);
    // The number is the user's own business: its length only.
    if (line)
        QEL_LOG_DEBUG(L"session_manager::dial(): ok, phone[%zu], line[%d]", number.size(), int(line));
    else
        QEL_LOG_DEBUG(L"session_manager::dial(): fail, phone[%zu]", number.size());
    return line;
}

uint32_t session_manager::video_call(const std::wstring& number) {
    if (!env_.sip) return 0;
    const uint32_t line = env_.sip->dial(reg_line_, ansi(number).c_str(), 3);
    if (line)
        QEL_LOG_DEBUG(L"session_manager::video_call(): ok, phone[%zu], line[%d]", number.size(), int(line));
    else
        QEL_LOG_DEBUG(L"session_manager::video_call(): fail, phone[%zu]", number.size());
    return line;
}

bool session_manager::answer(uint32_t line) {
    if (!env_.sip) return false;
    const bool ok = env_.sip->answer(line);
    // Just the failure is logged, and get_line_phone() is asked for the number because the caller
    // passes nothing but the line.
    if (!ok) QEL_LOG_DEBUG(L"session_manager::answer(): faile, phone[%zu], line[%d]", get_line_phone(line).size(), int(line));
    return ok;
}

bool session_manager::hangup(uint32_t line) {
    if (!env_.sip) return false;
    const bool ok = env_.sip->hangup(line);
    if (!ok) QEL_LOG_DEBUG(L"session_manager::hangup(): fail, line[%d]", int(line));
    return ok;
}

// The other party's number as the agent knows it, independent of the session list. An empty result
// can mean no agent, a failed query or an unknown kind of line.
std::wstring session_manager::get_line_phone(uint32_t line) {
    if (!env_.sip) return {};
    sipua::sip_line_info info{};
    if (!env_.sip->get_line(line, &info)) {
        QEL_LOG_DEBUG(L"session_manager::get_line_phone(): faile line[%d]", int(line));
        return {};
    }
    // Which end is the other party depends on the kind of line: kinds 1 and 3 take the sender,
    // kind 2 the receiver.
    if (info.line_kind == 1 || info.line_kind == 3) return kx::utility::ansi_to_wide(info.from_user);
    if (info.line_kind == 2) return kx::utility::ansi_to_wide(info.to_user);
    QEL_LOG_DEBUG(L"session_manager::get_line_phone(): unknown sip_line_type, line[%d]", int(line));
    return {};
}

// Three outcomes must be told apart: 0 without an agent, -1 when the line cannot be queried,
// otherwise the status code of the response.
int32_t session_manager::get_line_respond_code(uint32_t line) {
    if (!env_.sip) return 0;
    sipua::sip_status status{};
    if (!env_.sip->get_line_respond(line, &status)) {
        QEL_LOG_DEBUG(L"session_manager::get_line_respond_code(): faile, line[%d]", int(line));
        return -1;
    }
    return status.code;
}

bool session_manager::is_videomode(uint32_t line) {
    if (!env_.sip) return false;
    sipua::sip_line_info info{};
    if (!env_.sip->get_line(line, &info)) {
        QEL_LOG_DEBUG(L"session_manager::is_videomode(): sip get_line() fail, line[%d]", int(line));
        return false;
    }
    // Video is one bit of a mask, so a media kind of 3 is video (3 & 2 is 2) and 1 is not (1 & 2
    // is 0). Comparing for equality with 2 would miss the mixed kind.
    return (info.media_kind & 2) != 0;
}

bool session_manager::send_dtmf(const std::wstring& text) {
    // One key at a time: a longer or empty text is refused whole and not sent in part.
    if (!env_.sip || text.size() != 1) return false;
    session_info* talking = talking_voice_session();
    // The tone travels in the media stream of the talking voice session, so a call still ringing,
    // or a video call, cannot take it.
    sipua::if_rtp_session* media = talking ? env_.sip->get_stream_stats(talking->line) : nullptr;
    if (!media) return false;
    const std::string digit = ansi(text);
    return media->send_dtmf(digit.c_str(), digit.size()) > 0;
}

bool session_manager::start_media(session_info& session) {
    // Both halves are started before the results are joined. Written as one && expression, a
    // player that failed would keep the sender from being started.
    const bool playing = session.StartPlayerRtp();
    const bool sending = session.StartSenderRtp();
    return playing && sending;
}

void session_manager::play_err_sound(const std::wstring& path) {
    if (path.empty()) {
        QEL_LOG_DEBUG(L"session_manager::play_err_sound(): invalid param");
        return;
    }
    tones_.PlayErrSound(path);
}

void session_manager::play_end_tone(int32_t reason) {
    // The separator is added just when it is missing: with "/opt/app" reason 6 plays
    // "/opt/app/sound/busy.wav", and "/opt/app/" gives the same path. An empty folder stays empty,
    // which leaves the path relative.
    const std::wstring folder = env_.program_folder.empty() || env_.program_folder.back() == L'/'
                                    ? env_.program_folder
                                    : env_.program_folder + L"/";
    play_err_sound(folder + end_tone_file(reason));
}

// Null without a play factory. The result is untyped, and the callers cast it to
// if_device_manager, so the id and that type have to stay in step.
void* session_manager::device_manager() const {
    return env_.play ? env_.play->object_by_id(device_manager_id) : nullptr;
}

// An empty name, a missing factory and a missing device manager each end in a log line and leave
// the microphone as it was. Nothing is returned, so callers cannot tell whether the switch worked.
void session_manager::set_mic_dev(const std::wstring& name) {
    if (name.empty()) {
        QEL_LOG_DEBUG(L"session_manager::set_mic_dev(): mic dev null");
        return;
    }
    if (!env_.play) {
        QEL_LOG_DEBUG(L"session_manager::set_mic_dev(): fail, play factory null, mic[%ls]", name.c_str());
        return;
    }
    auto* devices = static_cast<sipua::if_device_manager*>(device_manager());
    if (!devices) {
        QEL_LOG_DEBUG(L"session_manager::set_mic_dev(): fail, device manager interface null, mic[%ls]", name.c_str());
        return;
    }
    // The microphone is switched inside the log argument: use_microphone() runs while the message
    // is being chosen. Taking out this log statement would take out the switch too.
    QEL_LOG_DEBUG(devices->use_microphone(ansi(name).c_str()) ? L"session_manager::set_mic_dev(): set sdk mic[%ls] success"
                                                              : L"session_manager::set_mic_dev(): set sdk mic[%ls] fail",
                  name.c_str());
}

void session_manager::set_speaker_dev(const std::wstring& name) {
    if (name.empty()) {
        QEL_LOG_DEBUG(L"session_manager::set_speaker_dev(): speaker dev null");
        return;
    }
    if (!env_.play) {
        QEL_LOG_DEBUG(L"session_manager::set_speaker_dev(): fail, play factory null, speaker[%ls]", name.c_str());
        return;
    }
    auto* devices = static_cast<sipua::if_device_manager*>(device_manager());
    if (!devices) {
        QEL_LOG_DEBUG(L"session_manager::set_speaker_dev(): fail, device manager interface null, speaker[%ls]",
                      name.c_str());
        return;
    }
    // As with the microphone, use_speaker() is called while the log text is chosen, so this
    // statement does the real work.
    QEL_LOG_DEBUG(devices->use_speaker(ansi(name).c_str())
                      ? L"session_manager::set_speaker_dev(): set sdk speaker[%ls] success"
                      : L"session_manager::set_speaker_dev(): set sdk speaker[%ls] fail",
                  name.c_str());
}

// The flags are bits: 1 sets the microphone, 2 the speaker, 3 both. Without a sound service
// nothing is changed.
void session_manager::InitSdkMicSpeaker(int flags) {
    if (!env_.sound) return;
    // Picks the device of one kind: the user's current choice if it is still in the list,
    // otherwise the first named one. With A, B and C present, a choice of B gives B and a choice
    // of D, since unplugged, gives A. No list or an empty one gives an empty name.
    const auto candidate = [this](int32_t kind) {
        std::wstring first;
        std::wstring chosen;
        kx::ivec_str* names = nullptr;
        if (env_.sound->get_device_list(&names, kind) && names) {
            const std::wstring wanted = env_.sound->get_current_device(kind);
            for (names->move_first(); !names->is_end(); names->move_next()) {
                const std::wstring name = names->get() ? names->get() : L"";
                if (first.empty()) first = name;
                if (!wanted.empty() && name == wanted) chosen = name;
            }
            // The list is ours to release; the names were copied into strings before this.
            names->release();
        }
        return chosen.empty() ? first : chosen;
    };
    if (flags & 1) {
        const std::wstring mic = candidate(1);
        if (mic.empty())
            QEL_LOG_DEBUG(L"session_manager::InitSdkMicSpeaker(): no valid mic");
        else
            set_mic_dev(mic);
    }
    if (flags & 2) {
        const std::wstring speaker = candidate(2);
        if (speaker.empty())
            QEL_LOG_DEBUG(L"session_manager::InitSdkMicSpeaker(): no valid speaker");
        else
            set_speaker_dev(speaker);
    }
}

// Names are appended, so a caller wanting a fresh list passes an empty vector. The result counts
// the names added by this call.
int session_manager::get_camera_list(std::vector<std::wstring>& names) {
    if (!env_.sip || !env_.play) return 0;
    auto* devices = static_cast<sipua::if_device_manager*>(device_manager());
    sipua::if_camera_list* cameras = devices ? devices->camera_list() : nullptr;
    if (!cameras) return 0;
    // The reported count is bounded on both sides: a negative one becomes 0 and a large one stops
    // at camera_limit.
    const int count = std::clamp(cameras->count(), 0, camera_limit);
    for (int i = 0; i < count; ++i) {
        const char* name = cameras->name(i);
        // A camera without a name still gets an empty entry, which keeps positions in the vector
        // equal to the device indexes when the vector started empty.
        names.push_back(kx::utility::ansi_to_wide(name ? name : ""));
    }
    cameras->release();
    return count;
}

void session_manager::on_sound_change(UiLib::EventArgs& args) {
    // wParam is read as a pointer to the message, so the event id has to be checked before the
    // cast; another event may carry a plain number there.
    if (args.id != sound_device_change_event || !args.wParam) return;
    auto* message = reinterpret_cast<sound::isound_card_msg*>(args.wParam);
    // The message types and the flags run crosswise: type 2 is the microphone, which is flag 1,
    // and type 1 is the speaker, which is flag 2.
    if (message->snd_msg_type == 2) {
        QEL_LOG_DEBUG(L"session_manager::OnEventSndCardChange(): mic changed");
        InitSdkMicSpeaker(1);
    } else if (message->snd_msg_type == 1) {
        QEL_LOG_DEBUG(L"session_manager::OnEventSndCardChange(): speaker changed");
        InitSdkMicSpeaker(2);
    }
}

void session_manager::post_number(int32_t event, const std::wstring& number, intptr_t lparam) {
    // Without an event centre the event is dropped silently.
    if (env_.events) post_number_event(*env_.events, event, number.c_str(), lparam);
}

// Admits or refuses a call that is already ringing in the agent. A refused call is hung up before
// a session exists, so it leaves no history row and posts no event. An admitted one becomes a
// session first and is announced after that, because the handlers look it up by number.
void session_manager::on_incoming_call(uint32_t line, const std::wstring& number, bool video) {
    QEL_TRACE_SCOPE(L"session_manager::DoSipEventIncoming()");
    // The number is the caller's: only its length goes to the log.
    const size_t shown = number.size();
    if (number.empty()) {
        QEL_LOG_DEBUG(L"session_manager::DoSipEventIncoming(): phone is empty, line[%d]", int(line));
        // Never admitted, the call would ring in the agent with its slot taken until the caller gave up.
        hangup(line);
        return;
    }
    // Voice is refused while a video or a voice call is active. Two separate tests are kept so
    // that the log tells which one it was.
    if (!video && active_video_count() > 0) {
        QEL_LOG_DEBUG(L"session_manager::DoSipEventIncoming(): [voice] -> [%zu], line[%d], has video calling, do auto "
                      L"hangup",
                      shown, int(line));
        hangup(line);
        return;
    }
    if (!video && active_voice_count() > 0) {
        QEL_LOG_DEBUG(L"session_manager::DoSipEventIncoming(): [voice] -> [%zu], line[%d], has one line unclose, do "
                      L"auto hangup",
                      shown, int(line));
        hangup(line);
        return;
    }
    // Video needs the user free of calls of both kinds, hence the total count.
    if (video && active_call_count() > 0) {
        QEL_LOG_DEBUG(L"session_manager::DoSipEventIncoming(): [video] -> [%zu], line[%d], has one calling, do auto "
                      L"hangup",
                      shown, int(line));
        hangup(line);
        return;
    }
    std::wstring user_id;
    std::wstring name;
    if (env_.globals) find_peer(*env_.globals, number, user_id, name);
    // A caller without a known name is shown as a stranger in the user's language; the user id
    // stays as find_peer() left it.
    if (name.empty() && env_.language) name = env_.language(L"callpad", L"stranger");

    std::unique_ptr<session_info> session = make_session(video ? 0 : line);
    session->dialled_number = session->number = number;
    session->user_id = user_id;
    session->name = name;
    session->line = line;
    session->direction = direction_in;
    session->state = state_calling;
    session->media = video ? media_video : media_voice;
    session->start_time = now_seconds();
    // Set by the first call of a group and then kept, so the joined history row starts at the
    // earliest call.
    if (first_start_time_ == 0) first_start_time_ = session->start_time;
    // The plain pointer is taken before the move, which empties `session`. It stays valid while
    // the list holds the session.
    session_info* admitted = session.get();
    // On refusal the session is already destroyed, so nothing below may touch `admitted`.
    if (!add_session(std::move(session))) return;

    if (video) {
        QEL_LOG_DEBUG(L"session_manager::DoSipEventIncoming(): [video] -> [%zu], line[%d]", shown, int(line));
        post_number(EVT_PHONE_VIDEO_INCOMING, number);
        return;
    }
    // Video has returned by now, so the answer mode governs voice alone. Without a callback the
    // mode is 0, which rings normally like other unlisted values.
    switch (env_.answer_mode ? env_.answer_mode() : 0) {
        case 1:
            QEL_LOG_DEBUG(L"session_manager::DoSipEventIncoming(): [voice] -> [%zu], line[%d], auto pickup", shown,
                          int(line));
            post_number(EVT_PHONE_VOICE_AUTO_PICKUP, number);
            return;
        case 2:
            QEL_LOG_DEBUG(L"session_manager::DoSipEventIncoming(): [voice] -> [%zu], line[%d], no disturb, do auto "
                          L"hangup",
                          shown, int(line));
            // Do not disturb runs a whole call in one go. The end time and result are set before
            // record_call(), which copies them into the row, and remove_session() comes last
            // because recording finds the session by number and `admitted` dangles afterwards.
            admitted->end_time = now_seconds();
            if (!has_talking_voice()) admitted->result = result_not_answered;
            admitted->UninitMedia();
            hangup(line);
            record_call(number);
            remove_session(number);
            // The history has just gained a row without a window taking part, so the list is told
            // to reload.
            if (env_.events) env_.events->PostEvent(EVT_PHONE_REFRESH_LIST);
            return;
        default:
            QEL_LOG_DEBUG(L"session_manager::DoSipEventIncoming(): [voice] -> [%zu], line[%d]", shown, int(line));
            post_number(EVT_PHONE_VOICE_INCOMING, number);
            return;
    }
}

}  // namespace qel::callpad
