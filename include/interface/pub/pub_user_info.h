#pragma once

#include <cstdint>
#include <parlo/types/contact_enums.h>

#include "interface/interface_base.h"
#include "interface/istr.h"

namespace qel::pub {

// A user's editable information as the user facade hands it out. The interface adds nothing
// to the base: callers in other modules read and write the fields of UserInfoImpl directly, so
// their order and widths below are part of the interface.
class IPubUserInfo : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IPubUserInfo";
};

class UserInfoImpl final : public IPubUserInfo {
public:
    UserInfoImpl() = default;

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    // Written by the host with the signed-in user's number; the facade never reads it.
    uint32_t userNumber = 0;
    parlo::types::Sex sex = parlo::types::Sex::SEX_UNKNOWN;
    // Each points at its own string below, which lives and dies with this object: change the
    // texts through assign, never release them.
    kx::istr* nickName = &nickNameText;
    kx::istr* personalSignature = &personalSignatureText;
    kx::istr* personalIntro = &personalIntroText;
    kx::istr* homeTelephone = &homeTelephoneText;
    kx::istr* birthday = &birthdayText;

    kx::str_impl nickNameText;
    kx::str_impl personalSignatureText;
    kx::str_impl personalIntroText;
    kx::str_impl homeTelephoneText;
    kx::str_impl birthdayText;
};

}  // namespace qel::pub
