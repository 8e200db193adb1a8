#pragma once

#include "interface/containers.h"
#include "interface/interface_base.h"

namespace UiLib {
class CWindowWnd;
}  // namespace UiLib

// What the common-dialogs module (idll.popkit.dll) offers the chat plug-in.
namespace qel::popkit {

// The user and chat pickers ("ichoose_user_panel").
class ichoose_user_panel : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"ichoose_user_panel";

    // Modal picker for sharing a link into at most `max_count` chats; true when the user
    // confirmed. `chosen` gets a map of chosen session id text -> name text that carries one
    // reference for the caller.
    virtual bool choose_share_link_users(UiLib::CWindowWnd* parent, int32_t max_count,
                                         kx::istr2str_map** chosen) = 0;
};

}  // namespace qel::popkit
