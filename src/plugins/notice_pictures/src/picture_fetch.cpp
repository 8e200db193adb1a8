#include "notice_pictures/picture_fetch.h"

#include <QImageReader>
#include <QString>
#include <cstdio>
#include <cwctype>
#include <stdlib.h>
#include <unistd.h>

#include "framework/text.h"
#include "httpwrap/http_client_interface.h"

namespace qel::notice_pictures {

namespace {

bool starts_with_scheme(const std::wstring& url, const std::wstring& scheme) {
    if (url.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(url[i]))) != scheme[i]) return false;
    return true;
}

// An empty file beside `path` with a name no other download uses; empty text when none can be made.
std::wstring make_temporary_beside(const std::wstring& path) {
    std::string pattern = kx::utility::wide_to_utf8(path) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {};
    ::close(fd);
    return kx::utility::utf8_to_wide(pattern);
}

}  // namespace

bool is_usable_picture(const std::wstring& path) {
    QImageReader reader(QString::fromStdWString(path));
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    return size.width() > 0 && size.height() > 0 && reader.canRead();
}

bool is_web_address(const std::wstring& url) {
    return starts_with_scheme(url, L"http://") || starts_with_scheme(url, L"https://");
}

bool fetch_picture(curl::http_client_interface& client, const std::wstring& url, const std::wstring& path) {
    if (!is_web_address(url)) return false;
    const std::wstring temporary = make_temporary_beside(path);
    if (temporary.empty()) return false;
    const std::string narrow_temporary = kx::utility::wide_to_utf8(temporary);
    // save_to_file, unlike download_file, refuses an answer other than 200 (an error page).
    const bool fetched = client.save_to_file(url.c_str(), temporary.c_str());
    if (fetched && is_usable_picture(temporary) &&
        std::rename(narrow_temporary.c_str(), kx::utility::wide_to_utf8(path).c_str()) == 0)
        return true;
    std::remove(narrow_temporary.c_str());
    return false;
}

}  // namespace qel::notice_pictures
