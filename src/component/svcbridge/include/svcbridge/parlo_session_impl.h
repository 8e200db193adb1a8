#pragma once

#include "interface/pub/ipubsession.h"

namespace qel::pub {

// The session facade over the SDK's Session class.
class ParloSessionImpl : public IPubSession {
public:
    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    uint32_t RecentSessionMaintain(uint32_t sessionId, uint32_t sessionType,
                                   parlo::types::RecentSessionOption option) override;
    // No duplicate check and no retry offer: the SDK folds an equal pending request itself, and
    // each call's flag is filed under the id it gets.
    uint32_t SessionClearAllBadge(bool notify) override;
};

ParloSessionImpl& sessionFacade();

}  // namespace qel::pub
