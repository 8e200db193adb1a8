#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace winport {

// PlaySound flags the callers pass (the Windows values).
constexpr unsigned SND_SYNC = 0x0000;
constexpr unsigned SND_ASYNC = 0x0001;
constexpr unsigned SND_NODEFAULT = 0x0002;
constexpr unsigned SND_LOOP = 0x0008;
constexpr unsigned SND_NOSTOP = 0x0010;
constexpr unsigned SND_FILENAME = 0x00020000;

// Where PlaySoundW's sounds go. The default plays WAV files through ALSA's "default" device; tests
// put a recording sink in its place.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Starts `file` (UTF-8 path) in place of what plays; SND_LOOP repeats it until stopped;
    // without SND_ASYNC the call returns once the sound ended. False: nothing plays.
    virtual bool play(const std::string& file, unsigned flags) = 0;
    virtual void stop() = 0;
    // A sound is still playing.
    virtual bool busy() = 0;
};

// Plays a WAV file (`sound` is a file name: SND_FILENAME is implied, there are no sound
// resources). A null or empty `sound` stops the sound that plays (true). With SND_NOSTOP a call
// while a sound plays is refused (false) and the sound goes on; otherwise the new sound replaces
// it. `module` is ignored.
bool PlaySoundW(const wchar_t* sound, void* module, unsigned flags);

// Replaces the sink (null: the ALSA sink); returns the previous one.
std::shared_ptr<SoundSink> set_sound_sink(std::shared_ptr<SoundSink> sink);

// Where the ALSA sink writes its lines (default: standard error): one line when no sound device
// can be opened (once per process), one per file it cannot play.
void set_sound_log(std::function<void(const std::string&)> log);

// A sink that plays nothing and records every request.
class RecordingSoundSink : public SoundSink {
public:
    struct Request {
        bool stop = false;  // a stop (file empty, flags 0)
        std::string file;
        unsigned flags = 0;
    };
    bool play(const std::string& file, unsigned flags) override;
    void stop() override;
    bool busy() override;

    // What busy() answers until the next stop (false at first: every play ends at once).
    void set_busy(bool busy);
    std::vector<Request> requests() const;
    // Plays of files whose path ends with `suffix` (every play when empty).
    int play_count(const std::string& suffix = {}) const;
    int stop_count() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    bool busy_ = false;
};

}  // namespace winport
