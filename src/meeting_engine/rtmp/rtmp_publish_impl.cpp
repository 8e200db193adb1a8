/*
 * Publishes one live stream to an RTMP server over a blocking TCP socket. create_rtmp_publish
 * checks the URL and key, resolves the host and builds the publisher; connect() then runs the
 * session until the server accepts the publish. After that the send methods pass pictures, audio
 * and metadata to flv_packer, which hands packets to rtmp_session and so to the socket, through
 * lambdas that hold the publisher's address. state_ gates these steps: 2 is ready to connect, 3 is
 * publishing, 0 is failed and final.
 */
#include <memory>
#include <unistd.h>
#include <vector>

#include "meeting_engine/resolve_ipv4.h"
#include "meeting_engine/rtmp_amf0.h"
#include "meeting_engine/rtmp_flv.h"
#include "meeting_engine/rtmp_session.h"
#include "meeting_engine/rtmp_streams.h"
#include "meeting_engine/rtmp_url.h"
#include "meeting_engine/trace.h"
#include "rtmp_socket.h"

namespace qelconf {
namespace {

constexpr int kSendBuffer = 102400;
constexpr std::size_t kReceiveSlice = 5120;

// The comparison is signed, so a first byte of 0x80 or more counts as negative and is refused like
// a space: a key that starts with 0xC3 (-61) fails.
bool above_space(const std::string& text) {
    return !text.empty() && static_cast<signed char>(text[0]) > ' ';
}

class rtmp_publish_impl final : public rtmp_publish {
public:
    rtmp_publish_impl(const rtmp_url& url, const sockaddr_in& address, const char* text, const char* key)
        : address_(address),
          session_(
              url.application, key, text, rtmp_session::mode::publish,
              {[this](const std::uint8_t* data, std::size_t size) { return send_all(socket_, data, size); },
               {}}),
          packer_([this](int type, std::uint32_t timestamp, const std::vector<std::uint8_t>& body) {
              return session_.send_media(type, timestamp, body.data(), body.size());
          }),
          socket_(make_rtmp_socket()) {
        // A socket that could not be made shows as state 0, which usable() reports so that the
        // factory can give up.
        state_ = socket_ >= 0 ? 2 : 0;
    }

    ~rtmp_publish_impl() override {
        if (socket_ >= 0) {
            shut_down(socket_);
            ::close(socket_);
        }
        trace("~rtmp_publish_impl()\n");
    }

    bool usable() const { return state_ == 2; }

    // Returns 0 once publishing, 1 when it already was, -1 otherwise. A failure sets state 0 and
    // no path leads back to 2, so a new try needs a new publisher.
    int connect(const std::atomic<bool>* keep_going) override {
        if (state_ == 3) return 1;
        if (state_ != 2) return -1;
        if (!connect_rtmp_socket(socket_, address_, kSendBuffer, true) || !session_.start()) return failed();
        std::vector<std::uint8_t> buffer(kReceiveSlice);
        // The flag is read between receives, so clearing it does not by itself end a blocked recv;
        // close_socket() does. A null flag fails the call here.
        while (keep_going && *keep_going) {
            const ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), 0);
            if (got <= 0 || !session_.feed(buffer.data(), static_cast<std::size_t>(got))) return failed();
            if (session_.state() < 0 || session_.state() > 4) return failed();
            if (session_.state() == 4) {
                state_ = 3;
                return 0;
            }
        }
        return failed();
    }

    // Shut down only: the publishing thread may be in recv on it; the descriptor is closed with
    // the publisher, so it is never reused under that thread.
    void close_socket() override { shut_down(socket_); }

    int send_video(const std::uint8_t* data, unsigned length, std::int64_t pts, std::int64_t dts,
                   int annexb) override {
        if (state_ != 3) return -1;
        // Too short to hold a length and a byte of data: skipped and reported as success.
        if (length <= 4 || !data) return 0;
        std::vector<std::pair<const std::uint8_t*, std::size_t>> nals;
        if (annexb) {
            nals = split_annexb(data, length);
        } else {
            // Each unit follows a 4-byte big-endian length. With 00 00 00 05 at offset 0, the unit
            // is the 5 bytes from offset 4 and the next length is read at 9.
            std::size_t at = 0;
            while (length - at >= 4) {
                const std::size_t size = static_cast<std::size_t>(data[at]) << 24 | data[at + 1] << 16 |
                                         data[at + 2] << 8 | data[at + 3];
                // A length beyond the end stops the split, but the units found before it are still
                // sent.
                if (size > length - at - 4) break;
                nals.emplace_back(data + at + 4, size);
                at += 4 + size;
            }
            if (at != length)
                trace("rtmp_publish.send_video() ptr!=end end-ptr=%u\n", static_cast<unsigned>(length - at));
        }
        if (!packer_.video(nals, static_cast<std::uint32_t>(pts), static_cast<std::uint32_t>(dts)))
            return failed();
        return 0;
    }

    int send_audio(const std::uint8_t* frame, unsigned length, std::int64_t timestamp) override {
        if (state_ != 3) return -1;
        // Unlike in send_video, a false from the packer leaves state_ as it is, so later calls are
        // still tried.
        return packer_.audio_adts(frame, length, static_cast<std::uint32_t>(timestamp)) ? 0 : -1;
    }

    int send_metadata(const rtmp_metadata* metadata) override {
        if (state_ != 3 || !metadata) return -1;
        const bool audio = metadata->audio_channels > 0;
        amf0_writer body;
        body.string("onMetaData");
        body.object_begin();
        const std::pair<const char*, double> fields[] = {
            {"audiocodecid", audio ? 160.0 : 0.0},
            {"audiosamplerate", audio ? metadata->audio_sample_rate : 0.0},
            {"audiochannels", audio ? metadata->audio_channels : 0.0},
            {"audiodatarate", audio ? metadata->audio_data_rate : 0.0},
            {"audiosamplesize", 16.0},
            {"videocodecid", 7.0},
            {"videodatarate", metadata->video_data_rate},
            {"framerate", static_cast<double>(metadata->frame_rate)},
            {"height", static_cast<double>(metadata->height)},
            {"width", static_cast<double>(metadata->width)},
        };
        for (const auto& [name, value] : fields) {
            body.property(name);
            body.number(value);
        }
        body.object_end();
        return packer_.script(body.bytes()) ? 0 : failed();
    }

private:
    int failed() {
        state_ = 0;
        return -1;
    }

    const sockaddr_in address_;
    rtmp_session session_;
    flv_packer packer_;
    const int socket_;
    int state_ = 0;
};

}  // namespace

std::unique_ptr<rtmp_publish> create_rtmp_publish(const char* text, const char* stream_key) {
    rtmp_url url;
    // stream_key is tested for null first because above_space builds a std::string from it.
    if (!parse_rtmp_url(text, &url) || !stream_key || !above_space(stream_key) ||
        !above_space(url.application)) {
        return nullptr;
    }
    sockaddr_in address{};
    if (!resolve_ipv4(url.host.c_str(), url.port, &address)) return nullptr;
    auto publisher = std::make_unique<rtmp_publish_impl>(url, address, text, stream_key);
    if (!publisher->usable()) return nullptr;
    return publisher;
}

}  // namespace qelconf
