#pragma once

#include <cstdint>
#include <functional>

#include "interface/pub/ihelper.h"

namespace qel::pub {

// The requests PrefetchInfo may issue. The process's helper sends them to the user and group
// facades; tests record them.
struct PrefetchRequests {
    // IImUser::GetPublicInfo(user id).
    std::function<void(uint32_t)> publicInfo;
    // IImGroup::GetGroupInfo(group id, fetchMembers 1).
    std::function<void(uint32_t)> groupInfo;
    // IImGroup::GetGroupMembers(group id, limit 0).
    std::function<void(uint32_t)> groupMembers;
};

// The helper facade over the SDK's ServiceHelper class and the global data's user list and
// group manager.
class ParloHelperImpl : public IHelper {
public:
    explicit ParloHelperImpl(PrefetchRequests requests) : requests_(std::move(requests)) {}

    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    void CancelService(uint32_t reqid) override;
    void CancelAllService() override;
    void PrefetchInfo(uint32_t id, int32_t kind) override;
    void DisconnectLong() override;

private:
    void PrefetchUser(uint32_t userId);
    void PrefetchGroup(uint32_t groupId);

    PrefetchRequests requests_;
};

ParloHelperImpl& helperFacade();

}  // namespace qel::pub
