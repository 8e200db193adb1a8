/*
 * Records what the meeting parser reports, so that tests can compare whole sequences of callbacks
 * as text. Every override formats its arguments into one line, a keyword followed by the values,
 * and passes it to add, which appends it to calls. The small static helpers settle how strings,
 * optional texts and lists look; changing their format changes what the tests have to expect. The
 * lines are copies, so they outlive the packet they came from.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "meeting_engine/meeting_parser.h"

namespace meeting_test {

// Each parser call written as one line of text, strings by their bytes.
struct RecordingParserCallback : qelconf::meeting::IClientParserCallback {
    // In the order the parser made the calls. Nothing here clears it, so a recorder used for
    // several packets accumulates them.
    std::vector<std::string> calls;

    // Takes exactly length bytes and looks for no terminator, so a NUL inside the data is kept and
    // media payloads can be printed the same way as names.
    static std::string text(const char* bytes, std::uint32_t length) { return std::string(bytes, length); }
    // The quotes separate an empty text from a missing one: "" becomes '' and a null pointer
    // becomes none. The text has to end in a NUL, as no length comes with it.
    static std::string optional(const char* text) { return text ? "'" + std::string(text) + "'" : "none"; }
    // Every entry brings its own leading space, so an empty list adds nothing and an empty room
    // list reads "rooms 2", with 2 the sequence. Names are not quoted: user 8 with an empty name
    // shows as " 8:".
    static std::string list(const qelconf::meeting::list_entry* entries, std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i)
            out += " " + std::to_string(entries[i].id) + ":" + text(entries[i].name, entries[i].length);
        return out;
    }
    void add(std::string line) { calls.push_back(std::move(line)); }

    void on_error(std::int32_t code) override { add("error " + std::to_string(code)); }
    void on_login_ok(std::uint16_t seq, std::int32_t user) override {
        add("login_ok " + std::to_string(seq) + " " + std::to_string(user));
    }
    // A refusal with code 3 and the text no, answering sequence 1, becomes "login_failed 1 3
    // 'no'".
    void on_login_failed(std::uint16_t seq, std::int32_t code, const char* t) override {
        add("login_failed " + std::to_string(seq) + " " + std::to_string(code) + " " + optional(t));
    }
    void on_create_room_ok(std::uint16_t seq, std::int32_t room) override {
        add("create_ok " + std::to_string(seq) + " " + std::to_string(room));
    }
    void on_create_room_failed(std::uint16_t seq, std::int32_t code, const char* t) override {
        add("create_failed " + std::to_string(seq) + " " + std::to_string(code) + " " + optional(t));
    }
    void on_delete_room_ok(std::uint16_t seq, std::int32_t room) override {
        add("delete_ok " + std::to_string(seq) + " " + std::to_string(room));
    }
    void on_delete_room_failed(std::uint16_t seq, std::int32_t code, const char* t) override {
        add("delete_failed " + std::to_string(seq) + " " + std::to_string(code) + " " + optional(t));
    }
    // The subject comes with its length and is quoted, so an empty one stays visible as ''.
    void on_enter_room_ok(std::uint16_t seq, std::int32_t room, std::uint32_t length,
                          const char* s) override {
        add("enter_ok " + std::to_string(seq) + " " + std::to_string(room) + " '" + text(s, length) + "'");
    }
    void on_enter_room_failed(std::uint16_t seq, std::int32_t code, const char* t) override {
        add("enter_failed " + std::to_string(seq) + " " + std::to_string(code) + " " + optional(t));
    }
    void on_room_list(std::uint16_t seq, const qelconf::meeting::list_entry* e, std::size_t n) override {
        add("rooms " + std::to_string(seq) + list(e, n));
    }
    void on_room_list_failed(std::uint16_t seq, std::int32_t code, const char* t) override {
        add("rooms_failed " + std::to_string(seq) + " " + std::to_string(code) + " " + optional(t));
    }
    void on_member_list(const qelconf::meeting::list_entry* e, std::size_t n) override {
        add("members" + list(e, n));
    }
    // All four slots are written, so the array must hold four values even with fewer speakers; ids
    // 11 and 22 alone read "speakers 11 22 0 0".
    void on_speakers(const std::int32_t ids[4]) override {
        add("speakers " + std::to_string(ids[0]) + " " + std::to_string(ids[1]) + " " +
            std::to_string(ids[2]) + " " + std::to_string(ids[3]));
    }
    void on_audio_config(std::int32_t user, const std::uint8_t* data, std::size_t length) override {
        add("audio_config " + std::to_string(user) + " " + text(reinterpret_cast<const char*>(data), length));
    }
    // The buffer argument is left out of the line and not retained; the payload is copied as
    // characters, which is why tests use printable bytes.
    void on_audio_data(const qelconf::meeting::audio_header& h, const std::uint8_t* data, std::size_t length,
                       qelconf::IBuffer*) override {
        add("audio " + std::to_string(h.user) + " " + std::to_string(h.timestamp) + " " +
            text(reinterpret_cast<const char*>(data), length));
    }
    // Only the length is recorded, since the configuration bytes need not be printable: 20 18 01
    // shows as 3.
    void on_video_config(std::int32_t user, const std::uint8_t*, std::size_t length) override {
        add("video_config " + std::to_string(user) + " " + std::to_string(length));
    }
    // The flags appear as a number between the timestamp and the payload, as in "video 7 2 7 k".
    void on_video_data(const qelconf::meeting::video_header& h, const std::uint8_t* data, std::size_t length,
                       qelconf::IBuffer*) override {
        add("video " + std::to_string(h.user) + " " + std::to_string(h.timestamp) + " " +
            std::to_string(h.flags) + " " + text(reinterpret_cast<const char*>(data), length));
    }
    void on_member_joined(std::int32_t user, std::uint32_t length, const char* name) override {
        add("joined " + std::to_string(user) + " " + text(name, length));
    }
    void on_member_left(std::int32_t user) override { add("left " + std::to_string(user)); }
    void on_subject_changed(std::int32_t room, std::uint32_t length, const char* subject) override {
        add("subject " + std::to_string(room) + " '" + text(subject, length) + "'");
    }
    void on_room_removed(std::int32_t room) override { add("removed " + std::to_string(room)); }
};

}  // namespace meeting_test
