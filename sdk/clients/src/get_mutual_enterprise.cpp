#include "parlo_clients/get_mutual_enterprise.h"

#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::service::enter {

void rows::GetMutualEnterprise::fill(Record& record, const Reply& reply) {
    record.result = common::SchemaConvertor::From(reply.result);
}

}  // namespace parlo::service::enter
