/*
 * Carries one RTMP connection for a publisher or a player without touching the socket: bytes come
 * in through feed() and leave through calls_.send. start() sends the client's first handshake
 * part; feed() collects the server's part and then gives the rest to reader_, whose messages come
 * back through on_message. The replies move state_ on: 0 handshake, 1 connect sent, 2 createStream
 * sent, 3 publish or play sent, 4 running, -1 failed. After a failure feed() refuses all input.
 */
#include "meeting_engine/rtmp_session.h"

#include <cstring>
#include <random>

#include "meeting_engine/rtmp_amf0.h"
#include "meeting_engine/trace.h"

namespace qelconf {
namespace {

constexpr std::size_t kHandshake = 1536;
constexpr std::uint32_t kOurChunkSize = 4096;
constexpr std::uint8_t kSetChunkSize = 1, kAcknowledgement = 3, kUserControl = 4, kWindowSize = 5,
                       kCommand = 20;
constexpr std::uint32_t kControlStream = 2, kCommandStream = 3;

std::vector<std::uint8_t> be32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// The first byte is widened before the shift because 24 places could push it into an int's sign
// bit; the others stay below 2^24.
std::uint32_t read_be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

}  // namespace

// The lambda given to reader_ keeps this, so a session has to stay at the address where it was
// built.
rtmp_session::rtmp_session(std::string application, std::string stream, std::string tc_url, mode how,
                           callbacks calls)
    : application_(std::move(application)),
      stream_(std::move(stream)),
      tc_url_(std::move(tc_url)),
      mode_(how),
      calls_(std::move(calls)),
      reader_([this](const rtmp_message& message) { return on_message(message); }) {}

bool rtmp_session::fail() {
    state_ = -1;
    return false;
}

// Sends the version byte and the 1536 bytes of C1. The first 8 bytes of C1 stay zero, so the
// random fill starts at index 9.
bool rtmp_session::start() {
    std::vector<std::uint8_t> hello(1 + kHandshake, 0);
    hello[0] = 3;
    std::minstd_rand random(std::random_device{}());
    for (std::size_t i = 9; i < hello.size(); ++i) hello[i] = static_cast<std::uint8_t>(random());
    return calls_.send(hello.data(), hello.size()) || fail();
}

// Until 1 + 2 * 1536 = 3073 bytes are in, the input goes to the handshake. One receive may hold
// more: of 5120 bytes, 3073 complete the handshake and 2047 go on to the reader in the same call.
// received_ counts what follows the handshake.
bool rtmp_session::feed(const std::uint8_t* data, std::size_t size) {
    if (state_ < 0) return false;
    if (state_ == 0 && handshake_in_.size() < 1 + 2 * kHandshake) {
        const std::size_t wanted = 1 + 2 * kHandshake - handshake_in_.size();
        const std::size_t part = std::min(wanted, size);
        handshake_in_.insert(handshake_in_.end(), data, data + part);
        data += part;
        size -= part;
        if (handshake_in_.size() < 1 + 2 * kHandshake) return true;
        if (!handshake()) return fail();
    }
    received_ += size;
    if (size > 0 && !reader_.feed(data, size)) return fail();
    return acknowledge() || fail();
}

// S0, S1 and S2 are in: C2 echoes S1; then our chunk size and the connect command.
bool rtmp_session::handshake() {
    if (handshake_in_[0] != 3) return false;
    if (!calls_.send(handshake_in_.data() + 1, kHandshake)) return false;
    // The new size holds for the chunks after this message, so the writer switches once it is
    // sent. At any other moment the two sides would cut messages differently.
    if (!send_message(kControlStream, kSetChunkSize, 0, 0, be32(kOurChunkSize))) return false;
    writer_.set_chunk_size(kOurChunkSize);
    amf0_writer connect;
    connect.string("connect");
    // on_command expects reply 1 for connect and 2 for createStream, so these two must take the
    // first two numbers in this order.
    connect.number(transaction_++);
    connect.object_begin();
    connect.property("app");
    connect.string(application_);
    connect.property("type");
    connect.string("nonprivate");
    connect.property("flashVer");
    connect.string(mode_ == mode::publish ? "FMLE/3.0 (compatible; QelConf)" : "LNX 9,0,124,2");
    connect.property("tcUrl");
    connect.string(tc_url_);
    connect.object_end();
    if (!command(connect.bytes(), 0)) return false;
    state_ = 1;
    return true;
}

// Reports the byte count whenever half the server's window has come in, before the server would
// have to wait for it: with a window of 2500000, after 1250000 more bytes.
bool rtmp_session::acknowledge() {
    if (received_ - acknowledged_ < window_ / 2) return true;
    acknowledged_ = received_;
    return send_message(kControlStream, kAcknowledgement, 0, 0, be32(static_cast<std::uint32_t>(received_)));
}

bool rtmp_session::send_message(std::uint32_t chunk_stream, std::uint8_t type, std::uint32_t stream_id,
                                std::uint32_t timestamp, const std::vector<std::uint8_t>& payload) {
    const std::vector<std::uint8_t> bytes =
        writer_.write(chunk_stream, {type, stream_id, timestamp, payload.data(), payload.size()});
    return calls_.send(bytes.data(), bytes.size());
}

bool rtmp_session::command(const std::vector<std::uint8_t>& body, std::uint32_t stream_id) {
    return send_message(kCommandStream, kCommand, stream_id, 0, body);
}

bool rtmp_session::on_message(const rtmp_message& message) {
    switch (message.type) {
        case kWindowSize:
            if (message.length < 4) return false;
            window_ = std::max<std::uint32_t>(read_be32(message.payload), 1);
            return true;
        case kUserControl:
            return on_user_control(message);
        case kCommand:
            return on_command(message);
        case 8:
        case 9:
        case 18:
            // Media may come before the Play.Start status, so state 3 is enough and the first such
            // message itself moves the session to 4. Media for another stream is ignored without
            // an error.
            if (mode_ == mode::play && calls_.media && message.stream_id == stream_id_ && state_ >= 3) {
                state_ = 4;
                calls_.media(message.type, message.timestamp, message.payload, message.length);
            }
            return true;
        default:
            return true;  // bandwidth, acknowledgements, shared objects: nothing to do
    }
}

// Pings are answered; the rest (stream begin, buffer empty ...) needs nothing.
bool rtmp_session::on_user_control(const rtmp_message& message) {
    if (message.length < 6) return false;
    const int event = message.payload[0] << 8 | message.payload[1];
    if (event != 6) return true;
    // A ping of 00 06 and four bytes is answered with 00 07 and the same four bytes.
    std::vector<std::uint8_t> pong = {0, 7};
    pong.insert(pong.end(), message.payload + 2, message.payload + 6);
    return send_message(kControlStream, kUserControl, 0, 0, pong);
}

bool rtmp_session::on_command(const rtmp_message& message) {
    amf0_reader reader(message.payload, message.length);
    std::string name;
    double transaction = 0;
    if (!reader.read_string(&name) || !reader.read_number(&transaction)) return false;
    if (name == "_error") {
        trace("rtmp_session: the server refused command %g\n", transaction);
        return false;
    }
    // State and number both have to match, so a late or repeated result is passed over.
    if (name == "_result" && state_ == 1 && transaction == 1) {
        amf0_writer create;
        create.string("createStream");
        create.number(transaction_++);
        create.null();
        if (!command(create.bytes(), 0)) return false;
        state_ = 2;
        return true;
    }
    if (name == "_result" && state_ == 2 && transaction == 2) {
        double id = 0;
        // skip() steps over the command object in front of the id. The range is tested in negated
        // form so that NaN fails too; id < 1 || id >= 65536 would let it through.
        if (!reader.skip() || !reader.read_number(&id) || !(id >= 1 && id < 65536)) return false;
        stream_id_ = static_cast<std::uint32_t>(id);
        amf0_writer request;
        request.string(mode_ == mode::publish ? "publish" : "play");
        request.number(0);
        request.null();
        request.string(stream_);
        if (mode_ == mode::publish) request.string("live");
        if (!command(request.bytes(), stream_id_)) return false;
        state_ = 3;
        return true;
    }
    if (name == "onStatus") {
        std::string code;
        if (!reader.skip() || !reader.read_object("code", &code)) return false;
        // Other codes, such as NetStream.Play.Reset, leave the state alone, while
        // NetStream.Publish.BadName ends in false.
        if (code == "NetStream.Publish.Start" || code == "NetStream.Play.Start") {
            state_ = 4;
        } else if (code.find("Failed") != std::string::npos || code.find("BadName") != std::string::npos ||
                   code.find("StreamNotFound") != std::string::npos) {
            trace("rtmp_session: %s\n", code.c_str());
            return false;
        }
    }
    return true;
}

// Types 8, 9 and 18 go out on chunk streams 4, 5 and 3; another type maps to 0 and is refused. A
// refusal leaves the session usable, while a failed send ends it.
bool rtmp_session::send_media(int type, std::uint32_t timestamp, const std::uint8_t* data, std::size_t size) {
    const std::uint32_t chunk_stream = type == 8 ? 4 : type == 9 ? 5 : type == 18 ? 3 : 0;
    if (chunk_stream == 0 || mode_ != mode::publish || state_ != 4) return false;
    std::vector<std::uint8_t> body(data, data + size);
    return send_message(chunk_stream, static_cast<std::uint8_t>(type), stream_id_, timestamp, body) || fail();
}

void rtmp_session::close() {
    // There is nothing to delete before the server has given an id. Clearing the id below makes a
    // second call do nothing.
    if (stream_id_ == 0 || state_ < 0) return;
    amf0_writer remove;
    remove.string("deleteStream");
    remove.number(0);
    remove.null();
    remove.number(stream_id_);
    command(remove.bytes(), 0);
    stream_id_ = 0;
}

}  // namespace qelconf
