#include "peers/loopback/file_server.h"

#include <algorithm>
#include <charconv>

#include "peers/loopback/picture_thumbnail.h"

namespace peers::loopback {
namespace {

constexpr const char* picture_prefix = "/fileop/picture";
constexpr const char* stored_prefix = "/stored/";
constexpr const char* thumbnail_prefix = "/thumbnails/";

// A decimal header value; nothing for an absent or malformed one.
std::optional<uint64_t> number_of(const recorded_request& request, const char* name) {
    const std::string text = request.header(name);
    uint64_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool has_header(const recorded_request& request, const char* name) {
    for (const auto& [key, value] : request.headers) {
        if (key == name) return true;
    }
    return false;
}

std::string path_of(const recorded_request& request) {
    return request.target.substr(0, request.target.find('?'));
}

bool is_picture_request(const recorded_request& request) {
    return path_of(request).starts_with(picture_prefix);
}

// A file name as the upload protocol sends it: a name alone, never a path (no separator, not "."
// or "..", no control character).
bool is_plain_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// "<md5>" or "<md5>.<ext>" with an extension of letters and digits: the only names a GET may ask
// for. Anything else (a "..", an encoded "%2e", a second "/", an absolute path) names no file.
std::optional<std::string> md5_of_file_name(const std::string& name) {
    const std::string md5 = name.substr(0, 32);
    if (!is_md5_text(md5)) return std::nullopt;
    if (name.size() == 32) return md5;
    if (name[32] != '.' || name.size() == 33 || name.size() > 33 + 10) return std::nullopt;
    for (size_t i = 33; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return std::nullopt;
    }
    return md5;
}

scripted_answer answer_with(const std::string& ret_code_header, const std::string& ret_code,
                            std::vector<std::pair<std::string, std::string>> more = {}) {
    scripted_answer answer;
    answer.headers.emplace_back(ret_code_header, ret_code);
    for (auto& header : more) answer.headers.push_back(std::move(header));
    return answer;
}

scripted_answer not_found() {
    return scripted_answer{404, {}, "not stored", 0, {}, false};
}

}  // namespace

file_limits file_limits::with_offline_mib(uint64_t max_off_file) {
    file_limits limits;
    // Beyond 2^44 MiB the byte count would not fit: such a limit is no limit.
    const uint64_t offline = max_off_file >= (uint64_t{1} << 44) ? UINT64_MAX : max_off_file << 20;
    limits.largest_file = std::max(group_file, offline);
    return limits;
}

file_server::file_server(http_peer& peer)
    : file_server(peer, std::make_unique<file_store>(), file_limits{}) {}

file_server::file_server(http_peer& peer, std::unique_ptr<file_store> store, file_limits limits)
    : peer_(peer), store_(std::move(store)), limits_(limits) {
    store_->set_download_url([this](const std::string& md5) { return stored_url(md5); });
    peer_.respond("/fileop", [this](const recorded_request& request) { return answer_post(request); });
    for (const char* prefix : {stored_prefix, thumbnail_prefix})
        peer_.respond(prefix, [this](const recorded_request& request) { return answer_get(request); });
}

file_server::~file_server() {
    peer_.stop();
}

void file_server::set_faults(const file_server_faults& faults) {
    std::lock_guard guard(mutex_);
    faults_ = faults;
}

std::string file_server::reference_of(const stored_file& file) const {
    return file.picture.empty() ? file.reference : picture_url(file.md5, file.picture);
}

scripted_answer file_server::answer_post(const recorded_request& request) {
    if (request.method != "POST") return scripted_answer{405, {}, "POST only", 0, {}, false};
    file_server_faults faults;
    {
        std::lock_guard guard(mutex_);
        faults = faults_;
    }
    return has_header(request, "data-offset") ? answer_chunk(request, faults) : answer_check(request, faults);
}

scripted_answer file_server::answer_check(const recorded_request& request, const file_server_faults& faults) {
    if (!faults.existence_ret_code.empty())
        return answer_with(faults.ret_code_header, faults.existence_ret_code);
    const std::string md5 = request.header("file-md5");
    if (!is_md5_text(md5))
        return answer_with(faults.ret_code_header, "1", {{"ret-msg", "file-md5 is no MD5"}});
    if (!is_plain_name(request.header("file-name")))
        return answer_with(faults.ret_code_header, "1", {{"ret-msg", "file-name is not a plain name"}});
    std::string request_id;
    {
        std::lock_guard guard(mutex_);
        request_id = std::to_string(++last_request_id_);
    }
    const bool picture = is_picture_request(request);
    const auto stored = store_->describe(md5);
    if (stored && (!picture || !stored->picture.empty())) {
        return answer_with(
            faults.ret_code_header, "-1",
            {{"ret-msg", reference_of(*stored)}, {"request-id", request_id}, {"expire-time", expire_time}});
    }
    store_->begin_upload(request_id, open_upload{md5, {}, 0, 0, picture});
    const std::string chunks =
        std::string(picture ? picture_prefix : "/fileop") + "/chunks?upload=" + request_id;
    return answer_with(faults.ret_code_header, "0",
                       {{"ret-msg", peer_.url(chunks)}, {"request-id", request_id}});
}

std::optional<std::string> file_server::take_chunk(const recorded_request& request, const std::string& key,
                                                   std::string& reference) {
    const auto offset = number_of(request, "data-offset");
    const auto data_length = number_of(request, "data-len");
    const auto file_length = number_of(request, "file-len");
    const std::string md5 = request.header("file-md5");
    const std::string name = request.header("file-name");
    if (!offset || !data_length || !file_length) return "bad numbers";
    if (!is_md5_text(md5)) return "file-md5 is no MD5";
    if (!is_plain_name(name)) return "file-name is not a plain name";
    if (*file_length > limits_.largest_file) return "file-len over the limit";
    if (*data_length != request.body.size() || *data_length == 0) return "data-len is not the body's length";
    auto upload = store_->upload(key);
    if (!upload && !request.header("request-id").empty()) return "unknown request-id";
    // The first chunk (again) opens the upload; the existence check gave only the digest.
    if (*offset == 0) {
        const bool picture = upload ? upload->picture : is_picture_request(request);
        store_->begin_upload(key, open_upload{md5, name, *file_length, 0, picture});
        upload = store_->upload(key);
    }
    if (!upload) return "no upload under way";
    if (upload->md5 != md5 || upload->file_length != *file_length) return "file-md5 or file-len changed";
    if (*offset != upload->received) return "data-offset is not the bytes received";
    if (*offset + *data_length > *file_length) return "beyond file-len";
    if (!store_->append(key, request.body)) return "the bytes cannot be kept";
    if (*offset + *data_length < *file_length) return std::nullopt;
    return complete(key, *upload, reference);
}

std::optional<std::string> file_server::complete(const std::string& key, const open_upload& upload,
                                                 std::string& reference) {
    std::optional<picture_facts> picture;
    if (upload.picture) {
        picture = read_picture(store_->received_bytes(key));
        if (!picture) return "not a picture";
    }
    if (!store_->keep_upload(key)) return "file-md5 is not the file's";
    if (picture)
        store_->set_picture(upload.md5, picture->format,
                            store_->put("thumbnail.png", picture->thumbnail_png));
    reference = reference_of(*store_->describe(upload.md5));
    return std::nullopt;
}

scripted_answer file_server::answer_chunk(const recorded_request& request, const file_server_faults& faults) {
    if (!faults.chunk_ret_code.empty()) return answer_with(faults.ret_code_header, faults.chunk_ret_code);
    const std::string request_id = request.header("request-id");
    const std::string key = request_id.empty()
                                ? "md5:" + request.header("file-md5") + ":" + request.header("acc-nbr")
                                : request_id;
    std::string reference;
    if (const auto refusal = take_chunk(request, key, reference)) {
        store_->end_upload(key);
        return answer_with(faults.ret_code_header, "1", {{"ret-msg", *refusal}});
    }
    scripted_answer answer = reference.empty()
                                 ? answer_with(faults.ret_code_header, "0",
                                               {{"ret-msg", "receiving"}, {"expire-time", "receiving"}})
                                 : answer_with(faults.ret_code_header, "0",
                                               {{"ret-msg", reference}, {"expire-time", expire_time}});
    answer.held = faults.hold_chunk_at && number_of(request, "data-offset") == faults.hold_chunk_at;
    return answer;
}

scripted_answer file_server::answer_get(const recorded_request& request) {
    if (request.method != "GET") return not_found();
    const std::string path = path_of(request);
    const bool thumbnail = path.starts_with(thumbnail_prefix);
    const std::string prefix = thumbnail ? thumbnail_prefix : stored_prefix;
    if (!path.starts_with(prefix)) return not_found();
    const auto md5 = md5_of_file_name(path.substr(prefix.size()));
    if (!md5) return not_found();
    std::string wanted = *md5;
    if (thumbnail) {
        const auto picture = store_->describe(*md5);
        if (!picture || picture->thumbnail.empty()) return not_found();
        wanted = picture->thumbnail;
    }
    const auto stored = store_->find(wanted);
    if (!stored) return not_found();
    scripted_answer answer;
    answer.body = stored->bytes;
    return answer;
}

}  // namespace peers::loopback
