#include "sipua/h264_annexb.h"

namespace sipua {
namespace {

struct start_code {
    size_t begin;  // first zero byte
    size_t end;    // first byte after the 0x01
};

// The next start code at or after `from`; a zero byte before "00 00 01" belongs to it unless it
// lies before `from`.
bool find_start_code(const uint8_t* data, size_t length, size_t from, start_code& out) {
    for (size_t i = from + 2; i < length; ++i) {
        if (data[i] != 1 || data[i - 1] != 0 || data[i - 2] != 0) continue;
        out.begin = (i >= from + 3 && data[i - 3] == 0) ? i - 3 : i - 2;
        out.end = i + 1;
        return true;
    }
    return false;
}

nal_unit describe(const uint8_t* start, size_t length) {
    nal_unit unit;
    unit.start = start;
    unit.length = length;
    unit.type = start[0] & 0x1F;
    unit.nri = start[0] & 0x60;
    if (unit.type == nal_type_idr || unit.type == nal_type_sps || unit.type == nal_type_pps) unit.nri = 0x60;
    return unit;
}

}  // namespace

size_t split_annexb(const uint8_t* data, size_t length, nal_unit* units, size_t room) {
    start_code code;
    if (!data || !find_start_code(data, length, 0, code)) return 0;
    size_t count = 0;
    while (count < room) {
        const size_t begin = code.end;
        start_code next;
        const bool more = find_start_code(data, length, begin, next);
        const size_t end = more ? next.begin : length;
        if (end > begin) units[count++] = describe(data + begin, end - begin);
        if (!more) break;
        code = next;
    }
    if (count > 0) units[count - 1].last = true;
    return count;
}

}  // namespace sipua
