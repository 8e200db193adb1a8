/*
 * Fetches face pictures in the background and tells the host when one is ready. A request goes
 * into queue_, where a worker thread takes it up: a picture already on disk is announced at once,
 * a missing one is downloaded through a separate task and checked first. The request stays queued
 * until that work ends, so a repeat can be recognised meanwhile. lock_ guards the queue and the
 * running state, and a start number lets threads of an earlier start notice that they are out of
 * date.
 */
#include "talkpane/face_downloader.h"

#include <filesystem>
#include <system_error>

#include "framework/partial_file.h"
#include "httpwrap/http_client_interface.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "notice_pictures/picture_downloads.h"
#include "interface/module_ids.h"
#include "talkpane/picture_check.h"
#include "talkpane/file_helpers.h"
#include "talkpane/plugin_services.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

namespace fs = std::filesystem;
constexpr int32_t user_kind = 1;

bool file_exists(const std::wstring& path) {
    std::error_code ec;
    return fs::exists(native_path(path), ec);
}

void remove_file(const std::wstring& path) {
    std::error_code ec;
    fs::remove(native_path(path), ec);
}

void announce(const FaceDownloader::DownloadParam& request) {
    auto* host = services().host;
    if (!host) return;
    int32_t event = kx::events::EVT_GROUP_AVATAR_CHANGED;
    if (request.kind == user_kind)
        event =
            request.id == get_my_id() ? kx::events::EVT_MY_FACE_CHANGED : kx::events::EVT_USER_FACE_CHANGED;
    auto* path = new kx::str_impl(request.local_path.c_str());
    kx::event_param param;
    param.obj1 = path;
    // The id travels as a number, so "1042" is sent as 1042 and a text with no leading digits as
    // 0. The cast to istr comes before the integer cast so that the receiver gets the address of
    // that interface.
    host->dispatch_sys_event(kx::events::type_data, event, std::wcstol(request.id.c_str(), nullptr, 10),
                             reinterpret_cast<intptr_t>(static_cast<kx::istr*>(path)), &param);
}

}  // namespace

FaceDownloader& FaceDownloader::instance() {
    static FaceDownloader downloader;
    return downloader;
}

FaceDownloader::~FaceDownloader() {
    stop();
}

void FaceDownloader::start() {
    std::lock_guard guard(lock_);
    if (running_) return;
    // A second start while running changes nothing. After a stop, the number goes from 1 to 2,
    // say, and a worker still holding 1 fails current() and returns.
    running_ = true;
    // A worker or fetch a stop left running is of an earlier start: it ends once back.
    const uint64_t start = ++start_;
    downloads_.start([this, start] { worker(start); });
}

void FaceDownloader::stop() {
    {
        // The flag changes under the lock so that a worker between its test and its sleep cannot
        // miss the wake-up. The lock is dropped before end_all because the download threads take
        // it themselves in fetch and finish.
        std::lock_guard guard(lock_);
        running_ = false;
    }
    wake_.notify_all();
    // A client's cancel sticks, so a fetch that has not begun its transfer yet ends too.
    downloads_.end_all();
    std::lock_guard guard(lock_);
    queue_.clear();
}

void FaceDownloader::add_request(intptr_t flag, kx::ivec_str* container) {
    // The three texts are read by position as id, URL and local path, so a shorter container is
    // dropped.
    if (!container || container->size() < 3) return;
    const auto& texts = *container->data();
    auto request = std::make_shared<DownloadParam>();
    request->kind = flag == 0 ? user_kind : 0;
    request->id = texts[0];
    request->url = texts[1];
    request->local_path = texts[2];
    {
        std::lock_guard guard(lock_);
        // Only id and kind are compared. While a face is waiting or being fetched, a further
        // request for it is dropped even if its URL or path differs.
        for (const auto& queued : queue_)
            if (queued->id == request->id && queued->kind == request->kind) return;
        queue_.push_back(std::move(request));
    }
    wake_.notify_all();
}

// The caller must hold lock_, since both fields change under it.
bool FaceDownloader::current(uint64_t start) const {
    return running_ && start_ == start;
}

