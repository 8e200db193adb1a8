#include <cstdint>
#include <proto/ext_header.h>
#include <proto/parse.h>

namespace proto {
namespace {

// The plain form as the generic reader would read it: a field given twice keeps its last value,
// a wider value is cut to its field's width. False for any other bytes; `ext` may then hold
// some of them.
bool readPlain(std::string_view bytes, ExtHeader& ext) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto tag = static_cast<unsigned char>(bytes[at++]);
        if ((tag & 7) != 0) return false;
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            if (at == bytes.size() || shift > 63) return false;
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) break;
        }
        const auto narrow = static_cast<std::uint32_t>(value);
        switch (tag >> 3) {
            case ExtHeader::kDataOriLenFieldNumber:
                ext.set_data_ori_len(narrow);
                break;
            case ExtHeader::kTimestampFieldNumber:
                ext.set_timestamp(value);
                break;
            case ExtHeader::kRouteFlagFieldNumber:
                ext.set_route_flag(narrow);
                break;
            case ExtHeader::kSeqNoFieldNumber:
                ext.set_seq_no(narrow);
                break;
            case ExtHeader::kExpireTimestampFieldNumber:
                ext.set_expire_timestamp(narrow);
                break;
            default:
                return false;  // a zero tag, a number the message does not declare, a longer tag
        }
    }
    return true;
}

}  // namespace

bool ParseExtHeader(std::string_view bytes, ExtHeader& ext) {
    ext.Clear();
    return readPlain(bytes, ext) || ParseMessage(bytes, ext);
}

}  // namespace proto
