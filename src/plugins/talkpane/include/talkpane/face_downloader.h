#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "interface/containers.h"
#include "framework_ui/ui_thread_waits.h"
#include "framework/module_threads.h"

namespace qel::curl {
class http_client_interface;
}  // namespace qel::curl

namespace qel::talkpane {

// Answers the global data's requests for missing avatar pictures: one worker takes them in order,
// announces pictures already on disk, fetches the others on download threads and announces the
// good ones. A request leaves the queue once handled, so a later change of the avatar is fetched;
// a repeat is dropped only while its request waits or runs. An empty queue sleeps.
class FaceDownloader {
public:
    struct DownloadParam {
        int32_t kind = 0;  // 1 user, 0 group
        std::wstring id;
        std::wstring url;
        std::wstring local_path;
        std::atomic<int32_t> state{0};  // 0 waiting, 1 taken, 2 download finished
    };

    static FaceDownloader& instance();
    ~FaceDownloader();

    void start();
    // Ends the worker and cancels every fetch (one not begun yet too), and waits for their
    // threads within the keeper's end limit.
    void stop();
    // The wait of `stop` for the worker and the fetches (the keeper's end limit).
    void set_end_limit(std::chrono::milliseconds limit) { downloads_.set_end_limit(limit); }
    // flag 0 user, 1 group; the container holds id, URL and local path.
    void add_request(intptr_t flag, kx::ivec_str* container);

private:
    FaceDownloader() { kx::utility::serve_ui_while_waiting(downloads_); }
    // With the object's lock held: whether the worker or fetch of `start` (the count of starts
    // when it began) is still to work.
    bool current(uint64_t start) const;
    void worker(uint64_t start);
    // With `guard` (the object's lock) held; let go while the picture on disk is announced.
    void process_request(std::shared_ptr<DownloadParam> request, uint64_t start, std::unique_lock<std::mutex>& guard);
    void StartDownload(const std::shared_ptr<DownloadParam>& request, uint64_t start);
    void finish(const std::shared_ptr<DownloadParam>& request);
    // Fetches into the part file's stream unless the start it came of has ended; stop() cancels it.
    bool fetch(curl::http_client_interface& client, const DownloadParam& request, uint64_t start, FILE* partial);

    std::mutex lock_;
    std::condition_variable wake_;
    std::list<std::shared_ptr<DownloadParam>> queue_;
    bool running_ = false;
    uint64_t start_ = 0;  // starts so far
    // The worker and the fetches; its end cancels the fetches' clients.
    kx::utility::module_threads downloads_;
};

}  // namespace qel::talkpane
