#include "winport/sound.h"

#include <cstdio>

#include "alsa_sink.h"
#include "winport/utf8.h"

namespace winport {

namespace {

struct SoundState {
    std::mutex mutex;
    std::shared_ptr<SoundSink> sink;
    std::function<void(const std::string&)> log;
};

SoundState& state() {
    static SoundState instance;
    return instance;
}

std::shared_ptr<SoundSink> current_sink() {
    SoundState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.sink) {
        s.sink = std::make_shared<detail::AlsaSink>();
    }
    return s.sink;
}

}  // namespace

namespace detail {

void sound_log(const std::string& line) {
    std::function<void(const std::string&)> log;
    {
        std::lock_guard lock(state().mutex);
        log = state().log;
    }
    if (log) {
        log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace detail

bool PlaySoundW(const wchar_t* sound, void*, unsigned flags) {
    const std::shared_ptr<SoundSink> sink = current_sink();
    if (!sound || !*sound) {
        sink->stop();
        return true;
    }
    if ((flags & SND_NOSTOP) && sink->busy()) {
        return false;
    }
    return sink->play(detail::to_utf8(sound), flags);
}

std::shared_ptr<SoundSink> set_sound_sink(std::shared_ptr<SoundSink> sink) {
    SoundState& s = state();
    std::lock_guard lock(s.mutex);
    std::swap(s.sink, sink);
    return sink;
}

void set_sound_log(std::function<void(const std::string&)> log) {
    std::lock_guard lock(state().mutex);
    state().log = std::move(log);
}

bool RecordingSoundSink::play(const std::string& file, unsigned flags) {
    std::lock_guard lock(mutex_);
    requests_.push_back({false, file, flags});
    return true;
}

void RecordingSoundSink::stop() {
    std::lock_guard lock(mutex_);
    requests_.push_back({true, {}, 0});
    busy_ = false;
}

bool RecordingSoundSink::busy() {
    std::lock_guard lock(mutex_);
    return busy_;
}

void RecordingSoundSink::set_busy(bool busy) {
    std::lock_guard lock(mutex_);
    busy_ = busy;
}

std::vector<RecordingSoundSink::Request> RecordingSoundSink::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int RecordingSoundSink::play_count(const std::string& suffix) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const Request& r : requests_) {
        if (!r.stop && r.file.size() >= suffix.size() &&
            r.file.compare(r.file.size() - suffix.size(), suffix.size(), suffix) == 0) {
            ++count;
        }
    }
    return count;
}

int RecordingSoundSink::stop_count() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const Request& r : requests_) {
        count += r.stop ? 1 : 0;
    }
    return count;
}

void RecordingSoundSink::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

}  // namespace winport
