#include "sound_card_driver.h"

#include <algorithm>

#include "winport/utf8.h"

namespace qel::sound {

sound_card_driver::sound_card_driver(sndio::sound_backend& backend, driver_context context)
    : backend_(backend),
      context_(std::move(context)),
      mixer_(backend),
      parts_{
          {mic_list_, mic_, code_microphone, code_microphone_volume},
          {speaker_list_, speaker_, code_speaker, code_speaker_volume},
          {ring_list_, ring_, code_ring, code_ring_volume},
      } {
    mic_.kind = kind_microphone;
    speaker_.kind = kind_speaker;
    ring_.kind = kind_ring;
}

sound_card_driver::~sound_card_driver() {
    stop();
}

sound_card_driver::kind_parts* sound_card_driver::parts(int32_t kind) {
    if (kind < kind_microphone || kind > kind_ring) return nullptr;
    return &parts_[static_cast<size_t>(kind - kind_microphone)];
}

const sound_dev_info& sound_card_driver::record(int32_t kind) const {
    return kind == kind_microphone ? mic_ : kind == kind_speaker ? speaker_ : ring_;
}

const sound_dev_info* sound_card_driver::record_for_code(int32_t code) const {
    switch (code) {
        case code_speaker:
        case code_speaker_volume:
            return &speaker_;
        case code_microphone:
        case code_microphone_volume:
            return &mic_;
        case code_ring:
        case code_ring_volume:
            return &ring_;
        default:
            return nullptr;
    }
}

void sound_card_driver::post(int32_t code) {
    if (context_.post) context_.post(code);
}

bool sound_card_driver::init() {
    if (initialised_) return false;
    initialised_ = true;
    return true;
}

void sound_card_driver::stop() {
    if (stopped_) return;
    stopped_ = true;
    initialised_ = false;
    stop_device_test();
    if (loaded_ && context_.selection_path)
        write_selection_file(context_.selection_path(), mic_list_, speaker_list_);
}

void sound_card_driver::enumerate(bool append) {
    // Nothing fills the ring list: it follows no device class of its own.
    for (const auto& device : backend_.devices(sndio::device_kind::capture))
        mic_list_.add_enumerated(winport::detail::from_utf8(device.description), append);
    for (const auto& device : backend_.devices(sndio::device_kind::playback))
        speaker_list_.add_enumerated(winport::detail::from_utf8(device.description), append);
}

void sound_card_driver::reopen(kind_parts& kind) {
    kind.record.reset();
    kind.record.name = kind.list.in_use_name();
    if (!kind.record.name.empty()) mixer_.open(kind.record);
}

bool sound_card_driver::load_selection(bool with_agc) {
    if (!initialised_) return false;
    if (context_.selection_path) read_selection_file(context_.selection_path(), mic_list_, speaker_list_);
    loaded_ = true;
    enumerate(true);
    for (auto& kind : parts_) {
        kind.record.name = kind.list.in_use_name();
        mixer_.open(kind.record);
    }
    if (with_agc) {
        agc_ = context_.read_agc && context_.read_agc() != 0;
        post(code_agc);
    }
    for (int32_t code : {code_microphone, code_speaker, code_ring}) post(code);
    return true;
}

bool sound_card_driver::select_device_apply(const std::wstring& name, int32_t kind, bool post_device_code) {
    kind_parts* own = parts(kind);
    if (!own) return false;
    if (own->list.select(name)) {
        reopen(*own);
        if (mixer_.refresh_from_mixer(own->record)) post(own->volume_code);
        restart_test_if_running();
    }
    own->record.volume = mixer_.get_volume(own->record);
    if (post_device_code) post(own->device_code);
    post(own->volume_code);
    return true;
}

std::vector<std::wstring> sound_card_driver::device_list(int32_t kind) {
    kind_parts* own = parts(kind);
    return own ? own->list.present_names() : std::vector<std::wstring>{};
}

bool sound_card_driver::remove_device(const std::wstring& name, int32_t kind) {
    kind_parts* own = parts(kind);
    if (!own || !own->list.remove_absent(name)) return false;
    post(own->device_code);
    return true;
}

bool sound_card_driver::move_device(int32_t kind, int answer) {
    if (answer == sound_card_list::move_refused) return false;
    kind_parts& own = *parts(kind);
    post(own.device_code);
    if (answer == sound_card_list::move_changed_in_use && kind != kind_ring) {
        reopen(own);
        restart_test_if_running();
    }
    return true;
}

bool sound_card_driver::move_device_up(const std::wstring& name, int32_t kind) {
    kind_parts* own = parts(kind);
    return own && move_device(kind, own->list.move_up(name));
}

bool sound_card_driver::move_device_down(const std::wstring& name, int32_t kind) {
    kind_parts* own = parts(kind);
    return own && move_device(kind, own->list.move_down(name));
}

void sound_card_driver::set_agc(bool on) {
    if (on == agc_) return;
    agc_ = on;
    if (context_.write_agc) context_.write_agc(on ? 1 : 0);
    post(code_agc);
}

std::wstring sound_card_driver::get_current_device(int32_t kind) {
    if (kind != kind_microphone && kind != kind_speaker) return {};
    return parts(kind)->list.saved_name();
}

void sound_card_driver::refresh() {
    for (auto& kind : parts_) kind.list.mark_all_absent();
    enumerate(false);
    bool reopened = false;
    for (auto& kind : parts_) {
        if (!kind.list.take_change()) continue;
        reopen(kind);
        reopened = reopened || (kind.list.kind() != kind_ring && !kind.record.name.empty());
        post(kind.device_code);
    }
    if (reopened) restart_test_if_running();
    for (auto& kind : parts_) {
        if (kind.record.mixer_id != -1 && mixer_.refresh_from_mixer(kind.record)) post(kind.volume_code);
    }
}

bool sound_card_driver::start_device_test() {
    if (wave_out_ && wave_in_) return true;
    sound_dev_info speaker = speaker_, mic = mic_;
    if (!mixer_.open(speaker) || !mixer_.open(mic)) {
        post(code_no_mixer);
        return false;
    }
    auto queue = std::make_shared<test_block_queue>();
    wave_out_ = sound_card_wave_out::start(backend_, speaker, queue, context_.post_level);
    if (wave_out_) wave_in_ = sound_card_wave_in::start(backend_, mic, queue);
    if (!wave_in_) {
        wave_out_.reset();
        return false;
    }
    return true;
}

bool sound_card_driver::stop_device_test() {
    if (!wave_out_ && !wave_in_) return false;
    wave_in_.reset();  // the recording ends first, then what it queued stops playing
    wave_out_.reset();
    return true;
}

void sound_card_driver::restart_test_if_running() {
    if (stop_device_test()) start_device_test();
}

namespace {

int clamp_percent(int percent) {
    return std::clamp(percent, 0, 100);
}

}  // namespace

// A setter changes the record and announces it only when the device took the value.
void sound_card_driver::set_volume_mirrored(kind_parts& own, kind_parts& other, int percent) {
    const int value = clamp_percent(percent);
    if (!mixer_.set_volume(own.record, value)) return;
    own.record.volume = value;
    post(own.volume_code);
    if (own.record.name == other.record.name) {
        other.record.volume = value;
        post(other.volume_code);
    }
}

void sound_card_driver::set_volume_a(int percent) {
    const int value = clamp_percent(percent);
    if (!mixer_.set_volume(mic_, value)) return;
    mic_.volume = value;
    post(code_microphone_volume);
}

void sound_card_driver::set_volume_b(int percent) {
    set_volume_mirrored(*parts(kind_speaker), *parts(kind_ring), percent);
}

void sound_card_driver::set_volume_c(int percent) {
    set_volume_mirrored(*parts(kind_ring), *parts(kind_speaker), percent);
}

int sound_card_driver::get_volume_a() {
    return mic_.volume = mixer_.get_volume(mic_);
}

int sound_card_driver::get_volume_b() {
    return speaker_.volume = mixer_.get_volume(speaker_);
}

int sound_card_driver::get_volume_c() {
    return mixer_.get_volume(ring_);
}

void sound_card_driver::set_mute_a(bool mute) {
    if (!mixer_.set_mute(mic_, mute)) return;
    mic_.mute = mute ? 1 : 0;
    post(code_microphone);
}

void sound_card_driver::set_mute_b(bool mute) {
    if (!mixer_.set_mute(speaker_, mute)) return;
    speaker_.mute = mute ? 1 : 0;
    post(code_speaker);
    if (speaker_.name == ring_.name) {
        ring_.mute = speaker_.mute;
        post(code_ring);
    }
}

namespace {

int mute_of(sound_mixer& mixer, sound_dev_info& record) {
    int out = -1;
    mixer.get_mute(record, out);
    return out;
}

}  // namespace

int sound_card_driver::get_mute_a() {
    return mute_of(mixer_, mic_);
}

int sound_card_driver::get_mute_b() {
    return mute_of(mixer_, speaker_);
}

int sound_card_driver::get_mute_c() {
    return mute_of(mixer_, ring_);
}

}  // namespace qel::sound
