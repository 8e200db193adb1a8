#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/module_threads.h"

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

// Picture downloads on worker threads that the object keeps (the framework's `module_threads`):
// each fetches its address into its file (fetch_picture) through an HTTP object of its own, which
// stop() cancels, and reports the outcome on its own thread.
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

    // Cancels every running download and waits for its thread within the keeper's end limit.
    void stop();

private:
    // Shared with the workers: one left past the end limit still finds it.
    const std::shared_ptr<kx::utility::module_threads> threads_ = std::make_shared<kx::utility::module_threads>();
};

}  // namespace qel::notice_pictures
