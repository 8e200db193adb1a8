#include "parlo_clients/authority.h"

namespace parlo::service {

using common::Utils;

void authority::rows::GetOpenJssdkAuthorityByToken::fill(Record& record, const Reply& reply) {
    record.userNumber = static_cast<std::uint32_t>(reply.userNumber);
    record.enterpriseId = static_cast<std::uint32_t>(reply.enterpriseId);
    record.clientId = Utils::toUnicode(reply.clientId);
    record.jssdkToken = Utils::toUnicode(reply.jssdkToken);
    record.createTime = reply.createTime;
    record.expirationTime = reply.expirationTime;
    for (const auto& name : reply.nameList) record.nameList.push_back(Utils::toUnicode(name));
}

template class ServiceRequest<authority::rows::GetOpenJssdkAuthorityByToken>;

}  // namespace parlo::service
