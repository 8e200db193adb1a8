#include "parlo_clients/group_lifecycle.h"
#include "parlo_managers/group_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::service {

template class ServiceRequest<group::rows::AddGroup>;

namespace group {

using common::SchemaConvertor;

void rows::AddGroup::fill(Record& record, const Reply& reply) {
    record.groupInfo = SchemaConvertor::From(reply.groupInfo);
    for (const auto& member : reply.groupMembers)
        record.groupMembers.push_back(SchemaConvertor::From(member));
}

// The two saves are separate transactions: a failed card save still stores the members, and
// neither changes what the caller gets.
void AddGroup::onCompleted(Reply& completed) {
    logCompleted(completed);
    if (completed.resultcode == RESULT_SUCCESS) {
        const auto& created = completed.groupInfo;
        PARLO_LOGI << " result.groupInfo.groupNumber=" << created.groupNumber
                   << " result.groupInfo.name=" << created.name
                   << " result.groupMembers.size()=" << completed.groupMembers.size();
        if (!manager::groupMgr.saveUserGroup(created)) PARLO_LOGE << "saveUserGroup failed";
        if (!manager::groupMgr.saveGroupMembers(static_cast<std::uint32_t>(created.groupNumber),
                                                completed.groupMembers, true))
            PARLO_LOGE << "saveGroupMembers failed";
    }
    deliver(completed);
}

}  // namespace group
}  // namespace parlo::service
