#pragma once

#include "interface/pub/ipubstatus.h"

namespace qel::pub {

// The presence facade over the SDK's Status class.
class ParloStatusImpl : public IPubStatus {
public:
    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    uint32_t ChangeStatus(parlo::types::IMStatus status) override;
    uint32_t GetUserStatus(uint32_t userId) override;
    uint32_t GetUsersStatus(const std::list<uint32_t>& userIds) override;
};

ParloStatusImpl& statusFacade();

}  // namespace qel::pub
