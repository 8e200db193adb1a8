/*
 * Plays the engine's session and its drawing side from plain public fields: a test sets the
 * answers, runs the manager, then reads the recorded lines, the attached jobs and the slot
 * settings. The session writes its lines and its release into a vector and a flag owned outside
 * it, so both can still be read once the session is gone. Those two pointers must be set before
 * the first recorded call.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "meeting_engine/qelconf.h"

// A renderer that draws nothing: it keeps the producers attached to it, in order.
struct recording_renderer final : qelconf::if_video_renderer {
    // Attaching the same job twice leaves one entry at its first position, so the size of the list
    // is the number of distinct jobs.
    int attach(JOB* job) override {
        if (std::find(jobs.begin(), jobs.end(), job) == jobs.end()) jobs.push_back(job);
        return 1;
    }
    // Detaching a job that is not in the list changes nothing.
    void detach(JOB* job) override { jobs.erase(std::remove(jobs.begin(), jobs.end(), job), jobs.end()); }
    void set_back_color(std::uint32_t) override {}
    void release() override {}

    std::vector<JOB*> jobs;
};

// Where a speaker position was told to draw.
struct recording_render_config final : qelconf::if_video_render_config {
    void set_renderer(qelconf::if_video_renderer* to) override { renderer = to; }
    // The rectangle is copied, so the caller's may be a temporary.
    void set_rect(const qelconf::RECT* to) override { rect = *to; }
    void set_layer(int to) override { layer = to; }
    void set_fit_mode(int to) override { fit_mode = to; }

    qelconf::if_video_renderer* renderer = nullptr;
    qelconf::RECT rect{};
    // A layer or fit mode of -1 means the setter was not called, which is how a test recognises a
    // slot that was left alone.
    int layer = -1;
    int fit_mode = -1;
};

// A stand-in of the conference engine's session: it records each call as a line ("login 1001
// 127.0.0.1:1003") and answers as the test sets it up. Its member list is the engine's CAnyList.
class recording_session final : public qelconf::if_video_conf {
public:
    explicit recording_session(qelconf::if_video_conf::event_dispatch* sink) : sink(sink) {}

    int login(const char* user, const char* server) override {
        note("login " + std::string(user) + " " + server);
        return login_result;
    }
    // Nothing is deleted here: the session belongs to whoever constructed it, and the flag alone
    // tells that the manager let go of it.
    void release() override {
        note("release");
        *released = true;
    }
    // The line is noted before the result is chosen, so a refused attempt is recorded too. The
    // caller's room receives its id only on success.
    int create_room(qelconf::any_item* room, const char* subject, int flag) override {
        note("create_room " + std::string(room->name) + " " + subject + " " + std::to_string(flag));
        if (!create_result) return 0;
        room->id = created_room;
        return 1;
    }
    int delete_room(int32_t room) override {
        note("delete_room " + std::to_string(room));
        return 1;
    }
    int refresh_room_list() override { return 1; }
    // A refused entry leaves current_room as it was.
    int enter_room(int32_t room) override {
        note("enter_room " + std::to_string(room));
        if (!enter_result) return 0;
        current_room = room;
        return 1;
    }
    int32_t get_login_id() override { return 0; }
    int32_t get_curr_room() override { return current_room; }
    const char* get_room_subject() override { return subject.c_str(); }
    qelconf::if_any_list* get_room_list() override { return nullptr; }
    // With members_null a test gets a null list, a different case from an empty one.
    qelconf::if_any_list* get_user_list() override { return members_null ? nullptr : &members; }
    // Zeros are skipped and the rest packed to the front: {7, 0, 8, 9} writes 7, 8, 9 and returns
    // 3. The count check keeps a longer list from writing past the four places of out.
    int get_speakers(int32_t out[4]) override {
        int count = 0;
        for (int32_t id : speakers)
            if (id != 0 && count < 4) out[count++] = id;
        return count;
    }
    // The buffer size is part of the line, so a test can check what the caller passed. An unknown
    // id is noted as well, but returns 0 and leaves out untouched.
    int get_user(int32_t id, char* out, std::size_t size) override {
        note("get_user " + std::to_string(id) + " " + std::to_string(size));
        const auto found = names.find(id);
        if (found == names.end()) return 0;
        std::strncpy(out, found->second.c_str(), size);
        return 1;
    }
    int is_mic_on() override { return mic; }
    void SetRoomSubject(int32_t room, const char* text) override {
        note("SetRoomSubject " + std::to_string(room) + " " + text);
    }
    // Microphone and camera switches change only the state and add no line to calls.
    void set_mic(int on) override { mic = on; }
    // Slots 0 to 3 give a pointer into this session, valid only as long as the session lives;
    // other slots give null.
    qelconf::if_video_render_config* get_stream_render_config(int slot) override {
        return slot >= 0 && slot < 4 ? &positions[slot] : nullptr;
    }
    int32_t get_stream_user(int slot) override { return slot >= 0 && slot < 4 ? position_users[slot] : 0; }
    uint32_t set_video_size(uint32_t size) override { return size; }
    void set_camera(int on) override { camera = on; }
    // The answer for a camera that is on is 8, so callers have to test for nonzero and not compare
    // with 1.
    int is_camera_on() override { return camera ? 8 : 0; }

    void note(std::string line) { calls->push_back(std::move(line)); }

    qelconf::if_video_conf::event_dispatch* sink;
    std::vector<std::string>* calls = nullptr;
    bool* released = nullptr;
    int login_result = 1;
    bool create_result = true;
    int32_t created_room = 0;
    bool enter_result = true;
    int32_t current_room = 0;
    std::string subject;
    qelconf::CAnyList members;
    bool members_null = false;
    std::vector<int32_t> speakers;
    int32_t position_users[4] = {};
    recording_render_config positions[4];
    std::map<int32_t, std::string> names;
    int mic = 0;
    int camera = 1;
};
