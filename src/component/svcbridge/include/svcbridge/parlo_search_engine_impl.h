#pragma once

#include "interface/pub/iimsearchengine.h"

namespace qel::pub {

// The search facade: each operation is one search of the SDK's SearchEngine class, filed under
// "parlo::service::SearchEngine::<operation>" with its arguments. The filed search parameters
// and options compare equal to nothing, so no search is ever joined to an open one.
class ParloSearchEngineImpl : public IImSearchEngine {
public:
    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    uint32_t SearchFriendInfo(const parlo::types::SearchParam& param,
                              parlo::types::SearchFriendOption option) override;
    uint32_t SearchGroupName(const parlo::types::SearchParam& param) override;
    uint32_t SearchGroupMember(const parlo::types::SearchParam& param, uint32_t groupId) override;
    uint32_t SearchEnterName(const parlo::types::SearchParam& param) override;
    uint32_t SearchEnterDeptName(const parlo::types::SearchParam& param, uint32_t enterId) override;
    uint32_t SearchEnterUser(const parlo::types::SearchParam& param, uint32_t enterId,
                             parlo::types::SearchEnterUserOption option) override;
};

// The process's one search facade.
ParloSearchEngineImpl& searchEngineFacade();

}  // namespace qel::pub
