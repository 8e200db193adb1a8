#pragma once

#include <cstdint>
#include <string>

#include "talkpane/resume_trailer.h"

namespace qel::data {
class irecv_file_record_op;
}

// Continuing an interrupted peer-to-peer reception: the peer-to-peer module leaves a trailer in
// the last 360 bytes of a partial file (a key naming the offer, then the bytes received so far
// in decimal); a new offer of the same file finds that file through the received-file records.
namespace qel::talkpane {

// The received count of the file's trailer when it carries the key; false when the file cannot
// be read, is shorter than 360 bytes or carries another key. A count that is no number is 0.
bool read_resume_trailer(const std::wstring& path, const std::string& key, int64_t& received);

struct resumable_file {
    std::wstring path;
    int64_t offset = 0;
    int32_t record_id = -1;
};

// The partial file of an earlier reception of this offer, looked up in the sender's
// resendable received-file records (200 newest); an empty path when there is none.
resumable_file find_resumable_online_file(data::irecv_file_record_op* records, const std::wstring& sender_id,
                                          const std::wstring& file_name, bool is_folder, int64_t size,
                                          int64_t time);

}  // namespace qel::talkpane
