#include "parlo_clients/my_page.h"

#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::service {

using common::SchemaConvertor;

void myPage::rows::GetGroupAppList::fill(Record& record, const Reply& reply) {
    record.myGroupApps = SchemaConvertor::From(reply.myGroupApps);
}

template class ServiceRequest<myPage::rows::GetGroupAppList>;

}  // namespace parlo::service
