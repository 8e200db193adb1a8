#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "peers/loopback/file_store.h"
#include "peers/loopback/http_peer.h"

namespace peers::loopback {

// Faults the file server plays on demand.
struct file_server_faults {
    // The chunk with this data-offset is accepted, but its answer is held open (http_peer's held
    // answer) until release_held() or stop().
    std::optional<uint64_t> hold_chunk_at;
    // Every chunk is answered with this ret-code and nothing is stored (empty: the store decides).
    std::string chunk_ret_code;
    // The name under which answers carry the ret-code ("Ret-Code" spells it otherwise).
    std::string ret_code_header = "ret-code";
    // The existence check is answered with this ret-code only (empty: the store decides).
    std::string existence_ret_code;
};

// The file server of the upload protocol on an http_peer, over a file_store:
// - POST under /fileop: a request with "data-offset" is a chunk, any other the existence check.
//   The check answers ret-code "-1" with the stored file's reference when the store holds the
//   file-md5, else "0" with a fresh request-id and, as ret-msg, the URL the chunks go to. A chunk
//   must continue its upload (keyed by request-id, or by file-md5 and acc-nbr without one) at
//   data-offset with data-len bytes; the last one must give the whole file's file-md5, and the
//   file is then stored. Accepted chunks answer ret-code "0" (ret-msg and expire-time
//   "receiving"), the last one with the reference and the expire time; a refused one answers "1"
//   with the reason in ret-msg.
// - GET /stored/<md5>: the stored bytes, 404 for an unknown digest.
// The peer's threads call into this object: it stops the peer when it goes.
class file_server {
public:
    static constexpr const char* expire_time = "2027-01-01 00:00:00";

    explicit file_server(http_peer& peer);
    ~file_server();
    file_server(const file_server&) = delete;
    file_server& operator=(const file_server&) = delete;

    // The URL uploads start from.
    std::string upload_url() const { return peer_.url("/fileop/upload"); }
    // The URL of a stored file.
    std::string stored_url(const std::string& md5) const { return peer_.url("/stored/" + md5); }

    file_store& store() { return store_; }
    void set_faults(const file_server_faults& faults);

private:
    scripted_answer answer_post(const recorded_request& request);
    scripted_answer answer_check(const recorded_request& request, const file_server_faults& faults);
    scripted_answer answer_chunk(const recorded_request& request, const file_server_faults& faults);
    scripted_answer answer_get(const recorded_request& request);
    // Takes the chunk into its upload; the refusal's reason, or nothing when accepted.
    std::optional<std::string> take_chunk(const recorded_request& request, const std::string& key,
                                          std::string& reference);

    http_peer& peer_;
    file_store store_;
    std::mutex mutex_;
    file_server_faults faults_;
    uint64_t last_request_id_ = 0;
};

}  // namespace peers::loopback
