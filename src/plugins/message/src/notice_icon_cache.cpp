/*
 * Finds notice type icons in the picture cache and downloads those that are not there yet. A
 * download request is answered by a system event on the host's bus, either ready or failed,
 * carrying the type code and the file path. The host must be attached first, since it is needed
 * both to work out the cache path and to dispatch the event.
 */
#include "message/notice_icon_cache.h"

#include <cstdio>

#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/imain.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "notice_pictures/picture_fetch.h"

namespace qel::message {

notice_icon_cache::notice_icon_cache() = default;

notice_icon_cache::~notice_icon_cache() {
    stop();
}

void notice_icon_cache::attach(kx::imain* host) {
    host_ = host;
}

// Only looks in the cache and starts no download. A null or empty url leaves path untouched, while
// a file that is absent or unusable still leaves its expected location in path, so callers must go
// by the return value.
bool notice_icon_cache::icon_path(const wchar_t* url, std::wstring& path) const {
    if (!url || !*url) {
        QEL_LOG_INFO(L"message_impl::GetIconPath(LPCTSTR iconUrl, CString& iconPath) iconUrl is null!");
        return false;
    }
    path = notice_pictures::cached_picture_file(host_, url);
    return !path.empty() && notice_pictures::is_usable_picture(path);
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

// A blank type code or url is only logged and raises no event. Past those checks, an icon already
// cached is announced as ready before this call returns, without using the network.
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
    // Copied because the completion handler keeps these values, while the caller's pointers may
    // not last until the download ends.
    const std::wstring code = type_code;
    const std::wstring address = url;
    const std::wstring path = notice_pictures::cached_picture_file(host_, address);
    if (path.empty()) {
        announce(kx::events::EVT_NOTICE_TYPE_ICON_FAILED, code, path);
        return;
    }
    if (notice_pictures::is_usable_picture(path)) {
        announce(kx::events::EVT_NOTICE_TYPE_ICON_READY, code, path);
        return;
    }
    // Whatever lies at this path failed the usability check, so it is cleared before a new
    // download targets the same name.
    std::remove(kx::utility::wide_to_utf8(path).c_str());
    if (!notice_pictures::is_web_address(address)) {
        QEL_LOG_INFO(L"message_impl::DownloadNoticeTypeIcon(): refused, not http or https, url length[%d]",
                     static_cast<int>(address.size()));
        announce(kx::events::EVT_NOTICE_TYPE_ICON_FAILED, code, path);
        return;
    }
    // The handler captures this, which is why the destructor calls stop() on the downloads.
    downloads_.start(host_, address, path, [this, code, address, path](bool done) {
        QEL_LOG_INFO(L"message_impl::DownloadNoticeTypeIcon(): bret[%d], url[%ls], file[%ls]", done ? 1 : 0,
                     notice_pictures::loggable_address(address).c_str(), path.c_str());
        announce(done ? kx::events::EVT_NOTICE_TYPE_ICON_READY : kx::events::EVT_NOTICE_TYPE_ICON_FAILED,
                 code, path);
    });
}

void notice_icon_cache::stop() {
    downloads_.stop();
}

}  // namespace qel::message
