#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qelconf::meeting {

// Builds the client's requests. Each is built whole in a buffer of its own size first; one that
// does not fit (a string of 65536 bytes or more, or longer than its buffer leaves room for, a
// media payload the 16-bit body length cannot announce) builds nothing and writes nothing.
// A built packet reaches the writer in one begin/end section, so packets never interleave.
class ClientPacketBuilder {
public:
    class IWriter {
    public:
        virtual void begin() = 0;
        virtual void write(const void* data, std::size_t length) = 0;
        virtual void end() = 0;

    protected:
        ~IWriter() = default;
    };

    // Body buffers of the requests that carry caller's strings.
    static constexpr std::size_t LOGIN_BODY = 400;
    static constexpr std::size_t CREATE_ROOM_BODY = 2060;
    static constexpr std::size_t SET_SUBJECT_BODY = 2010;

    explicit ClientPacketBuilder(IWriter& writer) : writer_(writer) {}

    bool login(std::uint16_t seq, std::string_view user_name);
    bool room_list(std::uint16_t seq);
    bool create_room(std::uint16_t seq, std::string_view name, bool flag, std::string_view subject);
    bool delete_room(std::uint16_t seq, std::int32_t room);
    // Room 0 leaves the current room.
    bool enter_room(std::uint16_t seq, std::int32_t room, std::uint16_t media_flags);
    bool set_subject(std::uint16_t seq, std::int32_t room, std::string_view subject);
    bool set_flags(std::uint16_t seq, std::uint16_t media_flags);
    bool audio_level(std::int32_t level);
    bool keepalive();
    bool audio_data(std::int32_t user, std::uint32_t timestamp, const void* frame, std::size_t length);
    bool video_data(std::int32_t user, std::uint32_t timestamp, bool key_frame, const void* frame,
                    std::size_t length);
    bool video_config(std::int32_t user, const void* record, std::size_t length);

private:
    IWriter& writer_;
};

}  // namespace qelconf::meeting
