#include "crashsend/upload.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "crashsend/upload_settings.h"
#include "ftp_trace.h"

namespace crashsend {
namespace {

constexpr int attempts = 5;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

struct HandleCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Handle = std::unique_ptr<CURL, HandleCleanup>;

struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CommandList = std::unique_ptr<curl_slist, ListFree>;

size_t drop_data(char*, size_t size, size_t count, void*) {
    return size * count;
}

size_t read_file(char* buffer, size_t size, size_t count, void* file) {
    FILE* in = static_cast<FILE*>(file);
    const size_t read = std::fread(buffer, size, count, in);
    if (read == 0 && std::ferror(in)) return CURL_READFUNC_ABORT;
    return read * size;
}

std::string file_name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names go into FTP commands: a control character would end one command and start another.
bool fits_ftp_command(const std::string& name) {
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return !name.empty();
}

std::string escaped(CURL* handle, const std::string& text) {
    char* escaped = curl_easy_escape(handle, text.data(), static_cast<int>(text.size()));
    std::string result = escaped ? escaped : "";
    curl_free(escaped);
    return result;
}

// The size probe's outcome: the size of "<name>.tmp" is known (a missing file holds 0), or the
// server refused to tell.
enum class Probe { size_known, refused };

class Transfer {
public:
    Transfer(CURL* handle, FILE* file, long long local_size, std::chrono::milliseconds attempt_limit)
        : handle_(handle), file_(file), local_size_(local_size), attempt_limit_(attempt_limit) {}

    // Every request of the attempt from now on shares the attempt's limit.
    void begin_attempt() { attempt_end_ = std::chrono::steady_clock::now() + attempt_limit_; }

    // Asks the server for the size of the ".tmp" file: a missing file holds nothing yet. The
    // file position moves to where the next request goes on.
    Probe probe() {
        curl_easy_setopt(handle_, CURLOPT_NOBODY, 1L);
        const CURLcode result = perform();
        curl_off_t remote = -1;
        curl_easy_getinfo(handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remote);
        curl_easy_setopt(handle_, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(handle_, CURLOPT_UPLOAD, 1L);
        if (result == CURLE_REMOTE_FILE_NOT_FOUND)
            remote = 0;
        else if (result != CURLE_OK || remote < 0)
            return Probe::refused;
        // A ".tmp" longer than this archive cannot be its start: it is sent again from the start.
        const bool append = remote <= local_size_;
        std::fseek(file_, append ? static_cast<long>(remote) : 0L, SEEK_SET);
        curl_easy_setopt(handle_, CURLOPT_APPEND, append ? 1L : 0L);
        return Probe::size_known;
    }

    void send_whole_file() {
        std::fseek(file_, 0L, SEEK_SET);
        curl_easy_setopt(handle_, CURLOPT_APPEND, 0L);
    }

    bool send() { return perform() == CURLE_OK; }

    // An append of nothing (the file is read to its end) followed by the rename commands.
    bool rename(const std::string& name) {
        CommandList commands(curl_slist_append(nullptr, ("RNFR " + name + ".tmp").c_str()));
        if (!commands || !curl_slist_append(commands.get(), ("RNTO " + name).c_str())) return false;
        curl_easy_setopt(handle_, CURLOPT_POSTQUOTE, commands.get());
        curl_easy_setopt(handle_, CURLOPT_APPEND, 1L);
        std::fseek(file_, 0L, SEEK_END);
        const bool renamed = perform() == CURLE_OK;
        curl_easy_setopt(handle_, CURLOPT_APPEND, 0L);
        curl_easy_setopt(handle_, CURLOPT_POSTQUOTE, nullptr);
        return renamed;
    }

private:
    // One request within what is left of the attempt's time (a spent attempt gets 1 ms: libcurl
    // reads 0 as no limit).
    CURLcode perform() {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            attempt_end_ - std::chrono::steady_clock::now());
        curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max<long long>(left.count(), 1)));
        return curl_easy_perform(handle_);
    }

    CURL* handle_;
    FILE* file_;
    long long local_size_;
    std::chrono::milliseconds attempt_limit_;
    std::chrono::steady_clock::time_point attempt_end_{};
};

}  // namespace

Upload& Upload::instance() {
    static Upload upload;
    return upload;
}

Upload::Upload() {
    curl_global_init(CURL_GLOBAL_ALL);
}

Upload::~Upload() {
    curl_global_cleanup();
}

bool Upload::upload(const std::string& path, bool resume) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    struct stat status {};
    if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const std::string name = file_name_of(path);
    if (!fits_ftp_command(name)) return false;
    const UploadSettings settings = read_upload_settings();
    if (settings.base_url.empty()) return false;
    Handle handle(curl_easy_init());
    if (!handle) return false;
    CURL* h = handle.get();

    const std::string url = settings.base_url + "/" + escaped(h, name + ".tmp");
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // A server that accepts and never greets, or stops answering, ends the attempt in time.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(limits_.response.count()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, drop_data);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, read_file);
    curl_easy_setopt(h, CURLOPT_READDATA, file.get());
    curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (settings.trace) {
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, write_ftp_trace);
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    }

    Transfer transfer(h, file.get(), static_cast<long long>(status.st_size), limits_.attempt);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        transfer.begin_attempt();
        if (attempt == 0 && !resume) {
            transfer.send_whole_file();
        } else if (transfer.probe() == Probe::refused) {
            std::this_thread::sleep_for(probe_pause_);
            continue;
        }
        if (transfer.send() && transfer.rename(name)) return true;
    }
    return false;
}

}  // namespace crashsend
