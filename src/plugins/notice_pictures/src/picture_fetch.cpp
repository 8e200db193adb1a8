#include "notice_pictures/picture_fetch.h"

#include <QImageReader>
#include <QString>
#include <cwctype>

#include "framework/partial_file.h"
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
    kx::utility::partial_file partial(kx::utility::wide_to_utf8(path));
    FILE* const stream = partial.open();
    if (!stream) return false;
    const std::wstring temporary = kx::utility::utf8_to_wide(partial.temporary_path());
    // save_to_stream, unlike download_file, refuses an answer other than 200 (an error page).
    return client.save_to_stream(url.c_str(), stream, curl::download_kind::picture) && partial.flush() &&
           is_usable_picture(temporary) && partial.commit();
}

}  // namespace qel::notice_pictures
