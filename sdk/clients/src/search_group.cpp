#include "parlo_clients/search_group.h"

#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::service {

template class ServiceRequest<group::rows::SearchGroup>;

void group::rows::SearchGroup::fill(Record& record, const Reply& reply) {
    record.result = common::SchemaConvertor::From(reply.result);
}

}  // namespace parlo::service
