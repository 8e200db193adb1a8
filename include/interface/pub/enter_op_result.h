#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/istr.h"

namespace qel::pub {

// The outcome of accepting or refusing an enterprise invitation or application, as it travels
// with the enterprise facade's events. Plug-ins read the members directly, so their order and
// widths are part of the interface; each text points at a string object the result owns.
class IPubEnterOpResult : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IPubEnterOpResult";

    uint32_t enterId = 0;
    // The invited or applying user.
    uint32_t userNumber = 0;
    // Never filled.
    kx::istr* firstText = nullptr;
    // Never filled.
    kx::istr* secondText = nullptr;
    // The service's result message.
    kx::istr* message = nullptr;
};

class EnterOpResultImpl final : public IPubEnterOpResult {
public:
    EnterOpResultImpl() {
        firstText = &texts_[0];
        secondText = &texts_[1];
        message = &texts_[2];
    }

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

private:
    kx::str_impl texts_[3];
};

}  // namespace qel::pub
