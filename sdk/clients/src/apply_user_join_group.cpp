#include "parlo_clients/group_membership.h"
#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::service {

template class ServiceRequest<group::rows::ApplyUserJoinGroup>;
void group::rows::ApplyUserJoinGroup::fill(Record& record, const Reply& reply) {
    record.groupInfo = common::SchemaConvertor::From(reply.groupInfo);
}

}  // namespace parlo::service
