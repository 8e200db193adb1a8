#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/istr.h"

namespace qel::pub {

// The outcome of answering a join application or an invitation, posted with the result code by
// the bridge's group handlers. Plug-ins read the members directly: their order and widths are
// part of the interface. `message` (the service's text) points at the object's own string,
// which lives and dies with the object: never release it.
class IGroupOpResult : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IGroupOpResult";

    uint32_t userNumber = 0;
    uint32_t groupNumber = 0;
    kx::istr* message = &text_;

protected:
    kx::str_impl text_;
};

// Starts with one reference, the creator's; the last release deletes it.
class GroupOpResultImpl : public IGroupOpResult {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
};

}  // namespace qel::pub
