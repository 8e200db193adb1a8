#include "peers/loopback/file_server.h"

#include <charconv>

namespace peers::loopback {
namespace {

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

scripted_answer answer_with(const std::string& ret_code_header, const std::string& ret_code,
                            std::vector<std::pair<std::string, std::string>> more = {}) {
    scripted_answer answer;
    answer.headers.emplace_back(ret_code_header, ret_code);
    for (auto& header : more) answer.headers.push_back(std::move(header));
    return answer;
}

}  // namespace

file_server::file_server(http_peer& peer) : peer_(peer) {
    peer_.respond("/fileop", [this](const recorded_request& request) { return answer_post(request); });
    peer_.respond("/stored/", [this](const recorded_request& request) { return answer_get(request); });
}

file_server::~file_server() {
    peer_.stop();
}

void file_server::set_faults(const file_server_faults& faults) {
    std::lock_guard guard(mutex_);
    faults_ = faults;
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
    std::string request_id;
    {
        std::lock_guard guard(mutex_);
        request_id = std::to_string(++last_request_id_);
    }
    const std::string md5 = request.header("file-md5");
    if (const auto stored = store_.find(md5)) {
        return answer_with(
            faults.ret_code_header, "-1",
            {{"ret-msg", stored->reference}, {"request-id", request_id}, {"expire-time", expire_time}});
    }
    store_.begin_upload(request_id, open_upload{md5, {}, 0, {}});
    return answer_with(
        faults.ret_code_header, "0",
        {{"ret-msg", peer_.url("/fileop/chunks?upload=" + request_id)}, {"request-id", request_id}});
}

std::optional<std::string> file_server::take_chunk(const recorded_request& request, const std::string& key,
                                                   std::string& reference) {
    const auto offset = number_of(request, "data-offset");
    const auto data_length = number_of(request, "data-len");
    const auto file_length = number_of(request, "file-len");
    const std::string md5 = request.header("file-md5");
    if (!offset || !data_length || !file_length) return "bad numbers";
    if (*data_length != request.body.size() || *data_length == 0) return "data-len is not the body's length";
    auto upload = store_.upload(key);
    if (!upload && !request.header("request-id").empty()) return "unknown request-id";
    // The first chunk (again) opens the upload; the existence check gave only the digest.
    if (*offset == 0) {
        store_.begin_upload(key, open_upload{md5, request.header("file-name"), *file_length, {}});
        upload = store_.upload(key);
    }
    if (!upload) return "no upload under way";
    if (upload->md5 != md5 || upload->file_length != *file_length) return "file-md5 or file-len changed";
    if (*offset != upload->received.size()) return "data-offset is not the bytes received";
    if (*offset + *data_length > *file_length) return "beyond file-len";
    store_.append(key, request.body);
    if (*offset + *data_length < *file_length) return std::nullopt;
    const std::string whole = upload->received + request.body;
    store_.end_upload(key);
    if (md5_hex(whole) != md5) return "file-md5 is not the file's";
    store_.put(request.header("file-name"), whole);
    reference = store_.find(md5)->reference;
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
        store_.end_upload(key);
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
    const std::string path = request.target.substr(0, request.target.find('?'));
    const auto stored = store_.find(path.substr(std::string("/stored/").size()));
    if (request.method != "GET" || !stored) return scripted_answer{404, {}, "not stored", 0, {}, false};
    scripted_answer answer;
    answer.body = stored->bytes;
    return answer;
}

}  // namespace peers::loopback
