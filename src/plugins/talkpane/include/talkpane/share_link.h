#pragma once

#include <string>

namespace qel::talkpane::session_pack_manager {

// Shares a web link: the user picks up to ten chats and each gets a link packet, sent by a
// ShareLinkManager that reports the outcome. An empty title or link does nothing. UI thread.
void DoShareLinkMsg(const std::wstring& title, const std::wstring& text, const std::wstring& image_url,
                    const std::wstring& link_url, const std::wstring& source);

}  // namespace qel::talkpane::session_pack_manager
