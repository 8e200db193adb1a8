#pragma once

#include <cstdint>
#include <parlo/types/contact_enums.h>
#include <string>

#include "interface/interface_base.h"
#include "interface/istr.h"

namespace qel::pub {

// The outcome of a friend search, or of accepting or refusing a friend request, as it travels
// with the friend facade's events. The interface adds nothing to the base: plug-ins read the
// fields of FriendOpResultImpl directly, so their order and widths are part of the interface.
class IFriendOpResult : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IFriendOpResult";
};

class FriendOpResultImpl final : public IFriendOpResult {
public:
    FriendOpResultImpl() = default;

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    // Filled by a search from the first user found.
    uint32_t userNumber = 0;
    std::wstring nickName;
    std::wstring personalSignature;
    parlo::types::Sex sex = parlo::types::Sex::SEX_UNKNOWN;
    std::wstring avatar;
    std::wstring extend;
    // Filled by accepting or refusing: the requester and the service's text.
    uint32_t friendNumber = 0;
    // Points at messageText, which lives and dies with this object.
    kx::istr* message = &messageText;

    kx::str_impl messageText;
};

}  // namespace qel::pub
