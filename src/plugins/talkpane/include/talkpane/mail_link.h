#pragma once

#include <functional>
#include <string>

namespace qel::talkpane {

// "mailto:" and the address with every byte of its UTF-8 form percent-encoded except letters,
// digits, "-", ".", "_", "~" and "@": nothing of the address can add headers, recipients or
// arguments.
std::wstring mailto_url(const std::wstring& address);

// Opens the address in the desktop's mail handler (never through a shell); false when no
// handler took it. Tests put their own opener in place.
using url_opener = std::function<bool(const std::wstring& url)>;
bool open_mail_address(const std::wstring& address);
url_opener set_url_opener(url_opener opener);

}  // namespace qel::talkpane
