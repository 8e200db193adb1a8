#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/istr.h"

namespace qel::pub {

// An enterprise member card as a plug-in fills it for IImEnt::EditEnterUserInfo. Plug-ins read
// and write the members directly, so their order and widths are part of the interface; each text
// points at a string object the card itself owns.
class IPubEnterUserInfo : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IPubEnterUserInfo";

    // Not sent: the enterprise is the edit's first argument.
    uint32_t enterId = 0;
    // Not sent.
    uint32_t userNumber = 0;
    kx::istr* staffid = nullptr;
    kx::istr* officePhone = nullptr;
    kx::istr* officePhoneExt = nullptr;
    kx::istr* fax = nullptr;
    kx::istr* email = nullptr;
    kx::istr* mobile = nullptr;
};

// A new card has six empty texts; it starts with one reference, the caller's.
class EnterUserInfoImpl final : public IPubEnterUserInfo {
public:
    EnterUserInfoImpl() {
        staffid = &texts_[0];
        officePhone = &texts_[1];
        officePhoneExt = &texts_[2];
        fax = &texts_[3];
        email = &texts_[4];
        mobile = &texts_[5];
    }

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

private:
    kx::str_impl texts_[6];
};

}  // namespace qel::pub
