#pragma once

#include <string>

namespace qel::curl {
class http_client_interface;
}

namespace qel::notice_pictures {

// True when the file is a picture (judged by its content) with non-zero width and height.
bool is_usable_picture(const std::wstring& path);

// Pictures come from the web only: an http or https address (any letter case of the scheme).
bool is_web_address(const std::wstring& url);

// Fetches `url` into `path` through a temporary file of its own beside it, so downloads of one
// address running together never write the same file; the temporary file becomes `path` only when
// it holds a usable picture and is removed otherwise. True when `path` now holds the picture.
bool fetch_picture(curl::http_client_interface& client, const std::wstring& url, const std::wstring& path);

}  // namespace qel::notice_pictures
