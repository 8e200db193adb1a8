#include "parlo_clients/get_group_conversation_permission.h"

#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetGroupConversationPermission>;

void group::rows::GetGroupConversationPermission::fill(Record& record, const Reply& reply) {
    record.groupNumber = static_cast<std::uint32_t>(reply.groupNumber);
    record.blacklistResult = common::SchemaConvertor::From(reply.blacklistResult);
    record.whitelistResult = common::SchemaConvertor::From(reply.whitelistResult);
    record.allForbitTalk = common::SchemaConvertor::From(reply.allForbitTalk);
}

}  // namespace parlo::service
