#pragma once

// Entries that open a page of the service (an address of its web configuration, read by the
// caller in the form the page needs): where the service names no address for the page, the
// user is told so, never left with a click that does nothing.
#include <functional>
#include <string>
#include <uilib/types.h>

namespace qel::kx::utility {

// `url` is the service's address for the page `key`: `open` shows it. An empty one shows a box
// owned by `owner` that names the page (the text of `key` in the language's "service_page"
// group) and says the service does not offer it. True when the page was opened.
bool open_service_page(UiLib::HWND owner, const wchar_t* key, const std::wstring& url,
                       const std::function<void(const std::wstring& url)>& open);

}  // namespace qel::kx::utility
