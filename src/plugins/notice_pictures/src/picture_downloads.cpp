#include "notice_pictures/picture_downloads.h"

#include "framework/received_names.h"
#include "httpwrap/http_client_interface.h"
#include "interface/imain.h"
#include "interface/module_ids.h"
#include "notice_pictures/picture_fetch.h"

namespace qel::notice_pictures {

std::wstring cached_picture_file(kx::imain* host, const std::wstring& url) {
    const wchar_t* folder = host ? host->get_path(kx::path_account_busi_image) : nullptr;
    if (!folder || !*folder) return {};
    return folder + kx::utility::address_digest(url) + L".png";
}

std::wstring loggable_address(const std::wstring& url) {
    return url.substr(0, url.find_first_of(L"?#"));
}

picture_downloads::picture_downloads() = default;

picture_downloads::~picture_downloads() {
    stop();
}

void picture_downloads::start(kx::imain* host, const std::wstring& url, const std::wstring& path, finished done) {
    auto* client = kx::query_module_as<curl::http_client_interface>(host, kx::module_ids::httpwrap);
    threads_->start([threads = threads_, client, url, path, done = std::move(done)] {
        const kx::utility::cancelled_at_end<curl::http_client_interface> held(*threads, client);
        const bool fetched = held && fetch_picture(*held.get(), url, path);
        if (done) done(fetched);
    });
}

void picture_downloads::stop() {
    threads_->end_all();
}

}  // namespace qel::notice_pictures
