#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qel::kx {
class imain;
}

namespace qel::notice_pictures {

// The signed-in user's cache file of a picture address: the business-image folder, the MD5 of
// the address's UTF-8 bytes (32 lower-case hex digits) and ".png". Empty without that folder (no
// user signed in): the name alone would land in the working directory.
std::wstring cached_picture_file(kx::imain* host, const std::wstring& url);

// An address as log lines may show it: without its query and fragment, which can carry tokens.
std::wstring loggable_address(const std::wstring& url);

// Picture downloads on worker threads that the object keeps: each fetches its address into its
// file (fetch_picture) through an HTTP object of its own, so stop() can end the transfer, and
// reports the outcome on its own thread. Finished workers are joined when the next one starts.
class picture_downloads {
public:
    // Runs on the worker thread once the download ended; true when the file holds the picture.
    using finished = std::function<void(bool fetched)>;

    picture_downloads();
    // Ends the downloads still running and waits for their threads.
    ~picture_downloads();
    picture_downloads(const picture_downloads&) = delete;
    picture_downloads& operator=(const picture_downloads&) = delete;

    // Starts fetching `url` into `path` with the HTTP component of `host` ("http_client_interface"
    // of idll.httpwrap.dll); without one the worker reports false.
    void start(kx::imain* host, const std::wstring& url, const std::wstring& path, finished done);

    // Ends every running download and waits for its thread.
    void stop();

private:
    struct worker;

    void forget_finished();

    std::mutex lock_;
    std::vector<std::unique_ptr<worker>> workers_;
};

}  // namespace qel::notice_pictures
