#pragma once

#include <string>

#include "notice_pictures/picture_downloads.h"

namespace qel::kx {
class imain;
}

namespace qel::message {

// The signed-in user's local cache of notice-type icons: one file per icon address, named by the
// MD5 of the address, in the business-image folder. Missing icons are fetched on worker threads
// that the cache tracks; each outcome is announced on the host bus as EVT_NOTICE_TYPE_ICON_READY or
// EVT_NOTICE_TYPE_ICON_FAILED (type 3; wparam the type code, lparam the cache path, both istr).
class notice_icon_cache {
public:
    notice_icon_cache();
    // Ends the downloads still running and waits for their threads.
    ~notice_icon_cache();
    notice_icon_cache(const notice_icon_cache&) = delete;
    notice_icon_cache& operator=(const notice_icon_cache&) = delete;

    // The host that gives the folder, the HTTP component and the bus; null detaches.
    void attach(kx::imain* host);

    // Sets `path` to the icon's cache file; true when that file is a usable picture. A null or
    // empty address gives false and leaves `path` alone.
    bool icon_path(const wchar_t* url, std::wstring& path) const;

    // Announces the icon of `type_code` at once when its cache file is usable; otherwise removes a
    // broken file and fetches the icon on a worker thread. Only http and https addresses are fetched.
    void download(const wchar_t* type_code, const wchar_t* url);

    // Ends every running download and waits for its thread (the plug-in's unregistration).
    void stop();

private:
    void announce(int32_t event_id, const std::wstring& type_code, const std::wstring& path) const;

    kx::imain* host_ = nullptr;
    notice_pictures::picture_downloads downloads_;
};

}  // namespace qel::message
