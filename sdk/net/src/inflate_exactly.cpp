/*
 * Inflates a zlib stream and accepts it only when it ends after exactly the announced number of
 * bytes. The output buffer grows as data arrives, and each failure empties it, so bytes are handed
 * back only with the outcome exact.
 */
#include "parlo_net/inflate_exactly.h"

#include <algorithm>
#include <zlib.h>

namespace parlo::network {
namespace {

// The first step of a growing inflate buffer.
constexpr std::size_t inflateStep = 64 * 1024;

class InflateStream {
public:
    InflateStream() { ok_ = inflateInit(&stream_) == Z_OK; }
    ~InflateStream() {
        if (ok_) inflateEnd(&stream_);
    }
    // Not copyable: two destructors would end the same zlib state.
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    bool ok() const { return ok_; }
    z_stream& get() { return stream_; }

private:
    z_stream stream_{};
    bool ok_ = false;
};

}  // namespace

Inflated inflateExactly(const unsigned char* body, std::size_t size, std::uint32_t announced) {
    Inflated result;
    InflateStream inflater;
    if (!inflater.ok()) {
        result.zlibCode = Z_MEM_ERROR;
        return result;
    }
    z_stream& stream = inflater.get();
    stream.next_in = const_cast<unsigned char*>(body);
    stream.avail_in = static_cast<uInt>(size);
    // One byte more than announced, so that a longer stream shows itself without being inflated to
    // its end. With 100 announced, 101 bytes produced and no end yet stop the loop, reported as
    // 100 and more.
    const std::size_t room = std::size_t{announced} + 1;
    std::vector<unsigned char>& out = result.bytes;
    std::size_t produced = 0;
    for (;;) {
        if (produced == out.size()) {
            if (produced == room) {
                result.outcome = Inflated::Outcome::sizeIncorrect;
                result.produced = produced - 1;
                result.more = true;
                out.clear();
                return result;
            }
            // Doubles from 64 KiB up to room: 200000 announced gives 65536, 131072, then 200001. A
            // large announcement thus costs no memory until the stream really fills it.
            out.resize(std::min(room, std::max(out.size() * 2, inflateStep)));
        }
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(out.size() - produced);
        const int code = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - stream.avail_out;
        if (code == Z_STREAM_END) break;
        if (code != Z_OK) {
            // A stream cut short ends with Z_BUF_ERROR once its input is used up.
            result.zlibCode = code;
            out.clear();
            return result;
        }
    }
    out.resize(produced);
    if (produced != announced) {
        result.outcome = Inflated::Outcome::sizeIncorrect;
        result.produced = produced;
        out.clear();
        return result;
    }
    result.outcome = Inflated::Outcome::exact;
    return result;
}

}  // namespace parlo::network
