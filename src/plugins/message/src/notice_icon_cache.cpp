#include "message/notice_icon_cache.h"

#include <atomic>
#include <cstdio>

#include "framework/md5.h"
#include "framework/text.h"
#include "httpwrap/http_client_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/imain.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "message/picture_fetch.h"

namespace qel::message {

// One download: its own HTTP object (so stop() can end the transfer) and its thread.
struct notice_icon_cache::worker {
    curl::http_client_interface* client = nullptr;
    std::atomic<bool> finished{false};
    std::thread thread;
};

notice_icon_cache::notice_icon_cache() = default;

notice_icon_cache::~notice_icon_cache() {
    stop();
}

void notice_icon_cache::attach(kx::imain* host) {
    host_ = host;
}

std::wstring notice_icon_cache::cache_path(const std::wstring& url) const {
    const wchar_t* folder = host_ ? host_->get_path(kx::path_account_busi_image) : nullptr;
    // Without the user's folder the name alone would land in the working directory.
    if (!folder || !*folder) return {};
    const std::string bytes = kx::utility::wide_to_utf8(url);
    char digest[33] = {};
    CMD5().md5_buffer(bytes.data(), bytes.size(), digest);
    return folder + kx::utility::utf8_to_wide(digest) + L".png";
}

bool notice_icon_cache::icon_path(const wchar_t* url, std::wstring& path) const {
    if (!url || !*url) {
        QEL_LOG_INFO(L"message_impl::GetIconPath(LPCTSTR iconUrl, CString& iconPath) iconUrl is null!");
        return false;
    }
    path = cache_path(url);
    return !path.empty() && is_usable_picture(path);
}

void notice_icon_cache::announce(int32_t event_id, const std::wstring& type_code,
                                 const std::wstring& path) const {
    if (!host_) return;
    // The bus hands one reference of each string to every subscriber, which releases it.
    auto* code = new kx::str_impl(type_code);
    auto* file = new kx::str_impl(path);
    kx::event_param param;
    param.obj1 = code;
    param.obj2 = file;
    host_->dispatch_sys_event(kx::events::type_data, event_id, reinterpret_cast<intptr_t>(code),
                              reinterpret_cast<intptr_t>(file), &param);
}

void notice_icon_cache::forget_finished() {
    std::lock_guard<std::mutex> guard(workers_lock_);
    std::erase_if(workers_, [](const std::unique_ptr<worker>& each) {
        if (!each->finished) return false;
        each->thread.join();
        return true;
    });
}

void notice_icon_cache::download(const wchar_t* type_code, const wchar_t* url) {
    if (!type_code || !*type_code) {
        QEL_LOG_INFO(
            L"message_impl::DownloadNoticeTypeIcon(LPCTSTR typeCode, LPCTSTR iconUrl) typeCode is null or empty!");
        return;
    }
    if (!url || !*url) {
        QEL_LOG_INFO(
            L"message_impl::DownloadNoticeTypeIcon(LPCTSTR typeCode, LPCTSTR iconUrl) iconUrl is null or empty!");
        return;
    }
    const std::wstring code = type_code;
    const std::wstring address = url;
    const std::wstring path = cache_path(address);
    if (path.empty()) {
        announce(kx::events::EVT_NOTICE_TYPE_ICON_FAILED, code, path);
        return;
    }
    if (is_usable_picture(path)) {
        announce(kx::events::EVT_NOTICE_TYPE_ICON_READY, code, path);
        return;
    }
    std::remove(kx::utility::wide_to_utf8(path).c_str());
    if (!is_web_address(address)) {
        QEL_LOG_INFO(L"message_impl::DownloadNoticeTypeIcon(): refused, not http or https, url length[%d]",
                     static_cast<int>(address.size()));
        announce(kx::events::EVT_NOTICE_TYPE_ICON_FAILED, code, path);
        return;
    }
    forget_finished();
    auto job = std::make_unique<worker>();
    job->client = kx::query_module_as<curl::http_client_interface>(host_, kx::module_ids::httpwrap);
    worker* running = job.get();
    std::lock_guard<std::mutex> guard(workers_lock_);
    // The thread starts only once the worker is complete and listed.
    workers_.push_back(std::move(job));
    running->thread = std::thread([this, running, code, address, path] {
        const bool done = running->client && fetch_picture(*running->client, address, path);
        QEL_LOG_INFO(L"message_impl::DownloadNoticeTypeIcon(): bret[%d], url[%ls], file[%ls]", done ? 1 : 0,
                     address.c_str(), path.c_str());
        announce(done ? kx::events::EVT_NOTICE_TYPE_ICON_READY : kx::events::EVT_NOTICE_TYPE_ICON_FAILED,
                 code, path);
        running->finished = true;
    });
}

void notice_icon_cache::stop() {
    std::vector<std::unique_ptr<worker>> running;
    {
        std::lock_guard<std::mutex> guard(workers_lock_);
        running.swap(workers_);
    }
    for (auto& each : running)
        if (each->client) each->client->cancel();
    for (auto& each : running) {
        each->thread.join();
        if (each->client) each->client->release();
    }
}

}  // namespace qel::message
