/*
 * Builds the file URL of the map page from the program folder, with the position and the texts as
 * its query.
 */
#include "map_page.h"

#include <algorithm>

#include "framework/text.h"

namespace qel::meetroom {

namespace {

std::wstring encoded(const std::wstring& text) {
    return kx::utility::utf8_to_wide(kx::utility::url_encode(kx::utility::wide_to_utf8(text.c_str())));
}

// With %g a value keeps six significant digits: 116.397428 becomes 116.397.
std::wstring number(double value) {
    return encoded(kx::utility::format_wide(L"%g", value).value_or(L"0"));
}

}  // namespace

std::wstring map_page_url(const std::wstring& program_folder, double latitude, double longitude,
                          const std::wstring& address, const std::wstring& title) {
    std::wstring folder = program_folder;
    std::replace(folder.begin(), folder.end(), L'\\', L'/');
    // Without the closing slash, C:/app would run into the relative part as "C:/app..".
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    std::wstring url = L"file://";
    // A drive path such as C:/app/ gets its third slash here; a folder starting with a slash
    // brings its own.
    if (folder.empty() || folder.front() != L'/') url += L'/';
    url += folder + L"../data/html/map.html";
    url += L"?location=" + number(latitude) + L"," + number(longitude);
    url += L"&content=" + encoded(address) + encoded(title);
    return url;
}

}  // namespace qel::meetroom
