/*
 * Hands callpad play objects that do no media work and turn many of the calls made on them into
 * lines of text. The factory methods return small objects holding a reference to the recorder,
 * whose note() appends to one list; a test then reads that list through lines() or has() and
 * empties it with clear(). A mutex guards the list, so lines may come from several threads, while
 * the camera and render counters lie outside it. The objects delete themselves in release(), and
 * some still reach the recorder there, so the recorder must outlive what it made.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sipua/play.h"

// A stand-in for the outside play library: every object it makes records what callpad asks of
// it (wave files loaded and played, players and senders run, devices chosen) as lines.
class recording_play final : public sipua::play_factory, public sipua::if_device_manager {
public:
    int init(int version) override {
        note("init " + std::to_string(version));
        return 0;
    }
    void shutdown() override { note("shutdown"); }
    // The cast comes before the conversion to void*: the device manager is the second base, so its
    // address may differ from that of the whole object, and a caller casting the void* back needs
    // the base's own address.
    void* object_by_id(uint32_t id) override {
        return id == 0x181022 ? static_cast<sipua::if_device_manager*>(this) : nullptr;
    }
    sipua::if_stream_player* new_stream_player() override { return new player(*this); }
    sipua::if_stream_sender* new_stream_sender() override { return new sender(*this); }
    sipua::if_wave_player* new_wave_player() override { return new wave(*this); }
    // live_renders goes up here and down in render::release(), so 0 means that no render is left
    // unreleased. renders_made only grows: the first render is number 1, and a number is not used
    // again after a release.
    sipua::if_video_render* new_video_render(void* window) override {
        ++live_renders;
        return new render(*this, ++renders_made, window);
    }
    // The name must not be null, as it is appended to a std::string. The callback is dropped, so
    // the window never reports anything back.
    sipua::if_video_window* new_video_window(const char* name, void*, sipua::if_video_window::Callback*) override {
        note(std::string("window ") + name);
        return new window(*this);
    }
    bool use_speaker(const char* name) override {
        note(std::string("speaker ") + name);
        return true;
    }
    bool use_microphone(const char* name) override {
        note(std::string("microphone ") + name);
        return true;
    }
    // `cameras` named "camera 0", "camera 1", ...; none: no enumeration at all.
    sipua::if_camera_list* camera_list() override { return cameras > 0 ? new camera_names(*this, cameras) : nullptr; }
    sipua::if_camera_capture* new_camera_capture() override { return nullptr; }

    // Read when camera_list() is called; a list already handed out keeps the total it was made
    // with.
    int cameras = 0;
    int live_renders = 0;
    int renders_made = 0;

    // A copy taken under the lock, so the caller can walk it while other threads go on adding
    // lines.
    std::vector<std::string> lines() {
        std::lock_guard guard(lock_);
        return lines_;
    }
    // Matches whole lines only: "play" does not find "play ring.wav".
    bool has(const std::string& line) {
        std::lock_guard guard(lock_);
        for (const auto& l : lines_)
            if (l == line) return true;
        return false;
    }
    // Empties the lines alone; live_renders and renders_made keep their values, so render numbers
    // run on after it.
    void clear() {
        std::lock_guard guard(lock_);
        lines_.clear();
    }
    void note(const std::string& line) {
        std::lock_guard guard(lock_);
        lines_.push_back(line);
    }

private:
    struct player final : sipua::if_stream_player {
        explicit player(recording_play& owner) : owner(owner) {}
        void release() override { delete this; }
        void set_render(void*) override {}
        // A null session still counts as a successful run; only the line tells the two cases
        // apart.
        bool run(sipua::if_rtp_session* session) override {
            owner.note(session ? "player run" : "player run without session");
            return true;
        }
        void stop() override { owner.note("player stop"); }
        int received_volume() override { return 0; }
        void* query(uint32_t) override { return nullptr; }
        recording_play& owner;
    };
    struct sender final : sipua::if_stream_sender {
        explicit sender(recording_play& owner) : owner(owner) {}
        void release() override { delete this; }
        bool run(sipua::if_rtp_session* session) override {
            owner.note(session ? "sender run" : "sender run without session");
            return true;
        }
        void stop() override { owner.note("sender stop"); }
        bool set_camera(int, void*) override { return false; }
        void set_preview_render(void*) override {}
        void* query(uint32_t) override { return nullptr; }
        recording_play& owner;
    };
    struct wave final : sipua::if_wave_player {
        explicit wave(recording_play& owner) : owner(owner) {}
        void release() override { delete this; }
        // Keeps the path without opening the file, so a missing tone loads as well as a present
        // one.
        bool load(const char* path) override {
            file = path;
            return true;
        }
        // "/tones/ring.wav" has its last slash at 6, so the text from 7 on gives "play ring.wav".
        // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, which keeps the
        // whole name.
        bool play(int) override {
            // The tone by its file name.
            owner.note("play " + file.substr(file.find_last_of('/') + 1));
            return true;
        }
        void stop() override { owner.note("stop " + file.substr(file.find_last_of('/') + 1)); }
        recording_play& owner;
        // Stands in the lines of a wave that is played or stopped before any load(): "play
        // (prompt)".
        std::string file = "(prompt)";
    };

    struct camera_names final : sipua::if_camera_list {
        camera_names(recording_play& owner, int total) : owner(owner), total(total) {
            for (int i = 0; i < total; ++i) names.push_back("camera " + std::to_string(i));
        }
        void release() override {
            // The line is written before the delete, because the reference to the recorder is
            // itself a member of the object being deleted.
            owner.note("camera list released");
            delete this;
        }
        int count() override { return total; }
        // The pointer leads into names and holds until release(); an index outside 0 to total - 1
        // gives null.
        const char* name(int index) override { return index >= 0 && index < total ? names[size_t(index)].c_str() : nullptr; }
        recording_play& owner;
        int total;
        std::vector<std::string> names;
    };
    struct render final : sipua::if_video_render {
        render(recording_play& owner, int id, void* window) : owner(owner), id(id), window(window) {}
        void release() override {
            --owner.live_renders;
            delete this;
        }
        void background_colour(uint32_t) override {}
        void idle_picture(const uint32_t*, int, int) override {}
        void place(const sipua::render_placement& p) override {
            // The line holds the render's number, the four rect entries joined by commas, then
            // secondary and display_flag. The number is what tells two renders apart.
            owner.note("render " + std::to_string(id) + " " + std::to_string(p.rect[0]) + "," + std::to_string(p.rect[1]) +
                       "," + std::to_string(p.rect[2]) + "," + std::to_string(p.rect[3]) + " " +
                       std::to_string(p.secondary) + " " + std::to_string(p.display_flag));
        }
        recording_play& owner;
        int id;
        void* window;
    };
    struct window final : sipua::if_video_window {
        explicit window(recording_play& owner) : owner(owner) {}
        // The object's own address serves as the handle: never null, and different for windows
        // alive at the same time.
        void* window_handle() override { return this; }
        void release() override { delete this; }
        void show(bool visible) override { owner.note(visible ? "full screen shown" : "full screen hidden"); }
        void area(int x, int y, int w, int h) override {
            // An area at 0,0 of 800 by 600 reads "full screen 0,0 800x600".
            owner.note("full screen " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                       std::to_string(h));
        }
        recording_play& owner;
    };

    // Not recursive: note() takes it itself, so it must not be called with the lock held.
    std::mutex lock_;
    std::vector<std::string> lines_;
};
