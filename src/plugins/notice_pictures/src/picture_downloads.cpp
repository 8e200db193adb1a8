#include "notice_pictures/picture_downloads.h"

#include <atomic>
#include <thread>

#include "framework/md5.h"
#include "framework/text.h"
#include "httpwrap/http_client_interface.h"
#include "interface/imain.h"
#include "interface/module_ids.h"
#include "notice_pictures/picture_fetch.h"

namespace qel::notice_pictures {

std::wstring cached_picture_file(kx::imain* host, const std::wstring& url) {
    const wchar_t* folder = host ? host->get_path(kx::path_account_busi_image) : nullptr;
    if (!folder || !*folder) return {};
    const std::string bytes = kx::utility::wide_to_utf8(url);
    char digest[33] = {};
    CMD5().md5_buffer(bytes.data(), bytes.size(), digest);
    return folder + kx::utility::utf8_to_wide(digest) + L".png";
}

std::wstring loggable_address(const std::wstring& url) {
    return url.substr(0, url.find_first_of(L"?#"));
}

// One download: its HTTP object (stop() cancels its transfer) and its thread.
struct picture_downloads::worker {
    curl::http_client_interface* client = nullptr;
    std::atomic<bool> finished{false};
    std::thread thread;
};

picture_downloads::picture_downloads() = default;

picture_downloads::~picture_downloads() {
    stop();
}

void picture_downloads::forget_finished() {
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(workers_, [](const std::unique_ptr<worker>& each) {
        if (!each->finished) return false;
        each->thread.join();
        if (each->client) each->client->release();
        return true;
    });
}

void picture_downloads::start(kx::imain* host, const std::wstring& url, const std::wstring& path, finished done) {
    forget_finished();
    auto job = std::make_unique<worker>();
    job->client = kx::query_module_as<curl::http_client_interface>(host, kx::module_ids::httpwrap);
    worker* running = job.get();
    std::lock_guard<std::mutex> guard(lock_);
    // The thread starts only once the worker is complete and listed.
    workers_.push_back(std::move(job));
    running->thread = std::thread([running, url, path, done = std::move(done)] {
        const bool fetched = running->client && fetch_picture(*running->client, url, path);
        if (done) done(fetched);
        running->finished = true;
    });
}

void picture_downloads::stop() {
    std::vector<std::unique_ptr<worker>> running;
    {
        std::lock_guard<std::mutex> guard(lock_);
        running.swap(workers_);
    }
    for (auto& each : running)
        if (each->client) each->client->cancel();
    for (auto& each : running) {
        each->thread.join();
        if (each->client) each->client->release();
    }
}

}  // namespace qel::notice_pictures
