#pragma once

#include <cstdint>
#include <memory>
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

// The largest file an upload may declare: the group-file limit of 100 MiB, or the offline-file
// limit ("max_off_file", MiB) when that is larger. Both kinds go to the same upload address, so
// the server cannot tell them apart; the client checks the kind's own limit before it sends.
struct file_limits {
    static constexpr uint64_t group_file = 100ull << 20;
    uint64_t largest_file = group_file;

    static file_limits with_offline_mib(uint64_t max_off_file);
};

// The file server of the upload protocol on an http_peer, over a file_store:
// - POST under /fileop (files) and /fileop/picture (pictures of rich-text messages): a request
//   with "data-offset" is a chunk, any other the existence check. The check answers ret-code
//   "-1" with the stored file's reference when the store holds the file-md5 (for pictures: holds
//   it as a picture), else "0" with a fresh request-id and, as ret-msg, the URL the chunks go to.
//   A chunk must continue its upload (keyed by request-id, or by file-md5 and acc-nbr without
//   one) at data-offset with data-len bytes, within file-len and the limit; the last one must give
//   the whole file's file-md5, and the file is then stored. Accepted chunks answer ret-code "0"
//   (ret-msg and expire-time "receiving"), the last one with the reference and the expire time; a
//   refused one answers "1" with the reason in ret-msg and drops the upload.
// - The reference of a file is "<download URL>|<name>"; of a picture its URL alone
//   (picture_url), which the client keeps as the picture's address. A picture that does not
//   decode is refused; a stored one gets a thumbnail (thumbnail_url).
// - GET /stored/<md5>[.<ext>]: the stored bytes; GET /thumbnails/<md5>.png: a picture's
//   thumbnail. Only those exact forms name files, so no request reaches outside the store's
//   objects; anything else, or a file whose bytes no longer give its MD5, is 404.
// The peer's threads call into this object: it stops the peer when it goes.
class file_server {
public:
    static constexpr const char* expire_time = "2027-01-01 00:00:00";

    // Over a store in a temporary folder, with the default limits.
    explicit file_server(http_peer& peer);
    file_server(http_peer& peer, std::unique_ptr<file_store> store, file_limits limits);
    ~file_server();
    file_server(const file_server&) = delete;
    file_server& operator=(const file_server&) = delete;

    // The URL uploads start from.
    std::string upload_url() const { return peer_.url("/fileop/upload"); }
    // The URL picture uploads start from.
    std::string picture_upload_url() const { return peer_.url("/fileop/picture"); }
    // The URL of a stored file.
    std::string stored_url(const std::string& md5) const { return peer_.url("/stored/" + md5); }
    // The URL of a stored picture: its file's URL with the format as extension, which the
    // client's copy keeps.
    std::string picture_url(const std::string& md5, const std::string& format) const {
        return stored_url(md5) + "." + format;
    }
    std::string thumbnail_url(const std::string& md5) const {
        return peer_.url("/thumbnails/" + md5 + ".png");
    }

    file_store& store() { return *store_; }
    void set_faults(const file_server_faults& faults);

private:
    scripted_answer answer_post(const recorded_request& request);
    scripted_answer answer_check(const recorded_request& request, const file_server_faults& faults);
    scripted_answer answer_chunk(const recorded_request& request, const file_server_faults& faults);
    scripted_answer answer_get(const recorded_request& request);
    // Takes the chunk into its upload; the refusal's reason, or nothing when accepted.
    std::optional<std::string> take_chunk(const recorded_request& request, const std::string& key,
                                          std::string& reference);
    // Stores the completed upload; the refusal's reason, or nothing with the reference set.
    std::optional<std::string> complete(const std::string& key, const open_upload& upload,
                                        std::string& reference);
    // What an existence check or the last chunk answers for a stored file.
    std::string reference_of(const stored_file& file) const;

    http_peer& peer_;
    std::unique_ptr<file_store> store_;
    file_limits limits_;
    std::mutex mutex_;
    file_server_faults faults_;
    uint64_t last_request_id_ = 0;
};

}  // namespace peers::loopback