void FaceDownloader::worker(uint64_t start) {
    std::unique_lock guard(lock_);
    while (true) {
        // Requests already being downloaded stay in the queue with state 1, so a queue that is not
        // empty is no reason to wake; only state 0 is.
        wake_.wait(guard, [this, start] {
            if (!current(start)) return true;
            for (const auto& queued : queue_)
                if (queued->state == 0) return true;
            return false;
        });
        if (!current(start)) return;
        for (const auto& queued : queue_) {
            if (queued->state != 0) continue;
            process_request(queued, start, guard);
            // The loop must end here: process_request may remove this element and may release the
            // lock, so the iterator can no longer be used.
            break;
        }
    }
}

// Entered and left with the lock held. The request is taken by value because removing it from the
// queue would destroy the element that the worker's reference names.
void FaceDownloader::process_request(std::shared_ptr<DownloadParam> request, uint64_t start,
                                     std::unique_lock<std::mutex>& guard) {
    // Marked before the lock can be released, so no later pass of the worker takes it again.
    request->state = 1;
    if (!file_exists(request->local_path)) {
        downloads_.start([this, request, start] { StartDownload(request, start); });
        return;
    }
    // The host's handlers run on this thread: a stop or a request meanwhile is not held by them.
    guard.unlock();
    if (is_picture_file(request->local_path)) {
        announce(*request);
    } else if (request->kind == user_kind) {
        QEL_LOG_ERROR(L"FaceDownloader::StartDownload: Single face exist, but unvalid, imgPath = %ls",
                      request->local_path.c_str());
    } else {
        QEL_LOG_ERROR(L"FaceDownloader::StartDownload: tribe face exist, but unvalid, imgPath = %ls",
                      request->local_path.c_str());
    }
    guard.lock();
    queue_.remove(request);
}

// Removal compares pointers, so it does nothing if stop has already cleared the queue.
void FaceDownloader::finish(const std::shared_ptr<DownloadParam>& request) {
    request->state = 2;
    std::lock_guard guard(lock_);
    queue_.remove(request);
}

bool FaceDownloader::fetch(curl::http_client_interface& client, const DownloadParam& request, uint64_t start,
                           FILE* partial) {
    {
        // The lock covers just the check and not the transfer, so requests can still be queued
        // during a long download.
        std::lock_guard guard(lock_);
        if (!current(start)) return false;
    }
    return client.save_to_stream(request.url.c_str(), partial, curl::download_kind::avatar);
}

// Each way out calls finish; a request left in the queue would block later ones for the same face.
void FaceDownloader::StartDownload(const std::shared_ptr<DownloadParam>& request, uint64_t start) {
    void* found = nullptr;
    auto* host = services().host;
    if (!host ||
        !host->query_interface_ex(&found, kx::module_ids::httpwrap,
                                  kx::interface_names::http_client_interface) ||
        !found) {
        QEL_LOG_ERROR(L"query_interface [INTERFACE_HTTP_CLIENT] from [idll.httpwrap.dll] failed");
        finish(request);
        return;
    }
    const kx::utility::cancelled_at_end<curl::http_client_interface> client(
        downloads_, static_cast<curl::http_client_interface*>(found));
    const bool user = request->kind == user_kind;
    // A fetch that fails leaves the picture there as it was.
    kx::utility::partial_file partial(to_narrow(request->local_path));
    FILE* const stream = partial.open();
    const bool fetched = stream && fetch(*client.get(), *request, start, stream);
    if (!fetched) {
        QEL_LOG_ERROR(
            L"FaceDownloader::StartDownload(shared_ptr<DownloadParam> ptrParam): failed, %ls, id[%ls], "
            L"url=%ls, filename=%ls",
            user ? L"single" : L"tribe", request->id.c_str(),
            notice_pictures::loggable_address(request->url).c_str(), request->local_path.c_str());
        finish(request);
        return;
    }
    // The check below reads the final path, so the download has to be moved there first.
    if (!partial.commit()) {
        finish(request);
        return;
    }
    if (is_picture_file(request->local_path)) {
        announce(*request);
    } else {
        QEL_LOG_ERROR(user ? L"FaceDownloader::StartDownload Single img unvalid, imgPath = %ls"
                           : L"FaceDownloader::StartDownload tribe img unvalid, imgPath = %ls",
                      request->local_path.c_str());
        remove_file(request->local_path);
    }
    finish(request);
}

}  // namespace qel::talkpane
